#include "core/presentation/main_wrapper_page.h"

#include "ui/icons.h"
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
const Destination kDestinations[] = {
    {"dashboard", "Dashboard", "Dashboard"},
    {"grid", "Menu", "Menu"},
    {"building", "Perusahaan", "Info"},
};

QToolButton* destinationButton(const QString& label, const QString& objectName, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(label);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(72, 56);
    return b;
}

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

    rail_ = new QWidget(this);
    rail_->setObjectName(QStringLiteral("navigationRail"));
    auto* railLayout = new QVBoxLayout(rail_);
    railLayout->setContentsMargins(8, 16, 8, 16);
    railLayout->setSpacing(12);
    divider_ = new QWidget(this);
    divider_->setObjectName(QStringLiteral("railDivider"));
    divider_->setFixedWidth(1);
    divider_->setAttribute(Qt::WA_StyledBackground);
    divider_->setStyleSheet(QStringLiteral("background:%1;").arg(ui::theme::kOutlineVariant.name()));

    content_ = new QWidget(this);
    auto* contentLayout = new QHBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addStretch(0);
    contentLayout->addWidget(shell->branchContainer(), 1);
    contentLayout->addStretch(0);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("bottomNavigationBar"));
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setStyleSheet(QStringLiteral("#bottomNavigationBar{background:%1;}").arg(ui::theme::kSurfaceContainer.name()));
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(8, 6, 8, 6);

    for (int i = 0; i < 3; ++i) {
        auto* r = destinationButton(QString::fromLatin1(kDestinations[i].railLabel), QStringLiteral("rail_%1").arg(i), rail_);
        auto* b = destinationButton(QString::fromLatin1(kDestinations[i].barLabel), QStringLiteral("bar_%1").arg(i), bar_);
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
    applyWidth(width());
    updateSelection();
}

void MainWrapperPage::selectDestination(int index) {
    navigationShell->goBranch(index, index == navigationShell->currentIndex());
}

void MainWrapperPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyWidth(e->size().width());
}

void MainWrapperPage::applyWidth(int width) {
    const bool rail = width > kRailBreakpoint;
    railShown_ = rail;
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
        const QString iconName = QString::fromLatin1(kDestinations[i].icon) + (sel ? QStringLiteral("_filled") : QString());
        const QColor color = sel ? ui::theme::kDarkTeal : ui::theme::kOnSurfaceVariant;
        for (QToolButton* b : {railButtons_[i], barButtons_[i]}) {
            b->setIcon(ui::icon(iconName, color));
            b->setChecked(sel);
            QFont f = b->font();
            f.setBold(sel);
            b->setFont(f);
            b->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;}").arg(color.name()));
            b->setProperty("selected", sel);
        }
    }
}

}  // namespace venkora
