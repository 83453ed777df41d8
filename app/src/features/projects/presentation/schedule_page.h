#pragma once
// The schedule of one project (/projects/:id/schedule): the tab "Grafik Kurva S" with the
// S-curve and the weekly progress tiles, and the tab "Pengaturan Jadwal" with the duration and
// each task's start and end week.

#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_schedule_provider.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QStandardItemModel;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace state {
class Scope;
}
namespace ui {
class LazyColumn;
class Scaffold;
class TabBar;
}  // namespace ui

namespace venkora {

class SCurveChartWidget;
class TaskProgressTile;

// Centred: error icon, the message, "Periksa koneksi lalu coba lagi." and "Coba lagi".
class _ScheduleErrorPanel : public QWidget {
    Q_OBJECT
public:
    explicit _ScheduleErrorPanel(QWidget* parent = nullptr);
    // `detail`, when given, stands under the message.
    void setMessage(const QString& message, std::function<void()> retry, const QString& detail = {});

private:
    QLabel* message_ = nullptr;
    QLabel* detail_ = nullptr;
    std::function<void()> onRetry_;
};

class ProjectSchedulePage : public QWidget {
    Q_OBJECT
public:
    ProjectSchedulePage(state::Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~ProjectSchedulePage() override;

    ui::TabBar* tabs() const { return tabs_; }
    SCurveChartWidget* chart() const { return chart_; }
    // The visible face of a tab: "loading", "error" or "content".
    QString chartFace() const;
    QString scheduleFace() const;
    // The progress tile of a task (made now when it has none: tiles are made for the tasks in
    // view only), or null for a task not in the plan.
    TaskProgressTile* tile(qint64 taskId);
    // The tiles made so far, in the plan's order, and the number of tasks with a tile's row.
    QList<TaskProgressTile*> tilesInOrder() const;
    int tileCount() const;
    // The start and end pickers of a task's card on "Pengaturan Jadwal" (made now when the card
    // has none), or null.
    QComboBox* startPicker(qint64 taskId);
    QComboBox* endPicker(qint64 taskId);
    // The number of tasks with a card's row, and how many cards are made.
    int scheduleCardCount() const;
    int cardsMade() const;
    ui::LazyColumn* scheduleCards() const { return cardsColumn_; }

private:
    // "Ubah": opens the duration dialog.
    void openDurationDialog();
    void render();
    void renderChartTab();
    void renderScheduleTab();
    QWidget* buildChartTab();
    QWidget* buildScheduleTab();
    QWidget* makeTile();
    void bindTile(QWidget* widget, qint64 taskId);
    QWidget* makeScheduleCard();
    void bindScheduleCard(QWidget* card, qint64 taskId);
    QComboBox* picker(qint64 taskId, const QString& field);
    void writeTaskWeeks(qint64 taskId, std::optional<qint64> start, std::optional<qint64> end);
    QAbstractItemModel* weekList(qint64 weeks);
    // Starts a write without waiting; a failure shows "Gagal menyimpan jadwal: ".
    void startWrite(QCoro::Task<> write);
    void invalidateDetail();

    state::Scope& scope_;
    qint64 id_;
    std::shared_ptr<ProjectScheduleController> schedule_;
    std::shared_ptr<ProjectDetailController> detail_;
    std::shared_ptr<ProjectProgressMap> progress_;

    ui::Scaffold* scaffold_ = nullptr;
    ui::TabBar* tabs_ = nullptr;
    QStackedWidget* tabPages_ = nullptr;
    QStackedWidget* chartStack_ = nullptr;
    _ScheduleErrorPanel* chartError_ = nullptr;
    SCurveChartWidget* chart_ = nullptr;
    QStackedWidget* scheduleStack_ = nullptr;
    _ScheduleErrorPanel* scheduleError_ = nullptr;
    QLabel* durationText_ = nullptr;
    // Over both tabs: how many tasks lie beyond the duration.
    QLabel* outsideNotice_ = nullptr;
    QMap<qint64, QStandardItemModel*> weekLists_;  // by number of weeks

    // The plan's tasks in order, as the tiles and the cards show them (one list shared by both).
    QList<ProjectTaskItemView> planTasks_;
    // What the tiles show, row by row: the task and its recorded progress.
    ui::LazyColumn* tilesColumn_ = nullptr;
    QList<ProjectTaskItemView> tileTasks_;
    QList<QMap<qint64, double>> tileRecords_;
    qint64 tileWeeks_ = -1;
    // What the cards show, row by row.
    ui::LazyColumn* cardsColumn_ = nullptr;
    QList<ProjectTaskItemView> cardTasks_;
    qint64 cardWeeks_ = -1;
};

// The duration dialog's check of its text: the weeks, or the error text to show.
struct DurationInput {
    std::optional<qint64> weeks;
    QString error;
};
DurationInput parseDurationText(const QString& text);

// The tasks whose stored weeks reach beyond a duration of `weeks` (the planned
// curve cannot reach 100 % while they do), and the latest stored week of any task.
int tasksOutsideDuration(const QList<ProjectTaskItemView>& tasks, qint64 weeks);
qint64 lastScheduledWeek(const QList<ProjectTaskItemView>& tasks);
// What the page says of them ("" when there are none).
QString outsideDurationNotice(int tasks, qint64 weeks);

}  // namespace venkora
