#pragma once
// MainWrapperPage: the frame of the navigation shell. Above 800 logical
// pixels of width a navigation rail on the left, a 1 px divider and the
// current branch centred at most 1200 wide; at 800 or less the branch fills
// the page above a bottom navigation bar. Selecting the current destination
// again returns its branch to its first page; another destination shows its
// branch as it was left.

#include "router/router.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QToolButton;

namespace venkora {

class MainWrapperPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailBreakpoint = 800;

    explicit MainWrapperPage(router::StatefulNavigationShell* navigationShell, QWidget* parent = nullptr);

    // The shell handed over by the router (current branch, branch switching).
    router::StatefulNavigationShell* const navigationShell;

    // What tapping destination `index` of the rail or the bar does.
    void selectDestination(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void applyWidth(int width);
    void updateSelection();

    QWidget* rail_;
    QWidget* divider_;
    QWidget* bar_;
    QWidget* content_;
    std::vector<QToolButton*> railButtons_;
    std::vector<QToolButton*> barButtons_;
};

}  // namespace venkora
