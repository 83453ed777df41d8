// The sheet that adds a task to a project: every analysis of the store with a search of its own
// by name or code, and the volume dialog that validates the volume and adds the task without a
// section through the project's cost-plan controller.
#pragma once

#include "core/database/records.h"
#include "features/projects/providers/project_detail_controller.h"
#include "state/notifier.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;

namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class Button;
class GroupedListView;
class TextField;
}  // namespace ui

namespace venkora {

class AppDatabase;

// Every analysis in the store's order, unaffected by the analysis page's search text.
using AllAnalyses = state::FutureNotifier<QList<RabAnalysis>>;
extern const state::AutoDisposeProvider<AllAnalyses> addTaskAnalysesProvider;

class AddTaskSheet : public QWidget {
    Q_OBJECT
public:
    AddTaskSheet(state::Scope& scope, std::shared_ptr<ProjectDetailController> controller, QWidget* parent = nullptr);
    ~AddTaskSheet() override;

    // Opens a new sheet over `page`, nine tenths of the window high.
    static AddTaskSheet* open(QWidget* page, state::Scope& scope, std::shared_ptr<ProjectDetailController> controller);

    // "loading", "error", "list" or "empty".
    QString face() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The search field's keys: Down goes into the list, Enter picks the
    // highlighted (or first) analysis.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void applyFilter();
    // The volume dialog for the analysis shown in `row`.
    void openVolumeDialog(int row);
    void _showVolumeInput(qint64 analysisId, const QString& name);

    std::shared_ptr<ProjectDetailController> controller_;
    std::shared_ptr<AllAnalyses> analyses_;
    std::shared_ptr<AppDatabase> db_;  // for the chosen analysis's current unit price
    ui::AsyncView* view_ = nullptr;
    QStackedWidget* faces_ = nullptr;  // the list, the empty state, the error
    ui::TextField* search_ = nullptr;
    QLabel* count_ = nullptr;
    ui::GroupedListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* error_ = nullptr;
    QLabel* errorText_ = nullptr;
    QString _searchQuery;
    bool searchFocused_ = false;
    QList<RabAnalysis> all_;
    QList<RabAnalysis> shown_;
};

}  // namespace venkora
