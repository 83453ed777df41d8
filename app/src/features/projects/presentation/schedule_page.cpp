#include "features/projects/presentation/schedule_page.h"

#include "core/widgets/s_curve_chart_widget.h"
#include "features/projects/presentation/progress_tile.h"
#include "state/scope.h"
#include "state/task.h"
#include "ui/block_column.h"
#include "ui/button.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/theme.h"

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
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace venkora {

namespace {

// Fields and list entries are made for at most this many weeks (the longest duration the
// dialog accepts), whatever an old file holds.
constexpr qint64 kMaxWeeks = SCurveService::kMaxWeeks;

const QString kLoading = QStringLiteral("loading");
const QString kError = QStringLiteral("error");
const QString kContent = QStringLiteral("content");

using ui::theme::setTextStyle;
using ui::theme::Type;

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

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

}  // namespace

DurationInput parseDurationText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch()) return {std::nullopt, QStringLiteral("Masukkan bilangan bulat")};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > kMaxWeeks) return {std::nullopt, QString::fromUtf8("Gunakan rentang 1–520 minggu")};
    return {n, QString()};
}

// ---- error panel ----

_ScheduleErrorPanel::_ScheduleErrorPanel(QWidget* parent) : QWidget(parent) {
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
    retry_ = retry;
    l->addWidget(retry, 0, Qt::AlignHCenter);
    l->addStretch(1);
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (onRetry_) onRetry_();
    });
}

void _ScheduleErrorPanel::setMessage(const QString& message, std::function<void()> retry, const QString& detail) {
    message_->setText(message);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    onRetry_ = std::move(retry);
}

QString _ScheduleErrorPanel::message() const { return message_->text(); }
QString _ScheduleErrorPanel::detail() const { return detail_->text(); }
QAbstractButton* _ScheduleErrorPanel::retryButton() const { return retry_; }

// ---- page ----

ProjectSchedulePage::ProjectSchedulePage(state::Scope& scope, qint64 id, QWidget* parent)
    : QWidget(parent), scope_(scope), id_(id) {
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
    tabPages_ = new QStackedWidget(body);
    tabPages_->addWidget(buildChartTab());
    tabPages_->addWidget(buildScheduleTab());
    bl->addWidget(tabPages_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        tabPages_->setCurrentIndex(index);
        if (index == 1) ensureScheduleCards();
    });
    tabs_->setCurrentIndex(0);
    scaffold_->setBody(body);

    schedule_ = scope_.read(projectScheduleControllerProvider(id_));
    detail_ = scope_.read(projectDetailControllerProvider(id_));
    progress_ = scope_.read(projectProgressMapProvider(id_));
    for (state::NotifierBase* n :
         std::initializer_list<state::NotifierBase*>{schedule_.get(), detail_.get(), progress_.get()})
        connect(n, &state::NotifierBase::changed, this, &ProjectSchedulePage::render);
    render();
}

ProjectSchedulePage::~ProjectSchedulePage() = default;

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
    tilesColumn_ = new ui::BlockColumn(body);
    tilesColumn_->setObjectName(QStringLiteral("progressTiles"));
    tilesColumn_->setSpacing(8);
    col->addWidget(tilesColumn_);
    col->addStretch(1);
    chartStack_->addWidget(scroll);
    return chartStack_;
}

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
    connect(change, &QAbstractButton::clicked, this, &ProjectSchedulePage::openDurationDialog);
    row->addWidget(change);
    col->addWidget(card);

    auto* heading = plainLabel(QStringLiteral("Jadwal Tiap Pekerjaan"), body, QStringLiteral("scheduleHeading"));
    setTextStyle(heading, Type::TitleMedium);
    col->addWidget(heading);
    cardsColumn_ = new ui::BlockColumn(body);
    cardsColumn_->setSpacing(8);
    col->addWidget(cardsColumn_);
    col->addStretch(1);
    scheduleStack_->addWidget(scroll);
    return scheduleStack_;
}

void ProjectSchedulePage::render() {
    renderChartTab();
    renderScheduleTab();
}

void ProjectSchedulePage::invalidateDetail() { scope_.invalidate(projectDetailControllerProvider(id_)); }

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

    chart_->setPoints(curve.value());
    const ProjectDetailState& p = plan.value();
    const qint64 weeks = std::clamp<qint64>(p.project.durationWeeks, 0, kMaxWeeks);
    const ProgressMap& map = progress.value();
    // One tile per task, kept per task id across rebuilds, in the plan's order. A tile whose
    // inputs did not change does nothing; the column moves only what changed places.
    QMap<qint64, TaskProgressTile*> kept;
    const QList<ProjectTaskItemView> items = p.tasks();
    QList<QWidget*> order;
    order.reserve(items.size());
    for (const ProjectTaskItemView& item : items) {
        TaskProgressTile* tile = tiles_.take(item.task.id);
        if (!tile) {
            tile = new TaskProgressTile(scope_, id_, tilesColumn_->blockFor(order.size()));
            tile->setObjectName(QStringLiteral("progress-%1").arg(item.task.id));
        }
        tile->setInputs(item, weeks, map.value(item.task.id));
        kept.insert(item.task.id, tile);
        order << tile;
    }
    tiles_ = kept;
    tilesColumn_->setWidgets(order);  // deletes the tiles of tasks that are gone
    chartStack_->setCurrentIndex(2);
}

QList<TaskProgressTile*> ProjectSchedulePage::tilesInOrder() const {
    QList<TaskProgressTile*> out;
    for (QWidget* w : tilesColumn_->widgets())
        if (auto* t = qobject_cast<TaskProgressTile*>(w)) out << t;
    return out;
}

void ProjectSchedulePage::renderScheduleTab() {
    const auto& plan = detail_->state();
    if (firstLoad(plan)) return scheduleStack_->setCurrentIndex(0);
    if (plan.hasError()) {
        scheduleError_->setMessage(QStringLiteral("Data proyek tidak dapat dimuat"), [this] { invalidateDetail(); });
        return scheduleStack_->setCurrentIndex(1);
    }
    const ProjectDetailState& p = plan.value();
    durationText_->setText(QStringLiteral("%1 Minggu").arg(p.project.durationWeeks));
    if (cardsWanted_) syncScheduleCards(p);
    scheduleStack_->setCurrentIndex(cardPass_.running ? 0 : 2);
}

void ProjectSchedulePage::ensureScheduleCards() {
    if (cardsWanted_) return;
    cardsWanted_ = true;
    if (const ProjectDetailState* p = detail_->state().valueOrNull()) syncScheduleCards(*p);
}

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

void ProjectSchedulePage::fillWeeks(QComboBox* combo, const QString& name, qint64 stored, qint64 weeks) {
    combo->setObjectName(name);
    // Every picker shows the one list of weeks: filled item by item, each picker restarted a
    // timer per item, and with thousands of pickers every restart walked all their timers.
    combo->setModel(weekList(weeks));
    if (weeks >= 1) combo->setCurrentIndex(int(std::clamp<qint64>(stored, 1, weeks) - 1));
}

void ProjectSchedulePage::writeTaskWeeks(qint64 taskId, std::optional<qint64> start, std::optional<qint64> end) {
    const auto found = cards_.constFind(taskId);
    if (found == cards_.constEnd()) return;
    // The other end of the range is the one stored, not the one shown.
    const ProjectTask& task = found->task;
    startWrite(schedule_->updateTaskSchedule(taskId, start.value_or(task.startWeek), end.value_or(task.endWeek)));
    invalidateDetail();
}

void ProjectSchedulePage::syncScheduleCards(const ProjectDetailState& plan) {
    cardPass_.items = plan.tasks();
    cardPass_.weeks = std::clamp<qint64>(plan.project.durationWeeks, 0, kMaxWeeks);
    cardPass_.next = 0;
    cardPass_.order.clear();
    cardPass_.done.clear();
    cardPass_.running = true;
    ++cardPass_.generation;
    buildScheduleCards(false);
}

void ProjectSchedulePage::buildScheduleCards(bool all) {
    // A card costs its fields, and thousands of fields made in one go also make every timer
    // and posted event of the window slower to find: at most kCardsPerTurn cards are made a
    // turn, the window painting in between. A pass that makes more than that shows the tab's
    // spinner until it ends, since a shown column would be laid out anew every turn.
    CardPass& p = cardPass_;
    qsizetype made = 0;
    for (; p.next < p.items.size() && (all || made < kCardsPerTurn); ++p.next) {
        const ProjectTaskItemView& item = p.items[p.next];
        if (syncScheduleCard(item, p.weeks, p.next)) ++made;
        p.order << item.task.id;
        p.done.insert(item.task.id);
    }
    p.running = p.next < p.items.size();
    if (p.running) scheduleStack_->setCurrentIndex(0);
    QList<qint64> shown = p.order;
    if (p.running) {
        // The cards not reached yet stay where they were.
        for (qint64 id : std::as_const(cardOrder_))
            if (!p.done.contains(id) && cards_.contains(id)) shown << id;
    } else {
        // The cards of tasks that are gone are left out of the column, which deletes them.
        for (auto it = cards_.begin(); it != cards_.end();)
            it = p.done.contains(it.key()) ? std::next(it) : cards_.erase(it);
    }
    QList<QWidget*> column;
    column.reserve(shown.size());
    for (qint64 id : std::as_const(shown)) column << cards_.value(id).card;
    cardsColumn_->setWidgets(column);  // also deletes the cards that were made anew
    cardOrder_ = shown;
    if (p.running) {
        QTimer::singleShot(0, this, [this, generation = p.generation] {
            if (cardPass_.running && cardPass_.generation == generation) buildScheduleCards(false);
        });
    } else if (scheduleStack_->currentIndex() == 0) {
        scheduleStack_->setCurrentIndex(2);
    }
}

bool ProjectSchedulePage::syncScheduleCard(const ProjectTaskItemView& item, qint64 weeks, qsizetype index) {
    const ProjectTask& task = item.task;
    const auto found = cards_.find(task.id);
    if (found != cards_.end() && found->weeks == weeks && found->name == item.analysis.name) {
        // The stored weeks, also over a choice the store did not take as it was.
        if (weeks >= 1) {
            found->start->setCurrentIndex(int(std::clamp<qint64>(task.startWeek, 1, weeks) - 1));
            found->end->setCurrentIndex(int(std::clamp<qint64>(task.endWeek, 1, weeks) - 1));
        }
        found->task = task;
        return false;
    }
    // A card of other weeks or another name is made anew; the old one goes with the column's
    // next list.
    ScheduleCard c;
    c.task = task;
    c.name = item.analysis.name;
    c.weeks = weeks;
    c.card = ui::whiteListCard(QStringLiteral("scheduleCard-%1").arg(task.id), cardsColumn_->blockFor(index), 12);
    auto* col = new QVBoxLayout(c.card);
    col->setContentsMargins(16, 12, 16, 12);
    auto* name = plainLabel(item.analysis.name, c.card);
    name->setWordWrap(true);
    setTextStyle(name, Type::TitleSmall);
    col->addWidget(name);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto picker = [&](const QString& label, const QString& objectName, qint64 stored) {
        auto* field = new ui::SelectField(label, c.card);
        fillWeeks(field->comboBox(), objectName, stored, weeks);
        row->addWidget(field, 1);
        return field->comboBox();
    };
    c.start = picker(QStringLiteral("Mulai Minggu"), QStringLiteral("startWeek-%1").arg(task.id), task.startWeek);
    c.end = picker(QStringLiteral("Selesai Minggu"), QStringLiteral("endWeek-%1").arg(task.id), task.endWeek);
    col->addLayout(row);
    // Only a user's choice writes; filling the lists on a reload does not.
    const qint64 id = task.id;
    QComboBox* start = c.start;
    QComboBox* end = c.end;
    connect(start, &QComboBox::activated, this,
            [this, id, start](int index) { writeTaskWeeks(id, start->itemData(index).toLongLong(), {}); });
    connect(end, &QComboBox::activated, this,
            [this, id, end](int index) { writeTaskWeeks(id, {}, end->itemData(index).toLongLong()); });
    cards_.insert(task.id, c);
    return true;
}

void ProjectSchedulePage::finishScheduleCards() {
    ensureScheduleCards();
    if (cardPass_.running) buildScheduleCards(true);
}

QComboBox* ProjectSchedulePage::startPicker(qint64 taskId) {
    finishScheduleCards();
    return cards_.value(taskId).start;
}
QComboBox* ProjectSchedulePage::endPicker(qint64 taskId) {
    finishScheduleCards();
    return cards_.value(taskId).end;
}
ui::BlockColumn* ProjectSchedulePage::scheduleCards() const { return cardsColumn_; }

int ProjectSchedulePage::scheduleCardCount() {
    finishScheduleCards();
    return int(cards_.size());
}

QString ProjectSchedulePage::chartFace() const {
    const int i = chartStack_->currentIndex();
    return i == 0 ? kLoading : i == 1 ? kError : kContent;
}
QString ProjectSchedulePage::scheduleFace() const {
    const int i = scheduleStack_->currentIndex();
    return i == 0 ? kLoading : i == 1 ? kError : kContent;
}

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
        startWrite(schedule_->updateProjectDuration(id_, *input.weeks));
        invalidateDetail();
        ui::OverlayHost::closeFor(save, true);
    });

    ui::OverlayHost* host = ui::OverlayHost::of(this);
    auto shown = host->showDialog(dialog);
    state::fireAndForget(std::move(shown), "duration dialog");
    field->lineEdit()->selectAll();
}

}  // namespace venkora
