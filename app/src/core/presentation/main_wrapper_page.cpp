/*
 * Builds the frame around the router's branch container. A navigation rail and divider sit beside
 * the content, and a bottom bar sits below it, each holding one button per entry of kDestinations.
 * The width decides whether the rail or the bar shows. The shell's currentIndexChanged signal
 * alone drives the selected state of both button sets, so a tap only asks the shell to switch and
 * never marks a button itself.
 */
#include "core/presentation/main_wrapper_page.h"

#include "ui/card.h"
#include "ui/icons.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace venkora {

namespace {

struct Destination {
    const char* icon;
    const char* railLabel;
    const char* barLabel;
};
// The position of each entry is the shell's branch index. The loops below run over a fixed 3, so a
// fourth entry would also need those counts raised.
const Destination kDestinations[] = {
    {"dashboard", "Dashboard", "Dashboard"},
    {"grid", "Menu", "Menu"},
    {"building", "Perusahaan", "Info"},
};

}  // namespace

MainWrapperPage::MainWrapperPage(router::StatefulNavigationShell* shell, QWidget* parent)
    : QWidget(parent), navigationShell(shell) {
    setObjectName(QStringLiteral("mainWrapperPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The rail has one fixed width on every branch, so the pages beside it
    // never shift sideways.
    rail_ = new ui::Surface(ui::theme::kSurface, this);
    rail_->setObjectName(QStringLiteral("navigationRail"));
    rail_->setFixedWidth(ui::theme::kRailWidth);
    auto* railLayout = new QVBoxLayout(rail_);
    railLayout->setContentsMargins(4, 24, 4, 16);
    railLayout->setSpacing(12);
    divider_ = new ui::Divider(Qt::Vertical, this);
    divider_->setObjectName(QStringLiteral("railDivider"));

    content_ = new QWidget(this);
    auto* contentLayout = new QHBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The zero-stretch spacers on both sides centre the branch once applyWidth caps its width at
    // 1200; without the cap, the branch takes all the room.
    contentLayout->addStretch(0);
    contentLayout->addWidget(shell->branchContainer(), 1);
    contentLayout->addStretch(0);

    bar_ = new ui::Surface(ui::theme::kSurfaceContainer, this);
    bar_->setObjectName(QStringLiteral("bottomNavigationBar"));
    bar_->setFixedHeight(80);
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(8, 6, 8, 6);

    for (int i = 0; i < 3; ++i) {
        const QString icon = QString::fromLatin1(kDestinations[i].icon);
        auto* r = new ui::NavigationItem(QString::fromLatin1(kDestinations[i].railLabel), icon, rail_);
        auto* b = new ui::NavigationItem(QString::fromLatin1(kDestinations[i].barLabel), icon, bar_);
        r->setObjectName(QStringLiteral("rail_%1").arg(i));
        b->setObjectName(QStringLiteral("bar_%1").arg(i));
        for (ui::NavigationItem* d : {r, b}) d->setSelectedColor(ui::theme::kDarkTeal);
        // Both buttons of a destination call the same handler, so the rail and the bar stay
        // interchangeable as the width switches between them.
        connect(r, &QToolButton::clicked, this, [this, i] { selectDestination(i); });
        connect(b, &QToolButton::clicked, this, [this, i] { selectDestination(i); });
        railLayout->addWidget(r, 0, Qt::AlignHCenter);
        barLayout->addWidget(b, 1);
        railButtons_.push_back(r);
        barButtons_.push_back(b);
    }
    railLayout->addStretch(1);

    row->addWidget(rail_);
    row->addWidget(divider_);
    row->addWidget(content_, 1);
    outer->addLayout(row, 1);
    outer->addWidget(bar_);

    connect(shell, &router::StatefulNavigationShell::currentIndexChanged, this, &MainWrapperPage::updateSelection);
    // Sets the layout for the current width, and the selection for the current branch, before any
    // resize or index change arrives.
    applyWidth(width());
    updateSelection();
}

void MainWrapperPage::selectDestination(int index) {
    // The flag is true only when the tapped destination is already the current branch, the case
    // that returns that branch to its first page.
    navigationShell->goBranch(index, index == navigationShell->currentIndex());
}

void MainWrapperPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Snack bars stand over the branch's content, not over the rail or the bar.
    if (window() != this) ui::SnackBarHost::of(this)->setContentArea(content_);
}

void MainWrapperPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyWidth(e->size().width());
}

void MainWrapperPage::applyWidth(int width) {
    // A width of exactly 800 counts as narrow, because the rail needs a width strictly above
    // kRailBreakpoint: 801 shows the rail, 800 shows the bar.
    const bool rail = width > kRailBreakpoint;
    rail_->setVisible(rail);
    divider_->setVisible(rail);
    bar_->setVisible(!rail);
    if (QWidget* branches = navigationShell->branchContainer())
        branches->setMaximumWidth(rail ? 1200 : QWIDGETSIZE_MAX);
}

void MainWrapperPage::updateSelection() {
    const int current = navigationShell->currentIndex();
    for (int i = 0; i < 3; ++i) {
        const bool sel = i == current;
        for (QToolButton* b : {railButtons_[i], barButtons_[i]}) {
            // Both vectors hold only the NavigationItems made in the constructor, which is what
            // the static_cast relies on.
            static_cast<ui::NavigationItem*>(b)->setSelected(sel);
            b->setProperty("selected", sel);
        }
    }
}

}  // namespace venkora
