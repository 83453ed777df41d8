// The cost plan of one project (/projects/:id): the grand total, the link to the schedule, the
// tasks grouped in sections with their menus and dialogs, the add-task sheet, and the
// multi-select that moves or deletes several tasks at once.
#pragma once

#include "features/projects/providers/project_detail_controller.h"
#include "features/projects/providers/project_plan_rows.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class GroupedListView;
class Menu;
class Scaffold;
}  // namespace ui

namespace venkora {

class ProjectDetailPage : public QWidget {
    Q_OBJECT
public:
    ProjectDetailPage(state::Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~ProjectDetailPage() override;

    ui::GroupedListView* list() const { return list_; }
    // The body's face: "loading", "error" or "content".
    QString face() const;
    // The ticked tasks, in the order they were ticked (the order the batch runs in).
    QList<qint64> selectedTaskIds() const { return _selectedTaskIds; }

    void _toggleSelectionMode();
    void _toggleTaskSelection(qint64 taskId);
    void _showAddTaskDialog();
    void _showPdfOptions();
    void _showAddSectionDialog();
    void _showBatchDeleteDialog();
    QCoro::Task<> _showBatchMoveDialog();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void render();
    void renderAppBar();
    void fillPlan(const ProjectDetailState& plan);
    void onMenuChosen(int row, const QString& entry);
    void push(const QString& location, bool reloadAfter);

    void _showEditSectionDialog(const ProjectGroup& group);
    void _confirmDeleteSection(const ProjectGroup& group);
    void _showEditTaskDialog(const ProjectTaskItemView& line);
    void _confirmDeleteTask(const ProjectTaskItemView& line);
    QCoro::Task<> _showMoveTaskDialog(qint64 taskId);
    void _confirmDelete();
    void _batchMoveTasks(std::optional<qint64> sectionId);
    void _batchDeleteTasks();
    // Runs one controller call per selected task, in the order they were ticked.
    void runBatch(bool isDelete, std::optional<qint64> sectionId);

    state::Scope& scope_;
    qint64 id_;
    std::shared_ptr<ProjectDetailController> controller_;

    ui::Scaffold* scaffold_ = nullptr;
    ui::AsyncView* view_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* heading_ = nullptr;
    ui::GroupedListView* list_ = nullptr;
    ui::Menu* projectMenu_ = nullptr;
    QToolButton* selectButton_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QToolButton* pdfButton_ = nullptr;
    QToolButton* moveButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;

    ProjectDetailState plan_;     // the plan shown
    QList<ProjectPlanRow> rows_;  // what each list row shows
    bool _isSelectionMode = false;
    QList<qint64> _selectedTaskIds;  // in the order they were ticked
    bool focused_ = false;
};

}  // namespace venkora
