/*
 * Shows a project's schedule in two tabs: an S-curve chart above one progress tile per task, and a
 * settings tab with the project's duration and a start and end week picker per task. The page
 * reads three notifiers from the scope (the curve, the project detail and the saved progress), and
 * any change of any of them runs render, which rebuilds the task list and the outside-duration
 * notice, then refreshes both tabs. Each tab is a stacked widget whose pages are, in this order, a
 * spinner, an error panel and the content. The tiles and cards live in lazy columns, and render
 * rebinds only the rows whose inputs differ from what was last shown. Writes go through the
 * schedule controller, then the detail provider is invalidated so the stored values come back
 * through render.
 */
#include "features/projects/presentation/schedule_page.h"

#include "core/widgets/s_curve_chart_widget.h"
#include "features/projects/presentation/progress_tile.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/lazy_column.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace venkora {

namespace {

// Fields and list entries are made for at most this many weeks (the longest duration the
// dialog accepts), whatever an old file holds.
constexpr qint64 kMaxWeeks = SCurveService::kMaxWeeks;

// The names chartFace and scheduleFace return for stack pages 0, 1 and 2.
const QString kLoading = QStringLiteral("loading");
const QString kError = QStringLiteral("error");
const QString kContent = QStringLiteral("content");

using ui::theme::setTextStyle;
using ui::theme::Type;

// Plain text format makes task names and error texts containing markup characters show literally
// instead of as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A range of 0 to 0 makes the progress bar an indeterminate busy indicator, and the two stretches
// centre it vertically; both tabs put this face at stack index 0.
QWidget* spinnerFace(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    auto* bar = new QProgressBar(w);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    l->addStretch(1);
    l->addWidget(bar, 0, Qt::AlignCenter);
    l->addStretch(1);
    return w;
}

// Loading with nothing shown before: the only time the spinner appears.
template <class T>
bool firstLoad(const state::AsyncValue<T>& v) {
    return v.isLoading() && !v.isRefreshing();
}

// The body follows the viewport's width because the area is widget-resizable; the caller gets the
// column's layout through `column` and the body itself through scroll->widget().
QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(16, 16, 16, 24);
    l->setSpacing(12);
    scroll->setWidget(body);
    *column = l;
    return scroll;
}

// Whether a tile or card shows the task as it showed `before`: the same name and weeks.
bool sameSchedule(const ProjectTaskItemView& before, const ProjectTaskItemView& now) {
    return before.analysis.name == now.analysis.name && before.task.startWeek == now.task.startWeek &&
           before.task.endWeek == now.task.endWeek;
}

}  // namespace

// The pattern takes only an optional sign followed by digits, so "12.5" or "12 minggu" get the
// whole-number message, while " +8 " passes after trimming. A digit string too long for qint64
// makes toLongLong fail, and that, like 0, a negative value or anything above kMaxWeeks, gets the
// range message.
DurationInput parseDurationText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch()) return {std::nullopt, QStringLiteral("Masukkan bilangan bulat")};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > kMaxWeeks) return {std::nullopt, QString::fromUtf8("Gunakan rentang 1–520 minggu")};
    return {n, QString()};
}

// A task counts by the later of its two weeks, so one stored with the end before the start is
// still caught. Example with weeks 10: tasks (3,12), (11,5) and (2,4) give 2.
int tasksOutsideDuration(const QList<ProjectTaskItemView>& tasks, qint64 weeks) {
    int outside = 0;
    for (const ProjectTaskItemView& t : tasks)
        if (std::max(t.task.startWeek, t.task.endWeek) > weeks) ++outside;
    return outside;
}

// Returns 0 for an empty list, so any accepted duration is saved without the shorten question.
qint64 lastScheduledWeek(const QList<ProjectTaskItemView>& tasks) {
    qint64 last = 0;
    for (const ProjectTaskItemView& t : tasks) last = std::max({last, t.task.startWeek, t.task.endWeek});
    return last;
}

// Empty for no tasks outside, which render uses to hide the notice.
QString outsideDurationNotice(int tasks, qint64 weeks) {
    if (tasks <= 0) return {};
    return QStringLiteral(
               "%1 pekerjaan dijadwalkan di luar durasi %2 minggu. Kurva rencana tidak dapat mencapai "
               "100% sampai jadwalnya dipindahkan ke dalam durasi.")
        .arg(tasks)
        .arg(weeks);
}

// ---- error panel ----

_ScheduleErrorPanel::_ScheduleErrorPanel(QWidget* parent) : QWidget(parent) {
    // The panel shows a message, an optional detail line, a fixed hint and a retry button that
    // calls whatever callback setMessage last stored.
    setObjectName(QStringLiteral("scheduleErrorPanel"));
    auto* l = new QVBoxLayout(this);
    l->setSpacing(12);
    l->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(ui::iconPixmap(QStringLiteral("error"), 56, ui::theme::kError, devicePixelRatioF()));
    l->addWidget(icon, 0, Qt::AlignHCenter);
    message_ = plainLabel(QString(), this, QStringLiteral("scheduleErrorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    setTextStyle(message_, Type::TitleMedium);
    l->addWidget(message_);
    detail_ = plainLabel(QString(), this, QStringLiteral("scheduleErrorDetail"));
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    detail_->hide();
    l->addWidget(detail_);
    auto* hint = plainLabel(QStringLiteral("Periksa koneksi lalu coba lagi."), this);
    hint->setAlignment(Qt::AlignCenter);
    setTextStyle(hint, Type::BodyMedium, ui::theme::kOnSurfaceVariant);
    l->addWidget(hint);
    auto* retry = new ui::Button(QStringLiteral("Coba lagi"), ui::Button::Filled, this);
    retry->setIconName(QStringLiteral("refresh"));
    retry->setObjectName(QStringLiteral("scheduleRetry"));
    l->addWidget(retry, 0, Qt::AlignHCenter);
    l->addStretch(1);
    // onRetry_ is empty until setMessage runs, hence the check.
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (onRetry_) onRetry_();
    });
}

// Each call replaces the retry callback, so the button always retries the source of the latest
// failure; an empty detail hides its line.
void _ScheduleErrorPanel::setMessage(const QString& message, std::function<void()> retry, const QString& detail) {
    message_->setText(message);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    onRetry_ = std::move(retry);
}

// ---- page ----

ProjectSchedulePage::ProjectSchedulePage(state::Scope& scope, qint64 id, QWidget* parent)
    : QWidget(parent), scope_(scope), id_(id) {
    // The widgets are built before the notifiers are read, because render touches them right away.
    setObjectName(QStringLiteral("projectSchedulePage"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    scaffold_ = new ui::Scaffold(QStringLiteral("Jadwal & Kurva S"), this);
    l->addWidget(scaffold_);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    tabs_ = new ui::TabBar(body);
    tabs_->setObjectName(QStringLiteral("scheduleTabs"));
    tabs_->addTab(QStringLiteral("Grafik Kurva S"));
    tabs_->addTab(QStringLiteral("Pengaturan Jadwal"));
    bl->addWidget(tabs_);
    outsideNotice_ = plainLabel(QString(), body, QStringLiteral("scheduleOutsideNotice"));
    outsideNotice_->setWordWrap(true);
    outsideNotice_->setContentsMargins(16, 12, 16, 0);
    setTextStyle(outsideNotice_, Type::BodyMedium, ui::theme::kError);
    outsideNotice_->hide();
    bl->addWidget(outsideNotice_);
    tabPages_ = new QStackedWidget(body);
    tabPages_->addWidget(buildChartTab());
    tabPages_->addWidget(buildScheduleTab());
    bl->addWidget(tabPages_, 1);
    // The tab index is the stack index because the two tab pages were added in the same order as
    // the tabs.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { tabPages_->setCurrentIndex(index); });
    tabs_->setCurrentIndex(0);
    scaffold_->setBody(body);

    // Each of the three notifiers is connected to render, so a change in any one of them refreshes
    // both tabs.
    schedule_ = scope_.read(projectScheduleControllerProvider(id_));
    detail_ = scope_.read(projectDetailControllerProvider(id_));
    progress_ = scope_.read(projectProgressMapProvider(id_));
    for (state::NotifierBase* n :
         std::initializer_list<state::NotifierBase*>{schedule_.get(), detail_.get(), progress_.get()})
        connect(n, &state::NotifierBase::changed, this, &ProjectSchedulePage::render);
    // Shows the state the notifiers already hold, since changed fires only on later changes.
    render();
}

ProjectSchedulePage::~ProjectSchedulePage() = default;

// The stack's page order (spinner, error panel, scroll area) must stay as it is, because
// renderChartTab and chartFace address the pages as 0, 1 and 2.
QWidget* ProjectSchedulePage::buildChartTab() {
    chartStack_ = new QStackedWidget;
    chartStack_->setObjectName(QStringLiteral("chartTab"));
    chartStack_->addWidget(spinnerFace(chartStack_));
    chartError_ = new _ScheduleErrorPanel(chartStack_);
    chartStack_->addWidget(chartError_);
    QVBoxLayout* col = nullptr;
    auto* scroll = scrollColumn(chartStack_, &col);
    QWidget* body = scroll->widget();
    chart_ = new SCurveChartWidget(body);
    chart_->setFixedHeight(350);
    col->addWidget(chart_);
    auto* heading = plainLabel(QStringLiteral("Input progres aktual (kumulatif per tugas)"), body,
                               QStringLiteral("progressHeading"));
    setTextStyle(heading, Type::TitleMedium);
    col->addWidget(heading);
    auto* help = plainLabel(
        QString::fromUtf8(
            "Isi persentase penyelesaian kumulatif tiap pekerjaan pada minggu saat laporan dibuat. Minggu berikutnya "
            "boleh dikosongkan—nilai terakhir yang diisi akan dipakai untuk kurva. Tekan Simpan progres pada tiap "
            "pekerjaan setelah selesai mengisi."),
        body, QStringLiteral("progressHelp"));
    help->setWordWrap(true);
    setTextStyle(help, Type::BodySmall, ui::theme::kOnSurfaceVariant);
    col->addWidget(help);
    tilesColumn_ = new ui::LazyColumn(body);
    tilesColumn_->setObjectName(QStringLiteral("progressTiles"));
    tilesColumn_->setSpacing(8);
    tilesColumn_->setDelegate({[this] { return makeTile(); }, [this](QWidget* w, qint64 id) { bindTile(w, id); },
                               [](QWidget* w) {
                                   // A tile that was opened may hold typed weeks; one saving waits
                                   // for its answer.
                                   auto* t = static_cast<TaskProgressTile*>(w);
                                   // The delegate's third callback answers true for a tile that
                                   // has made its week fields or has a save still running.
                                   return t->hasFields() || t->isSaving();
                               }});
    col->addWidget(tilesColumn_);
    col->addStretch(1);
    chartStack_->addWidget(scroll);
    return chartStack_;
}

// Same page order as the chart tab, read by renderScheduleTab and scheduleFace.
QWidget* ProjectSchedulePage::buildScheduleTab() {
    scheduleStack_ = new QStackedWidget;
    scheduleStack_->setObjectName(QStringLiteral("scheduleTab"));
    scheduleStack_->addWidget(spinnerFace(scheduleStack_));
    scheduleError_ = new _ScheduleErrorPanel(scheduleStack_);
    scheduleStack_->addWidget(scheduleError_);
    QVBoxLayout* col = nullptr;
    auto* scroll = scrollColumn(scheduleStack_, &col);
    QWidget* body = scroll->widget();

    auto* card = ui::whiteCard(QStringLiteral("durationCard"), body, 12);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 8, 12);
    auto* icon = new QLabel(card);
    icon->setPixmap(ui::iconPixmap(QStringLiteral("calendar"), 28, ui::theme::kPrimary, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* title = plainLabel(QStringLiteral("Total Durasi Proyek"), card);
    setTextStyle(title, Type::TitleSmall);
    texts->addWidget(title);
    durationText_ = plainLabel(QString(), card, QStringLiteral("durationText"));
    texts->addWidget(durationText_);
    row->addLayout(texts, 1);
    auto* change = new ui::Button(QStringLiteral("Ubah"), ui::Button::Text, card);
    change->setObjectName(QStringLiteral("durationChange"));
    // The dialog reads the duration from the detail state at the moment the button is pressed.
    connect(change, &QAbstractButton::clicked, this, &ProjectSchedulePage::openDurationDialog);
    row->addWidget(change);
    col->addWidget(card);

    auto* heading = plainLabel(QStringLiteral("Jadwal Tiap Pekerjaan"), body, QStringLiteral("scheduleHeading"));
    setTextStyle(heading, Type::TitleMedium);
    col->addWidget(heading);
    cardsColumn_ = new ui::LazyColumn(body);
    cardsColumn_->setObjectName(QStringLiteral("scheduleCards"));
    cardsColumn_->setSpacing(8);
    cardsColumn_->setDelegate({[this] { return makeScheduleCard(); },
                               [this](QWidget* w, qint64 id) { bindScheduleCard(w, id); },
                               [](QWidget* w) {
                                   // A picker with its list open.
                                   for (auto* c : w->findChildren<QComboBox*>())
                                       if (c->view()->isVisible()) return true;
                                   // The third callback answers true while any picker of the card
                                   // has its drop-down list open.
                                   return false;
                               }});
    col->addWidget(cardsColumn_);
    col->addStretch(1);
    scheduleStack_->addWidget(scroll);
    return scheduleStack_;
}

// planTasks_ is refreshed before either tab renders because both tabs and the duration dialog read
// it; while the plan is loading or has failed it is an empty list. The notice uses the stored
// duration as it is, not clamped.
void ProjectSchedulePage::render() {
    const ProjectDetailState* plan = detail_->state().valueOrNull();
    planTasks_ = plan ? plan->tasks() : QList<ProjectTaskItemView>();
    const QString notice = plan ? outsideDurationNotice(tasksOutsideDuration(planTasks_, plan->project.durationWeeks),
                                                        plan->project.durationWeeks)
                                : QString();
    outsideNotice_->setText(notice);
    outsideNotice_->setVisible(!notice.isEmpty());
    renderChartTab();
    renderScheduleTab();
}

// Makes the detail provider load again; its changed signal then brings the page back through
// render.
void ProjectSchedulePage::invalidateDetail() { scope_.invalidate(projectDetailControllerProvider(id_)); }

// The three states are checked in a fixed order (curve, plan, progress), and the first one still
// loading for the first time or failed decides the face; only when all three have values is the
// content shown.
void ProjectSchedulePage::renderChartTab() {
    const auto& curve = schedule_->state();
    const auto& plan = detail_->state();
    const auto& progress = progress_->state();
    auto showError = [this](const QString& message, std::function<void()> retry, const QString& detail = {}) {
        chartError_->setMessage(message, std::move(retry), detail);
        chartStack_->setCurrentIndex(1);
    };
    if (firstLoad(curve)) return chartStack_->setCurrentIndex(0);
    if (curve.hasError()) {
        // A duration the curve cannot use is named, so the user knows to change it; other
        // failures only get the panel's general text.
        QString detail;
        // Rethrowing the stored exception is how its type is tested: an SCurveError's text becomes
        // the detail line, and any other exception is swallowed, leaving the detail empty.
        try {
            std::rethrow_exception(curve.errorPtr());
        } catch (const SCurveError& e) {
            detail = QString::fromUtf8(e.what());
        } catch (...) {
        }
        return showError(
            QStringLiteral("Grafik tidak dapat dimuat"),
            [this] { scope_.invalidate(projectScheduleControllerProvider(id_)); }, detail);
    }
    if (firstLoad(plan)) return chartStack_->setCurrentIndex(0);
    if (plan.hasError())
        return showError(QStringLiteral("Data proyek tidak dapat dimuat"), [this] { invalidateDetail(); });
    if (firstLoad(progress)) return chartStack_->setCurrentIndex(0);
    if (progress.hasError())
        return showError(QStringLiteral("Progres tersimpan tidak dapat dimuat"),
                         [this] { scope_.invalidate(projectProgressMapProvider(id_)); });

    // From here on all three states hold values.
    chart_->setPoints(curve.value());
    const ProjectDetailState& p = plan.value();
    // Clamped so the tiles never get more weeks than the fields are made for; a negative stored
    // duration becomes 0.
    const qint64 weeks = std::clamp<qint64>(p.project.durationWeeks, 0, kMaxWeeks);
    const ProgressMap& map = progress.value();
    // One row per task in the plan's order; a tile is made for the rows in view only, and only
    // the tiles whose inputs changed are brought in line.
    const QList<ProjectTaskItemView>& items = planTasks_;
    // Every tile's week fields depend on the duration, so a new duration marks every row as
    // changed.
    const bool newWeeks = weeks != tileWeeks_;
    tileWeeks_ = weeks;
    QList<QMap<qint64, double>> records;
    records.reserve(items.size());
    QList<qint64> keys, changed;
    keys.reserve(items.size());
    // The old row index comes from the column's previous keys, which is why setKeys runs only
    // after this loop, and tileTasks_ and tileRecords_ still hold the lists of that previous
    // render. A task without saved progress gets an empty map. Example: a task that moves from row
    // 2 to row 0 with the same name, weeks and records is not marked changed.
    for (const ProjectTaskItemView& item : items) {
        records << map.value(item.task.id);
        const std::optional<qsizetype> old = tilesColumn_->indexOf(item.task.id);
        if (newWeeks || !old || !sameSchedule(tileTasks_[*old], item) || tileRecords_[*old] != records.last())
            changed << item.task.id;
        keys << item.task.id;
    }
    // The new lists are stored before setKeys and rowChanged, because bindTile reads them by the
    // new row index.
    tileTasks_ = items;
    tileRecords_ = std::move(records);
    tilesColumn_->setKeys(keys);  // deletes the tiles of tasks that are gone
    // rowChanged runs after setKeys so that bindTile finds each task at its new row.
    for (qint64 id : std::as_const(changed)) tilesColumn_->rowChanged(id);
    chartStack_->setCurrentIndex(2);
}

QWidget* ProjectSchedulePage::makeTile() { return new TaskProgressTile(scope_, id_); }

// A task no longer among the keys is skipped. The object name carries the task id so a tile can be
// found by name.
void ProjectSchedulePage::bindTile(QWidget* widget, qint64 taskId) {
    const std::optional<qsizetype> row = tilesColumn_->indexOf(taskId);
    if (!row) return;
    auto* tile = static_cast<TaskProgressTile*>(widget);
    tile->setObjectName(QStringLiteral("progress-%1").arg(taskId));
    tile->setInputs(tileTasks_[*row], tileWeeks_, tileRecords_[*row]);
}

// The cast of a null widget stays null, so this returns null when the column holds no widget for
// the task.
TaskProgressTile* ProjectSchedulePage::tile(qint64 taskId) {
    return static_cast<TaskProgressTile*>(tilesColumn_->widget(taskId));
}

// Only the tiles that have been made, in the column's order.
QList<TaskProgressTile*> ProjectSchedulePage::tilesInOrder() const {
    QList<TaskProgressTile*> out;
    for (QWidget* w : tilesColumn_->madeWidgets()) out << static_cast<TaskProgressTile*>(w);
    return out;
}

// The column's own count, whereas cardsMade below counts only the made widgets.
int ProjectSchedulePage::tileCount() const { return tilesColumn_->count(); }

// This tab needs only the plan. The duration label shows the stored number unclamped, while the
// pickers use the clamped cardWeeks_.
void ProjectSchedulePage::renderScheduleTab() {
    const auto& plan = detail_->state();
    if (firstLoad(plan)) return scheduleStack_->setCurrentIndex(0);
    if (plan.hasError()) {
        scheduleError_->setMessage(QStringLiteral("Data proyek tidak dapat dimuat"), [this] { invalidateDetail(); });
        return scheduleStack_->setCurrentIndex(1);
    }
    const ProjectDetailState& p = plan.value();
    durationText_->setText(QStringLiteral("%1 Minggu").arg(p.project.durationWeeks));
    const qint64 weeks = std::clamp<qint64>(p.project.durationWeeks, 0, kMaxWeeks);
    const bool newWeeks = weeks != cardWeeks_;
    cardWeeks_ = weeks;
    QList<qint64> keys, changed;
    keys.reserve(planTasks_.size());
    for (const ProjectTaskItemView& item : std::as_const(planTasks_)) {
        const std::optional<qsizetype> old = cardsColumn_->indexOf(item.task.id);
        // Cards show no progress, so unlike the tiles they compare only the name and weeks.
        if (newWeeks || !old || !sameSchedule(cardTasks_[*old], item)) changed << item.task.id;
        keys << item.task.id;
    }
    cardTasks_ = planTasks_;
    cardsColumn_->setKeys(keys);
    for (qint64 id : std::as_const(changed)) cardsColumn_->rowChanged(id);
    // The cards made show the stored weeks again, also over a choice the store did not take as
    // it was.
    for (QWidget* card : cardsColumn_->madeWidgets())
        if (const auto id = cardsColumn_->keyOf(card)) bindScheduleCard(card, *id);
    // Reached only when the plan has a value.
    scheduleStack_->setCurrentIndex(2);
}

// One model per duration is kept and shared by every picker, so a duration of 52 builds its 52
// entries once; a duration of 0 gives an empty model. Qt::UserRole holds the week number that the
// pickers' handlers read back through itemData.
QAbstractItemModel* ProjectSchedulePage::weekList(qint64 weeks) {
    if (QStandardItemModel* made = weekLists_.value(weeks)) return made;
    auto* model = new QStandardItemModel(this);
    for (qint64 w = 1; w <= weeks; ++w) {
        auto* item = new QStandardItem(QStringLiteral("Minggu %1").arg(w));
        item->setData(QVariant::fromValue(w), Qt::UserRole);
        model->appendRow(item);
    }
    weekLists_.insert(weeks, model);
    return model;
}

// The card's pickers are SelectFields found later by their object names startField and endField,
// which bindScheduleCard and picker rely on.
QWidget* ProjectSchedulePage::makeScheduleCard() {
    auto* card = ui::whiteListCard(QString(), nullptr, 12);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    auto* name = plainLabel(QString(), card, QStringLiteral("scheduleCardName"));
    name->setWordWrap(true);
    setTextStyle(name, Type::TitleSmall);
    col->addWidget(name);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto picker = [&](const QString& label, const QString& objectName) {
        auto* field = new ui::SelectField(label, card);
        field->setObjectName(objectName);
        row->addWidget(field, 1);
        return field->comboBox();
    };
    // The picker lambda captures the row layout by reference, which is fine because it is only
    // called within this function.
    QComboBox* start = picker(QStringLiteral("Mulai Minggu"), QStringLiteral("startField"));
    QComboBox* end = picker(QStringLiteral("Selesai Minggu"), QStringLiteral("endField"));
    col->addLayout(row);
    // Only a user's choice writes; showing the stored weeks does not.
    connect(start, &QComboBox::activated, this, [this, card, start](int index) {
        // The task id is looked up when the choice is made, so the handler follows whatever key
        // the column holds for this card at that moment; a start choice leaves the end empty for
        // writeTaskWeeks to fill.
        if (const auto id = cardsColumn_->keyOf(card)) writeTaskWeeks(*id, start->itemData(index).toLongLong(), {});
    });
    connect(end, &QComboBox::activated, this, [this, card, end](int index) {
        if (const auto id = cardsColumn_->keyOf(card)) writeTaskWeeks(*id, {}, end->itemData(index).toLongLong());
    });
    return card;
}

// Each picker gets the task's own object name, for example startWeek-7. A stored week outside the
// duration is shown clamped: with 10 weeks, a stored 14 selects index 9 (Minggu 10) and a stored 0
// selects index 0. With a duration of 0 the list is empty and no index is set.
void ProjectSchedulePage::bindScheduleCard(QWidget* card, qint64 taskId) {
    const std::optional<qsizetype> row = cardsColumn_->indexOf(taskId);
    if (!row) return;
    const ProjectTaskItemView& item = cardTasks_[*row];
    card->setObjectName(QStringLiteral("scheduleCard-%1").arg(taskId));
    card->findChild<QLabel*>(QStringLiteral("scheduleCardName"))->setText(item.analysis.name);
    const auto show = [&](const QString& field, const QString& name, qint64 stored) {
        QComboBox* combo = card->findChild<ui::SelectField*>(field)->comboBox();
        combo->setObjectName(name.arg(taskId));
        // Every picker shows the one list of weeks of the duration.
        QAbstractItemModel* weeks = weekList(cardWeeks_);
        // The model is set only when it differs, because setModel clears the current selection.
        if (combo->model() != weeks) combo->setModel(weeks);
        if (cardWeeks_ >= 1) combo->setCurrentIndex(int(std::clamp<qint64>(stored, 1, cardWeeks_) - 1));
    };
    show(QStringLiteral("startField"), QStringLiteral("startWeek-%1"), item.task.startWeek);
    show(QStringLiteral("endField"), QStringLiteral("endWeek-%1"), item.task.endWeek);
}

// Example with a duration of 10 and a stored range of 3 to 14: picking start 6 writes 6 to 10,
// since the end is taken as shown (10). Picking end 2 with start 5 writes 5 to 5. The pickers are
// set at once, within their list's bounds, then the write starts and the detail reload brings back
// the store's values.
void ProjectSchedulePage::writeTaskWeeks(qint64 taskId, std::optional<qint64> start, std::optional<qint64> end) {
    const std::optional<qsizetype> row = cardsColumn_->indexOf(taskId);
    if (!row) return;
    // The other end of the range is the one the card shows: a stored week beyond the duration
    // shows as the last week, and the choice is made against what is seen.
    const ProjectTask& task = cardTasks_[*row].task;
    // The upper bound is at least 1 so that clamp keeps low not above high when the duration is 0.
    const auto shown = [this](qint64 stored) { return std::clamp<qint64>(stored, 1, std::max<qint64>(cardWeeks_, 1)); };
    const qint64 first = start.value_or(shown(task.startWeek));
    // The store keeps the end at the start or later; the pickers show that at once.
    const qint64 last = std::max(end.value_or(shown(task.endWeek)), first);
    if (QComboBox* combo = startPicker(taskId); combo && first >= 1 && first <= combo->count())
        combo->setCurrentIndex(int(first - 1));
    if (QComboBox* combo = endPicker(taskId); combo && last >= 1 && last <= combo->count())
        combo->setCurrentIndex(int(last - 1));
    startWrite(schedule_->updateTaskSchedule(taskId, first, last));
    invalidateDetail();
}

// Null when the column has no widget for the task.
QComboBox* ProjectSchedulePage::picker(qint64 taskId, const QString& field) {
    QWidget* card = cardsColumn_->widget(taskId);
    return card ? card->findChild<ui::SelectField*>(field)->comboBox() : nullptr;
}

QComboBox* ProjectSchedulePage::startPicker(qint64 taskId) { return picker(taskId, QStringLiteral("startField")); }
QComboBox* ProjectSchedulePage::endPicker(qint64 taskId) { return picker(taskId, QStringLiteral("endField")); }

int ProjectSchedulePage::scheduleCardCount() const { return cardsColumn_->count(); }
int ProjectSchedulePage::cardsMade() const { return int(cardsColumn_->madeWidgets().size()); }

// Index 0 is the spinner, 1 the error panel and anything else the content, as in buildChartTab.
QString ProjectSchedulePage::chartFace() const {
    const int i = chartStack_->currentIndex();
    return i == 0 ? kLoading : i == 1 ? kError : kContent;
}
QString ProjectSchedulePage::scheduleFace() const {
    const int i = scheduleStack_->currentIndex();
    return i == 0 ? kLoading : i == 1 ? kError : kContent;
}

// The coroutine holds the page only through a QPointer, so the failure message is skipped when the
// page has gone; only std::exception failures are turned into a snack bar here.
void ProjectSchedulePage::startWrite(QCoro::Task<> write) {
    // The task has already issued its statement; this only waits for its end.
    state::spawn(
        [page = QPointer<ProjectSchedulePage>(this), w = std::move(write)]() mutable -> QCoro::Task<> {
            try {
                co_await std::move(w);
            } catch (const std::exception& e) {
                if (page)
                    ui::SnackBarHost::showMessage(
                        page, QStringLiteral("Gagal menyimpan jadwal: ") + QString::fromUtf8(e.what()),
                        ui::SnackKind::Error);
            }
        },
        "schedule write");
}

// The field starts at 0 while the plan is not loaded. A failed parse puts its message under the
// field and leaves the dialog open; typing clears it.
void ProjectSchedulePage::openDurationDialog() {
    const auto* plan = detail_->state().valueOrNull();
    const qint64 current = plan ? plan->project.durationWeeks : 0;

    auto* dialog = new ui::DialogFrame(QStringLiteral("Ubah Durasi Proyek"));
    dialog->setObjectName(QStringLiteral("durationDialog"));
    auto* field = new ui::TextField(QStringLiteral("Jumlah minggu"));
    field->setObjectName(QStringLiteral("durationTextField"));
    field->lineEdit()->setObjectName(QStringLiteral("durationField"));
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setText(QString::number(current));
    field->setMinimumWidth(280);
    dialog->setContent(field);
    ui::Button* cancel = dialog->addAction(QStringLiteral("Batal"), ui::Button::Text);
    cancel->setObjectName(QStringLiteral("durationCancel"));
    ui::Button* save = dialog->addButton(QStringLiteral("Simpan"), ui::Button::Filled, true);
    save->setObjectName(QStringLiteral("durationSave"));
    dialog->setFirstInput(field->lineEdit());

    connect(field->lineEdit(), &QLineEdit::textEdited, field, [field] { field->setErrorText(QString()); });
    connect(save, &QAbstractButton::clicked, this, [this, field, save] {
        const DurationInput input = parseDurationText(field->text());
        if (!input.weeks) {
            field->setErrorText(input.error);
            return;
        }
        const qint64 weeks = *input.weeks;
        QPointer<ProjectSchedulePage> self(this);
        QPointer<ui::Button> button(save);
        // commit does nothing once the page is gone and closes the dialog only while the save
        // button still exists, because it may run later from the confirmation.
        auto commit = [self, button, weeks] {
            if (!self) return;
            self->startWrite(self->schedule_->updateProjectDuration(self->id_, weeks));
            self->invalidateDetail();
            if (button) ui::OverlayHost::closeFor(button, true);
        };
        // Shorter than the weeks already planned: asked first, as the plan
        // then cannot reach 100 % until those tasks are moved.
        const qint64 last = lastScheduledWeek(planTasks_);
        // An equal duration commits directly: with the last task ending in week 30, entering 30
        // saves, while 24 opens the question showing 30, 24 and the number of tasks outside.
        if (weeks >= last) return commit();
        auto* ask = new ui::DialogFrame(QStringLiteral("Persingkat Durasi?"));
        ask->setObjectName(QStringLiteral("shortenDurationDialog"));
        ask->setText(QStringLiteral("Pekerjaan terakhir dijadwalkan sampai minggu %1. Dengan durasi %2 minggu, %3 "
                                    "pekerjaan berada di luar durasi dan kurva rencana tidak dapat mencapai 100% "
                                    "sampai jadwalnya dipindahkan.")
                         .arg(last)
                         .arg(weeks)
                         .arg(tasksOutsideDuration(planTasks_, weeks)));
        ask->addAction(QStringLiteral("Batal"), ui::Button::Text, false, true)
            ->setObjectName(QStringLiteral("shortenDurationCancel"));
        ask->addAction(QStringLiteral("Tetap Simpan"), ui::Button::Filled, true)
            ->setObjectName(QStringLiteral("shortenDurationConfirm"));
        // The confirmation is awaited in a spawned coroutine and commits only on a true answer;
        // the host is re-checked because the page may be gone before it runs.
        state::spawn(
            [ask, host = QPointer<ui::OverlayHost>(ui::OverlayHost::of(this)), commit]() -> QCoro::Task<> {
                if (!host) co_return;
                auto asked = host->showDialog(ask);
                const QVariant answer = co_await std::move(asked);
                if (answer.isValid() && answer.toBool()) commit();
            },
            "shorten duration");
    });

    // The dialog's result is not needed, since saving happens in the Simpan handler, so its task
    // is only left to run.
    ui::OverlayHost* host = ui::OverlayHost::of(this);
    auto shown = host->showDialog(dialog);
    state::fireAndForget(std::move(shown), "duration dialog");
    // Selecting all after showing lets the first keystroke replace the current number.
    field->lineEdit()->selectAll();
}

}  // namespace venkora
