#pragma once
// The dashboard (branch 0 of the shell): three figures and the project costs of
// the last six months; runs the rating check once per creation.

#include "features/dashboard/dashboard_controller.h"

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

namespace prefs {
class Preferences;
}
namespace state {
class Scope;
}
namespace ui {
class AsyncView;
class ChartView;
}  // namespace ui

namespace venkora {

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPage(state::Scope& scope, QWidget* parent = nullptr);
    ~DashboardPage() override;

protected:
    // Each time the page comes back into view (another branch or a page
    // above it closed) the figures are computed again; the previous ones stay
    // on screen until the new ones arrive.
    void showEvent(QShowEvent* e) override;

private:
    void render();
    void _checkRatingPrompt();
    QWidget* buildContent();
    void updateHeader();

    std::shared_ptr<DashboardController> controller_;
    std::shared_ptr<void> packageInfo_;
    std::shared_ptr<prefs::Preferences> store_;
    ui::AsyncView* view_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* version_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    int lastScroll_ = 0;    // the scroll position the app bar last followed
    int headerExtent_ = 0;  // the app bar's height, from collapsed to expanded
    ui::ChartView* chart_ = nullptr;
    bool shownBefore_ = false;
};

}  // namespace venkora
