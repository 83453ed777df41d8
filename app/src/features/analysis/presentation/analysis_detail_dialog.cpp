/*
 * Shows one stored analysis in a dialog and lets the user delete or edit it. The constructor puts
 * up a spinner and spawns load(), which reads the detail from the repository and replaces the
 * spinner with either showDetail's header, priced lines and total, or showFailure's error text
 * with a close action. showDetail adds delete and edit buttons that spawn _delete and _edit. Every
 * coroutine keeps a QPointer to the dialog and checks it after each await, since the dialog can be
 * closed and destroyed while a read or a prompt is pending.
 */
#include "features/analysis/presentation/analysis_detail_dialog.h"

#include "core/utils/currency_input_formatter.h"
#include "features/analysis/presentation/analysis_widgets.h"
#include "features/rab/data/rab_repository_provider.h"
#include "router/router.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/async_view.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace venkora {

namespace {

// Labels show plain text, so a name holding tags or ampersands appears as typed, and word wrap
// keeps long names inside the dialog's width. Bold is set on the label's font after the theme
// style has been applied.
QLabel* label(const QString& text, const QString& objectName, ui::theme::Type type, const QColor& color,
              bool bold = false) {
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    ui::theme::setTextStyle(l, type, color);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Money text: "Rp " followed by the amount with two decimals, laid out by CurrencyInputFormatter.
QString rupiah(double value) { return QStringLiteral("Rp ") + CurrencyInputFormatter::format(value, 2); }

}  // namespace

// Non-finite values keep QString::number's own text. Below one millionth in size, but not zero,
// the shortest exponent form is taken and the zeros in front of the exponent's digits are cut:
// 1e-7 gives "1e-07", the digits after "e-" are "07", and the result is "1e-7"; 2.5e-10 stays
// "2.5e-10". Everything else, zero included, takes fixed notation with ".0" added when there is no
// point: 2 gives "2.0", 0 gives "0.0", 0.000001 stays "0.000001".
QString AnalysisDetailDialog::coefficientText(double c) {
    if (!std::isfinite(c)) return QString::number(c);
    if (c != 0 && std::fabs(c) < 1e-6) {
        // "1e-07" reads "1e-7": no padding of the exponent.
        QString text = QString::number(c, 'e', QLocale::FloatingPointShortest);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        // e + 2 skips the "e" and its sign, which the exponent form always writes.
        QString exponent = text.mid(e + 2);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
        return text.left(e + 2) + exponent;
    }
    QString text = QString::number(c, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// The dialog opens with no title and a fixed 120×120 spinner, then spawns load(); the spawned task
// checks its QPointer first, so a dialog destroyed before the task runs is left alone.
AnalysisDetailDialog::AnalysisDetailDialog(state::Scope& scope, qint64 analysisId, QWidget* parent)
    : ui::DialogFrame(QString(), parent), scope_(scope), analysisId_(analysisId) {
    setObjectName(QStringLiteral("analysisDetailDialog"));
    auto* waiting = new ui::AsyncView(QStringLiteral("analysisDetailLoading"));
    waiting->setFixedSize(120, 120);
    waiting->showLoading();
    setContent(waiting);
    state::spawn(
        [self = QPointer<AnalysisDetailDialog>(this)]() -> QCoro::Task<> {
            if (!self) co_return;
            auto task = self->load();
            co_await std::move(task);
        },
        "analysis detail");
}

// Any exception from reading the repository or awaiting the detail becomes a message, shown by
// showFailure after the try block. After the await, a destroyed dialog returns at once, so neither
// face is set on it.
QCoro::Task<> AnalysisDetailDialog::load() {
    QPointer<AnalysisDetailDialog> self(this);
    QString failure;
    try {
        auto repo = scope_.read(rabRepositoryProvider);
        auto loading = repo->getAnalysisDetail(analysisId_);
        const AnalysisDetailWithItems detail = co_await std::move(loading);
        if (!self) co_return;
        showDetail(detail);
        co_return;
    } catch (...) {
        failure = state::exceptionMessage(std::current_exception());
    }
    if (!self) co_return;
    showFailure(failure);
}

// Replaces the spinner with the error text under the title "Error" and a single "Tutup" action;
// the title and the action get object names of their own for this face.
void AnalysisDetailDialog::showFailure(const QString& text) {
    setTitle(QStringLiteral("Error"));
    titleLabel()->setObjectName(QStringLiteral("analysisDetailErrorTitle"));
    setContent(
        label(text, QStringLiteral("analysisDetailError"), ui::theme::Type::BodyMedium, ui::theme::kOnSurfaceVariant));
    addAction(QStringLiteral("Tutup"), ui::Button::Text, QVariant(), true)
        ->setObjectName(QStringLiteral("analysisDetailCloseError"));
}

// The body is capped at 552 by 652 pixels and is at least 480 wide; it holds, top to bottom, the
// header card, the scrolling list of lines and the total row, and the delete and edit buttons are
// added last.
void AnalysisDetailDialog::showDetail(const AnalysisDetailWithItems& d) {
    auto* body = new QWidget;
    body->setMaximumSize(600 - 48, 700 - 48);
    body->setMinimumWidth(480);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // 1. Header on the primary container.
    auto* header = new ui::Card(ui::Card::Filled);
    header->setObjectName(QStringLiteral("analysisDetailHeader"));
    header->setColor(ui::theme::kPrimaryContainer);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(16, 12, 8, 12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(d.analysis.name, QStringLiteral("analysisDetailName"), ui::theme::Type::TitleLarge,
                            ui::theme::kOnPrimaryContainer));
    titles->addWidget(label(QStringLiteral("Kode: ") + d.analysis.code, QStringLiteral("analysisDetailCode"),
                            ui::theme::Type::BodyMedium, ui::theme::kOnPrimaryContainer));
    hl->addLayout(titles, 1);
    auto* close = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Tutup"));
    close->setObjectName(QStringLiteral("analysisDetailClose"));
    // Closes the overlay with no answer; only a finished delete closes it with true.
    connect(close, &QAbstractButton::clicked, this, [this] { ui::OverlayHost::closeFor(this); });
    hl->addWidget(close, 0, Qt::AlignTop);
    col->addWidget(header);

    // 2. The priced lines.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("analysisDetailItems"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* items = new QWidget;
    items->setAutoFillBackground(false);
    auto* il = new QVBoxLayout(items);
    il->setContentsMargins(0, 0, 12, 0);  // the scroll bar stands over this margin
    il->setSpacing(8);
    // One card per stored line, named by its position (analysisDetailItem0, analysisDetailItem1,
    // …). The line text pairs the coefficient with the material's price, as in "Koef: 0.5 × Rp …";
    // the subtotal at the right is the one the detail carries, not one worked out here.
    for (qsizetype i = 0; i < d.items.size(); ++i) {
        const AnalysisItemWithMaterial& it = d.items[i];
        auto* card = ui::whiteCard(QStringLiteral("analysisDetailItem%1").arg(i));
        auto* cl = new QHBoxLayout(card);
        cl->setContentsMargins(16, 10, 16, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            label(it.material.name, QStringLiteral("itemName"), ui::theme::Type::TitleSmall, ui::theme::kOnSurface));
        texts->addWidget(label(QStringLiteral("Koef: ") + coefficientText(it.item.coefficient) + QStringLiteral(" × ") +
                                   rupiah(it.material.price),
                               QStringLiteral("itemLine"), ui::theme::Type::BodySmall, ui::theme::kOnSurfaceVariant));
        cl->addLayout(texts, 1);
        cl->addWidget(label(rupiah(it.subtotal), QStringLiteral("itemSubtotal"), ui::theme::Type::BodyMedium,
                            ui::theme::kOnSurface, true));
        il->addWidget(card);
    }
    il->addStretch(1);
    scroll->setWidget(items);
    // At least two lines stay in view; the dialog gives the list what is
    // left beside the header and the total.
    scroll->setMinimumHeight(std::min<int>(144, 72 * int(std::max<qsizetype>(1, d.items.size()))));
    // Stretch 1 gives the list the room left over; its minimum set above is 72 pixels for zero or
    // one line and 144 for two or more.
    col->addWidget(scroll, 1);

    // 3. The total.
    col->addWidget(new ui::Divider);
    auto* total = new QHBoxLayout;
    total->addWidget(label(QStringLiteral("Total Harga Satuan:"), QStringLiteral("analysisDetailTotalLabel"),
                           ui::theme::Type::TitleSmall, ui::theme::kOnSurface, true));
    total->addStretch(1);
    auto* sum = label(rupiah(d.total), QStringLiteral("analysisDetailTotal"), ui::theme::Type::TitleMedium,
                      analysis::kGreen, true);
    // The total stays on one line, however long the amount.
    sum->setWordWrap(false);
    total->addWidget(sum);
    col->addLayout(total);
    setContentScrolls(true);
    setContent(body);

    // 4. Delete and edit.
    ui::Button* del = addButton(QStringLiteral("Hapus"), ui::Button::Text);
    del->setObjectName(QStringLiteral("analysisDetailDelete"));
    del->setIconName(QStringLiteral("delete"));
    del->setColors(Qt::transparent, analysis::kRed);
    // Delete runs as a spawned task; a dialog destroyed before the task starts is skipped by the
    // QPointer check.
    connect(del, &QPushButton::clicked, this, [this] {
        state::spawn(
            [self = QPointer<AnalysisDetailDialog>(this)]() -> QCoro::Task<> {
                if (!self) co_return;
                auto task = self->_delete();
                co_await std::move(task);
            },
            "delete analysis");
    });
    ui::Button* edit = addButton(QStringLiteral("Edit"), ui::Button::Filled);
    edit->setObjectName(QStringLiteral("analysisDetailEdit"));
    edit->setIconName(QStringLiteral("edit"));
    connect(edit, &QPushButton::clicked, this, [this] {
        state::spawn(
            [self = QPointer<AnalysisDetailDialog>(this)]() -> QCoro::Task<> {
                if (!self) co_return;
                auto task = self->_edit();
                co_await std::move(task);
            },
            "edit analysis");
    });
    setFirstInput(edit);
}

// Counts the tasks and projects that use the analysis first. With no tasks, the user is asked to
// confirm, and the deletion call returns a fresh count: zero closes the dialog with true as its
// answer, anything else falls through to the refusal with the new numbers. With tasks at the first
// count, no confirmation is asked and the refusal shows at once. A no at the confirmation, or a
// dialog gone during a wait, ends without any change.
QCoro::Task<> AnalysisDetailDialog::_delete() {
    QPointer<AnalysisDetailDialog> self(this);
    auto repo = scope_.read(rabRepositoryProvider);
    QString failure;
    try {
        // An analysis that tasks use is kept: deleting it would take those tasks, and their
        // amounts, out of every plan while they stay in the file.
        auto counting = repo->countAnalysisUse(analysisId_);
        AnalysisUse use = co_await std::move(counting);
        if (!self) co_return;
        if (use.tasks == 0) {
            auto asked = analysis::confirmDelete(this, QStringLiteral("Konfirmasi Hapus"),
                                                 QStringLiteral("Yakin ingin menghapus analisa ini?"),
                                                 QStringLiteral("deleteAnalysis"));
            const bool yes = co_await std::move(asked);
            if (!yes || !self) co_return;
            auto deleting = repo->deleteAnalysisIfUnused(analysisId_);
            use = co_await std::move(deleting);
            if (!self) co_return;
            if (use.tasks == 0) {
                ui::OverlayHost::closeFor(this, true);
                co_return;
            }
        }
        // The message puts the task count at %1 and the project count at %2: 3 tasks in 2 projects
        // reads "dipakai oleh 3 pekerjaan di 2 proyek". The dialog stays open after the refusal is
        // dismissed.
        auto refused = analysis::refuseDelete(
            this, QStringLiteral("Analisa Dipakai"),
            QStringLiteral("Analisa ini dipakai oleh %1 pekerjaan di %2 proyek. Hapus atau ganti pekerjaan tersebut "
                           "sebelum menghapus analisa ini.")
                .arg(use.tasks)
                .arg(use.projects),
            QStringLiteral("analysisInUse"));
        co_await std::move(refused);
        co_return;
    } catch (...) {
        // The message is kept here and shown after the handler, and only if the dialog still
        // exists.
        failure = state::exceptionMessage(std::current_exception());
    }
    // The store is unchanged (one transaction); the dialog stays as loaded.
    if (self) ui::SnackBarHost::showMessage(this, QStringLiteral("Gagal menghapus: ") + failure, ui::SnackKind::Error);
}

// Shows the warning first, and only a yes continues. The router and the path (id 42 gives
// "/analysis/edit/42") are taken while the dialog is still shown; then the dialog closes with no
// answer and the push runs without being awaited. With no router found, the dialog still closes
// and nothing is pushed.
QCoro::Task<> AnalysisDetailDialog::_edit() {
    QPointer<AnalysisDetailDialog> self(this);
    auto asked = analysis::warning(
        this, QStringLiteral("Peringatan Edit"),
        QStringLiteral("Mengubah analisa SNI harus melalui perhitungan yang tepat dan teliti. Perubahan dapat "
                       "merubah semua koefisien dan komposisi material kedepannya."),
        QStringLiteral("editWarning"));
    const bool yes = co_await std::move(asked);
    if (!yes || !self) co_return;
    router::Router* r = router::Router::of(this);
    const QString path = QStringLiteral("/analysis/edit/") + QString::number(analysisId_);
    ui::OverlayHost::closeFor(this);
    if (r) state::fireAndForget(r->push(path), "edit analysis");
}

}  // namespace venkora
