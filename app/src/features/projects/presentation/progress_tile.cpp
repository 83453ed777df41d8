#include "features/projects/presentation/progress_tile.h"

#include "features/projects/providers/project_schedule_provider.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace venkora {

namespace {

const QString kNoChange = QStringLiteral("Tidak ada perubahan: isi minimal satu minggu atau ubah nilai yang ada.");

void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QFont scaled(QFont f, double factor, bool bold = false) {
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

}  // namespace

QString _formatPercent(double value) {
    if (std::isfinite(value) && value == std::floor(value)) return QString::number(qint64(value));
    return QString::number(value, 'f', 1);
}

std::optional<double> parsePercentText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

TaskProgressTile::TaskProgressTile(state::Scope& scope, qint64 projectId, QWidget* parent)
    : QWidget(parent), scope_(scope), projectId_(projectId) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = ui::whiteCard(QStringLiteral("progressCard"), this, 12);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(6);

    // The expandable row: title and subtitle, with the chevron at the right.
    auto* headerRow = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("progressTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(scaled(title_->font(), 1.0, true));
    subtitle_ = new QLabel(card);
    subtitle_->setObjectName(QStringLiteral("progressSubtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    setTextColor(subtitle_, ui::theme::kOnSurfaceVariant);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    headerRow->addLayout(texts, 1);
    header_ = new QToolButton(card);
    header_->setObjectName(QStringLiteral("progressExpand"));
    header_->setCheckable(true);
    header_->setAutoRaise(true);
    header_->setIcon(ui::icon(QStringLiteral("chevron_right")));
    header_->setToolTip(QStringLiteral("Tampilkan input progres"));
    headerRow->addWidget(header_);
    col->addLayout(headerRow);

    body_ = new QWidget(card);
    body_->setObjectName(QStringLiteral("progressBody"));
    auto* bl = new QVBoxLayout(body_);
    bl->setContentsMargins(0, 4, 0, 4);
    auto* caption = new QLabel(QStringLiteral("Progres kumulatif (%) per minggu"), body_);
    caption->setFont(scaled(caption->font(), 1.0, true));
    bl->addWidget(caption);
    row_ = new QScrollArea(body_);
    row_->setObjectName(QStringLiteral("progressRow"));
    row_->setFrameShape(QFrame::NoFrame);
    row_->setWidgetResizable(true);
    row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bl->addWidget(row_);
    save_ = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("Simpan progres"), body_);
    save_->setObjectName(QStringLiteral("progressSave"));
    save_->setMinimumHeight(40);
    auto* saveLayout = new QHBoxLayout(save_);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new QProgressBar(save_);
    spinner_->setObjectName(QStringLiteral("progressSpinner"));
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(24, 6);
    spinner_->hide();
    saveLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    bl->addWidget(save_);
    col->addWidget(body_);
    body_->hide();

    connect(header_, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });
    connect(save_, &QPushButton::clicked, this, [this] { _save(); });
}

bool TaskProgressTile::isExpanded() const { return header_->isChecked(); }

void TaskProgressTile::setExpanded(bool expanded) {
    if (header_->isChecked() != expanded) header_->setChecked(expanded);
    body_->setVisible(expanded);
    header_->setToolTip(expanded ? QStringLiteral("Sembunyikan input progres") : QStringLiteral("Tampilkan input progres"));
}

QString TaskProgressTile::title() const { return title_->text(); }
QString TaskProgressTile::subtitle() const { return subtitle_->text(); }

QString TaskProgressTile::errorText(qint64 week) const {
    if (week < 1 || week > errors_.size()) return {};
    QLabel* l = errors_[week - 1];
    return l->isHidden() ? QString() : l->text();
}

void TaskProgressTile::setInputs(const ProjectTaskItemView& item, qint64 weeks, const QMap<qint64, double>& recorded) {
    const bool fresh = !initialised_ || item.task.id != item_.task.id || weeks != weeks_;
    const bool sameRecords = recorded == recorded_;
    item_ = item;
    title_->setText(item.analysis.name);
    subtitle_->setText(QStringLiteral("Jadwal: Minggu %1 - %2").arg(item.task.startWeek).arg(item.task.endWeek));
    if (fresh) {
        weeks_ = weeks;
        recorded_ = recorded;
        initialised_ = true;
        _rebuildFieldState();
        return;
    }
    if (sameRecords) return;
    recorded_ = recorded;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const auto found = recorded_.constFind(i + 1);
        const QString wanted = found == recorded_.constEnd() ? QString() : _formatPercent(found.value());
        if (fields_[i]->text() != wanted) fields_[i]->setText(wanted);
    }
}

void TaskProgressTile::_rebuildFieldState() {
    delete rowContent_;
    fields_.clear();
    errors_.clear();
    rowContent_ = new QWidget;
    auto* rl = new QHBoxLayout(rowContent_);
    rl->setContentsMargins(0, 4, 0, 4);
    rl->setSpacing(8);
    for (qint64 week = 1; week <= weeks_; ++week) {
        auto* cell = new QWidget(rowContent_);
        cell->setFixedWidth(88);
        auto* cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(2);
        auto* label = new QLabel(QStringLiteral("Mg %1").arg(week), cell);
        label->setFont(scaled(label->font(), 0.85));
        setTextColor(label, ui::theme::kOnSurfaceVariant);
        cl->addWidget(label);
        auto* edit = new QLineEdit(cell);
        edit->setObjectName(QStringLiteral("progressField-%1").arg(week));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        edit->setAccessibleName(QStringLiteral("Mg %1").arg(week));
        const auto found = recorded_.constFind(week);
        if (found != recorded_.constEnd()) edit->setText(_formatPercent(found.value()));
        // The suffix inside the field.
        auto* suffix = new QLabel(QStringLiteral("%"), edit);
        setTextColor(suffix, ui::theme::kOnSurfaceVariant);
        edit->setTextMargins(0, 0, 14, 0);
        auto* sl = new QHBoxLayout(edit);
        sl->setContentsMargins(0, 0, 6, 0);
        sl->addStretch(1);
        sl->addWidget(suffix);
        cl->addWidget(edit);
        auto* error = new QLabel(cell);
        error->setObjectName(QStringLiteral("progressError-%1").arg(week));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setFont(scaled(error->font(), 0.8));
        setTextColor(error, ui::theme::kError);
        error->hide();
        cl->addWidget(error);
        cl->addStretch(1);
        rl->addWidget(cell);
        const int index = int(week - 1);
        connect(edit, &QLineEdit::textEdited, this, [this, index] { setError(index, QString()); });
        fields_ << edit;
        errors_ << error;
    }
    rl->addStretch(1);
    row_->setWidget(rowContent_);
    row_->setFixedHeight(rowContent_->sizeHint().height() + 24);
}

void TaskProgressTile::setError(int index, const QString& text) {
    if (index < 0 || index >= errors_.size()) return;
    errors_[index]->setText(text);
    errors_[index]->setVisible(!text.isEmpty());
}

void TaskProgressTile::setSaving(bool on) {
    saving_ = on;
    save_->setEnabled(!on);
    save_->setText(on ? QString() : QStringLiteral("Simpan progres"));
    save_->setIcon(on ? QIcon() : ui::icon(QStringLiteral("save")));
    spinner_->setVisible(on);
}

void TaskProgressTile::_save() {
    if (saving_) return;
    setSaving(true);
    QStringList errors(fields_.size());
    QMap<qint64, double> entries;
    bool anyError = false;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text().trimmed();
        if (text.isEmpty()) continue;
        const std::optional<double> v = parsePercentText(text);
        if (!v) errors[i] = QStringLiteral("Format tidak valid");
        else if (*v < 0.0 || *v > 100.0) errors[i] = QString::fromUtf8("0–100%");
        else entries.insert(i + 1, *v);
        anyError = anyError || !errors[i].isEmpty();
    }
    if (anyError) {
        for (qsizetype i = 0; i < errors.size(); ++i) setError(int(i), errors[i]);
        setSaving(false);
        return;
    }
    if (entries.isEmpty()) {
        for (qsizetype i = 0; i < errors_.size(); ++i) setError(int(i), QString());
        setSaving(false);
        ui::SnackBarHost::showMessage(this, kNoChange);
        return;
    }
    auto controller = scope_.read(projectScheduleControllerProvider(projectId_));
    const qint64 task = item_.task.id;
    state::spawn([self = QPointer<TaskProgressTile>(this), controller, task, entries]() -> QCoro::Task<> {
        QString failure;
        try {
            auto save = controller->saveTaskProgress(task, entries);
            co_await std::move(save);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self) co_return;
        self->setSaving(false);
        if (failure.isEmpty()) {
            for (qsizetype i = 0; i < self->errors_.size(); ++i) self->setError(int(i), QString());
            ui::SnackBarHost::showMessage(self, QStringLiteral("Progres disimpan."), ui::SnackKind::Success);
        } else {
            ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal menyimpan: ") + failure, ui::SnackKind::Error);
        }
    }, "save task progress");
}

}  // namespace venkora
