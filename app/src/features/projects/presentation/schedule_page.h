#pragma once
// The schedule of one project (/projects/:id/schedule): the tab "Grafik Kurva S" with the
// S-curve and the weekly progress tiles, and the tab "Pengaturan Jadwal" with the duration and
// each task's start and end week.

#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_schedule_provider.h"

#include <QMap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QAbstractItemModel;
class QStandardItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace state {
class Scope;
}
namespace ui {
class BlockColumn;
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
    QString message() const;
    QString detail() const;
    QAbstractButton* retryButton() const;

private:
    QLabel* message_ = nullptr;
    QLabel* detail_ = nullptr;
    QAbstractButton* retry_ = nullptr;
    std::function<void()> onRetry_;
};

class ProjectSchedulePage : public QWidget {
    Q_OBJECT
public:
    ProjectSchedulePage(state::Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~ProjectSchedulePage() override;

    qint64 id() const { return id_; }
    ui::TabBar* tabs() const { return tabs_; }
    SCurveChartWidget* chart() const { return chart_; }
    // The visible face of a tab: "loading", "error" or "content".
    QString chartFace() const;
    QString scheduleFace() const;
    _ScheduleErrorPanel* chartError() const { return chartError_; }
    _ScheduleErrorPanel* scheduleError() const { return scheduleError_; }
    QLabel* durationText() const { return durationText_; }
    // The progress tile of a task, or null.
    TaskProgressTile* tile(qint64 taskId) const { return tiles_.value(taskId); }
    QList<TaskProgressTile*> tilesInOrder() const;
    // The start and end pickers of a task's card, or null. The cards of "Pengaturan Jadwal" are
    // made when that tab is first shown; these make them now when it has not been.
    QComboBox* startPicker(qint64 taskId);
    QComboBox* endPicker(qint64 taskId);
    int scheduleCardCount();
    // The column of schedule cards and how many are made so far (for tests and benchmarks).
    ui::BlockColumn* scheduleCards() const;
    int cardsMade() const { return cardPass_.running ? int(cardPass_.order.size()) : int(cards_.size()); }

    // "Ubah": opens the duration dialog.
    void openDurationDialog();

private:
    void render();
    void renderChartTab();
    void renderScheduleTab();
    QWidget* buildChartTab();
    QWidget* buildScheduleTab();
    // Brings the cards in line with the plan: a card is made for a new task, refilled when the
    // duration changes, its pickers moved when its weeks change, and left alone otherwise.
    void syncScheduleCards(const ProjectDetailState& plan);
    void buildScheduleCards(bool all);
    // Brings the task's card, at `index` of the column, in line; true when it had to be made.
    bool syncScheduleCard(const ProjectTaskItemView& item, qint64 weeks, qsizetype index);
    void finishScheduleCards();
    void ensureScheduleCards();
    void writeTaskWeeks(qint64 taskId, std::optional<qint64> start, std::optional<qint64> end);
    void fillWeeks(QComboBox* combo, const QString& name, qint64 stored, qint64 weeks);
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
    ui::BlockColumn* tilesColumn_ = nullptr;
    QMap<qint64, TaskProgressTile*> tiles_;
    QStackedWidget* scheduleStack_ = nullptr;
    _ScheduleErrorPanel* scheduleError_ = nullptr;
    QLabel* durationText_ = nullptr;
    ui::BlockColumn* cardsColumn_ = nullptr;
    QMap<qint64, QStandardItemModel*> weekLists_;  // by number of weeks
    struct ScheduleCard {
        QWidget* card = nullptr;
        QComboBox* start = nullptr;
        QComboBox* end = nullptr;
        ProjectTask task;
        QString name;
        qint64 weeks = 0;
    };
    QMap<qint64, ScheduleCard> cards_;
    bool cardsWanted_ = false;
    // The pass that brings the cards in line with the plan, a few cards per turn.
    static constexpr qsizetype kCardsPerTurn = 64;
    struct CardPass {
        QList<ProjectTaskItemView> items;
        qint64 weeks = 0;
        qsizetype next = 0;   // the next item to bring in line
        QList<qint64> order;  // the tasks brought in line, in the plan's order
        QSet<qint64> done;
        bool running = false;
        quint64 generation = 0;
    };
    CardPass cardPass_;
    QList<qint64> cardOrder_;  // the tasks of the column's cards, as last given to it
};

// The duration dialog's check of its text: the weeks, or the error text to show.
struct DurationInput {
    std::optional<qint64> weeks;
    QString error;
};
DurationInput parseDurationText(const QString& text);

}  // namespace venkora
