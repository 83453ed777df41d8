/*
 * Builds and drives one task's weekly progress card. The constructor gives the card a body
 * factory, so makeBody runs only when the card first needs its body, either on first open or when
 * fields() or field() force it. makeBody lays out the caption, a horizontally scrolling row and
 * the save button. It then calls _rebuildFieldState, which makes one field per week from weeks_
 * and recorded_. setInputs is called by the page on each rebuild: it rebuilds the fields only when
 * the task or the week count changes, and otherwise rewrites only the fields whose text differs
 * from the new records. _save checks every non-empty field, marks each box's error, and on success
 * writes the entries through the schedule controller in a coroutine that checks the tile still
 * exists before touching it.
 */
#include "features/projects/presentation/progress_tile.h"

#include "core/utils/decimal_rounding.h"
#include "features/projects/providers/project_schedule_provider.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace venkora {

namespace {

// Shown by _save when every field is blank, so there is no entry to write.
const QString kNoChange = QStringLiteral("Tidak ada perubahan: isi minimal satu minggu atau ubah nilai yang ada.");

}  // namespace

// A finite whole value goes through the qint64 cast, so 50.0 gives "50". Every other value,
// including NaN and infinities, which fail isfinite, goes to fixedDecimal with one place, as in
// 12.5 giving "12.5".
QString _formatPercent(double value) {
    if (std::isfinite(value) && value == std::floor(value)) return QString::number(qint64(value));
    return fixedDecimal(value, 1);
}

std::optional<double> parsePercentText(const QString& text) {
    // Accepts an optional sign followed by either digits with an optional point and more digits
    // ("5", "5.", "5.25") or a point and digits (".5"). It rejects exponents, spaces and a second
    // point; the text is not trimmed here, and _save trims it before calling.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = text;
    // The comma is replaced before matching, so "12,5" matches and parses as 12.5, while "1,2,3"
    // becomes "1.2.3" and fails the pattern.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

TaskProgressTile::TaskProgressTile(state::Scope& scope, qint64 projectId, QWidget* parent)
    : ui::ExpandableCard(parent), scope_(scope), projectId_(projectId) {
    setToolTip(QStringLiteral("Tampilkan input progres"));
    // Fields are not made at construction; the card calls makeBody when it needs the body, which
    // keeps a page of many closed tiles light.
    setBodyFactory([this] { return makeBody(); });
    // The card's own toggle is routed through setExpanded so the tooltip follows the open state;
    // setExpanded calls setOpen only when the state actually differs.
    connect(this, &ui::ExpandableCard::toggled, this, [this](bool open) { setExpanded(open); });
}

QWidget* TaskProgressTile::makeBody() {
    using ui::theme::Type;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("progressBody"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 0, 16, 12);
    auto* caption = new QLabel(QStringLiteral("Progres kumulatif (%) per minggu"), body);
    caption->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(caption, Type::TitleSmall);
    bl->addWidget(caption);
    row_ = new QScrollArea(body);
    row_->setObjectName(QStringLiteral("progressRow"));
    row_->setFrameShape(QFrame::NoFrame);
    row_->setWidgetResizable(true);
    row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row_->viewport()->setAutoFillBackground(false);
    bl->addWidget(row_);
    save_ = new ui::Button(QStringLiteral("Simpan progres"), ui::Button::Filled, body);
    save_->setObjectName(QStringLiteral("progressSave"));
    save_->setIconName(QStringLiteral("save"));
    save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bl->addWidget(save_);
    connect(save_, &QAbstractButton::clicked, this, [this] { _save(); });
    // setSaving returns early while save_ is null, so this applies any saving_ state recorded
    // before the body existed to the new button.
    setSaving(saving_);
    // The fields are built from whatever setInputs stored before the first open.
    _rebuildFieldState();
    return body;
}

QList<QLineEdit*> TaskProgressTile::fields() {
    ensureBody();
    return fields_;
}

QLineEdit* TaskProgressTile::field(qint64 week) {
    ensureBody();
    // Weeks are 1-based: week 3 maps to fields_[2]. A week below 1 or above the field count, or
    // any week when weeks_ is 0, yields nullptr.
    return week >= 1 && week <= fields_.size() ? fields_[week - 1] : nullptr;
}

void TaskProgressTile::setExpanded(bool expanded) {
    if (expanded != isOpen()) setOpen(expanded);
    setToolTip(expanded ? QStringLiteral("Sembunyikan input progres") : QStringLiteral("Tampilkan input progres"));
}

void TaskProgressTile::setInputs(const ProjectTaskItemView& item, qint64 weeks, const QMap<qint64, double>& recorded) {
    // The state counts as fresh on the first call, for another task id or for another week count.
    // A fresh state rebuilds the fields and drops any typed text, while any other change keeps
    // what the user typed.
    const bool fresh = !initialised_ || item.task.id != item_.task.id || weeks != weeks_;
    // Compared before recorded_ is overwritten below, so this reflects the previous records.
    const bool sameRecords = recorded == recorded_;
    setTitle(item.analysis.name);
    // The weeks as the schedule tab's pickers show them: a stored week beyond the duration shows
    // as its last week.
    const auto shown = [weeks](qint64 week) { return weeks >= 1 ? std::clamp<qint64>(week, 1, weeks) : week; };
    setSubtitle(QStringLiteral("Jadwal: Minggu %1 - %2").arg(shown(item.task.startWeek)).arg(shown(item.task.endWeek)));
    item_ = item;
    if (fresh) {
        weeks_ = weeks;
        recorded_ = recorded;
        initialised_ = true;
        // Fields not made yet are made from these inputs when the tile first opens.
        if (hasBody()) _rebuildFieldState();
        return;
    }
    // Same task, same weeks and same records: nothing is touched, so text typed since the last
    // save survives the page's rebuild.
    if (sameRecords) return;
    recorded_ = recorded;
    // Before the body exists fields_ is empty, so only recorded_ changes and the later build uses
    // it. A week with no record gets its field cleared, and a field already showing the wanted
    // text is left as it is.
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const auto found = recorded_.constFind(i + 1);
        const QString wanted = found == recorded_.constEnd() ? QString() : _formatPercent(found.value());
        if (fields_[i]->text() != wanted) fields_[i]->setText(wanted);
    }
}

void TaskProgressTile::_rebuildFieldState() {
    // Deleting the old row content also deletes its boxes, so both lists are cleared to hold no
    // stale pointers. On the first call rowContent_ is null and the delete does nothing.
    delete rowContent_;
    fields_.clear();
    boxes_.clear();
    rowContent_ = new QWidget;
    rowContent_->setAutoFillBackground(false);
    auto* rl = new QHBoxLayout(rowContent_);
    rl->setContentsMargins(0, 8, 0, 4);
    rl->setSpacing(8);
    // With weeks_ at 0 or below, no field is made and the tab order holds only the save button.
    for (qint64 week = 1; week <= weeks_; ++week) {
        auto* box = new ui::TextField(QStringLiteral("Mg %1").arg(week), rowContent_);
        box->setObjectName(QStringLiteral("progressBox-%1").arg(week));
        box->setSuffix(QStringLiteral("%"));
        box->setFixedWidth(88);
        QLineEdit* edit = box->lineEdit();
        edit->setObjectName(QStringLiteral("progressField-%1").arg(week));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        const auto found = recorded_.constFind(week);
        if (found != recorded_.constEnd()) edit->setText(_formatPercent(found.value()));
        rl->addWidget(box, 0, Qt::AlignTop);
        // The 0-based index matches the field's position in boxes_, which setError expects.
        const int index = int(week - 1);
        // Typing in a week clears only that week's error; the other boxes keep theirs until the
        // next save.
        connect(edit, &QLineEdit::textEdited, this, [this, index] { setError(index, QString()); });
        // Enter in any week saves the whole tile, as its button does.
        connect(edit, &QLineEdit::returnPressed, this, [this] { _save(); });
        fields_ << edit;
        boxes_ << box;
    }
    rl->addStretch(1);
    row_->setWidget(rowContent_);
    fitRow();
    // Tab from the title row goes through the weeks, then to the save button.
    QList<QWidget*> order(fields_.cbegin(), fields_.cend());
    order << save_;
    setBodyTabOrder(order);
}

void TaskProgressTile::setError(int index, const QString& text) {
    // An index outside boxes_ is ignored.
    if (index < 0 || index >= boxes_.size()) return;
    boxes_[index]->setErrorText(text);
    fitRow();
}

void TaskProgressTile::fitRow() {
    // As tall as the fields (an error line under one makes them taller) with the scrollbar
    // below them, so that neither covers the other.
    row_->setFixedHeight(rowContent_->sizeHint().height() +
                         std::max(16, row_->horizontalScrollBar()->sizeHint().height()));
}

void TaskProgressTile::setSaving(bool on) {
    // saving_ is recorded even before the button exists, and makeBody applies it later.
    saving_ = on;
    if (!save_) return;
    save_->setBusy(on);
    save_->setEnabled(!on);
}

void TaskProgressTile::_save() {
    // Blocks a second save, from Enter or the button, until the running one finishes.
    if (saving_) return;
    setSaving(true);
    // One error slot per field, where an empty string means no error; entries are keyed by 1-based
    // week. For example, "12,5" in the second field gives {2: 12.5}, and "150" gives the range
    // error for that field.
    QStringList errors(fields_.size());
    QMap<qint64, double> entries;
    bool anyError = false;
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text().trimmed();
        // Blank fields produce neither an entry nor an error, so they are never written.
        if (text.isEmpty()) continue;
        const std::optional<double> v = parsePercentText(text);
        if (!v)
            errors[i] = QStringLiteral("Format tidak valid");
        else if (*v < 0.0 || *v > 100.0)
            errors[i] = QString::fromUtf8("0–100%");
        else
            entries.insert(i + 1, *v);
        anyError = anyError || !errors[i].isEmpty();
    }
    // If any field is wrong, every box gets its own message or an empty one that clears an earlier
    // error, nothing is written and the button becomes ready again.
    if (anyError) {
        for (qsizetype i = 0; i < errors.size(); ++i) setError(int(i), errors[i]);
        setSaving(false);
        return;
    }
    // Only reached when every field is blank; earlier errors are cleared before the message is
    // shown.
    if (entries.isEmpty()) {
        for (qsizetype i = 0; i < boxes_.size(); ++i) setError(int(i), QString());
        setSaving(false);
        ui::SnackBarHost::showMessage(this, kNoChange);
        return;
    }
    // The controller is looked up at save time from the scope, for this tile's project.
    auto controller = scope_.read(projectScheduleControllerProvider(projectId_));
    const qint64 task = item_.task.id;
    state::spawn(
        [self = QPointer<TaskProgressTile>(this), controller, task, entries]() -> QCoro::Task<> {
            QString failure;
            try {
                auto save = controller->saveTaskProgress(task, entries);
                co_await std::move(save);
            } catch (const std::exception& e) {
                // A failing write is turned into text here, so the tile's state is reset below
                // instead of the error leaving the coroutine.
                failure = QString::fromUtf8(e.what());
            }
            // The tile may have been destroyed while the write ran; in that case nothing is
            // updated.
            if (!self) co_return;
            self->setSaving(false);
            // On success every box's error is cleared; on failure the typed text stays, so the
            // user can try again.
            if (failure.isEmpty()) {
                for (qsizetype i = 0; i < self->boxes_.size(); ++i) self->setError(int(i), QString());
                ui::SnackBarHost::showMessage(self, QStringLiteral("Progres disimpan."), ui::SnackKind::Success);
            } else {
                ui::SnackBarHost::showMessage(self, QStringLiteral("Gagal menyimpan: ") + failure,
                                              ui::SnackKind::Error);
            }
        },
        "save task progress");
}

}  // namespace venkora
