/*
 * Builds the menu page: a scroll area holding a width-capped column with one bold header per
 * section, each followed by that section's tiles. Each MenuListTile is a clickable card that emits
 * its entry's route when clicked; MenuPage::open pushes that route on the router found for the
 * page. A zero-delay timer starts the announcement check after construction, once the event loop
 * runs.
 */
#include "features/menu/presentation/menu_page.h"

#include "core/widgets/announcement_dialog.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/scaffold.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Maps each MenuIcon to the name ui::iconPixmap looks up, so Ruler gives "ruler" and Architecture
// gives "construction".
QString iconName(MenuIcon icon) {
    switch (icon) {
        case MenuIcon::SpecialFolder:
            return QStringLiteral("folder");
        case MenuIcon::Groups:
            return QStringLiteral("people");
        case MenuIcon::Inventory:
            return QStringLiteral("inventory");
        case MenuIcon::Calculator:
            return QStringLiteral("calculate");
        case MenuIcon::Category:
            return QStringLiteral("category");
        case MenuIcon::Ruler:
            return QStringLiteral("ruler");
        case MenuIcon::Architecture:
            return QStringLiteral("construction");
        case MenuIcon::OpenBook:
            return QStringLiteral("book");
        case MenuIcon::SupportAgent:
            return QStringLiteral("support_agent");
        case MenuIcon::Settings:
            return QStringLiteral("settings");
        case MenuIcon::Backup:
            return QStringLiteral("backup");
    }
    return QString();
}

}  // namespace

MenuListTile::MenuListTile(const MenuData& data, QWidget* parent) : ui::Card(ui::Card::Elevated, parent), data_(data) {
    // The object name carries the route, as in "menuTile:/master/units", so each tile can be found
    // by name.
    setObjectName(QStringLiteral("menuTile:") + data.route);
    setColor(Qt::white);
    setRadius(12);
    setClickable(true);
    // data_ is the tile's own copy of the entry, so the emitted route does not depend on the
    // caller's MenuData staying alive.
    connect(this, &ui::Card::clicked, this, [this] { emit tapped(data_.route); });
    ui::applySoftShadow(this, 10, 2, 25);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);

    auto* square = new ui::Badge(QString(), this);
    square->setObjectName(QStringLiteral("menuTileIcon"));
    square->setFixedSize(44, 44);
    square->setRadius(10);
    // The square's background is the entry's colour at 12% alpha and its foreground the full
    // colour, matching the tinted glyph drawn below.
    square->setColors(ui::theme::withAlpha(data.colour, 0.12), data.colour);
    // The glyph is rendered at the widget's device pixel ratio so the 24-pixel icon stays sharp on
    // scaled screens.
    square->setPixmap(ui::iconPixmap(iconName(data.icon), 24, data.colour, devicePixelRatioF()));
    row->addWidget(square);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(data.title, this);
    title->setObjectName(QStringLiteral("menuTileTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont tf = ui::theme::font(ui::theme::Type::TitleMedium);
    tf.setBold(true);
    title->setFont(tf);
    ui::theme::setTextColor(title, ui::theme::kOnSurface);
    auto* subtitle = new QLabel(data.subtitle, this);
    subtitle->setObjectName(QStringLiteral("menuTileSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    ui::theme::setTextStyle(subtitle, ui::theme::Type::BodyMedium, ui::theme::kMutedText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    // Stretch factor 1 gives the text column all spare width, which pushes the arrow to the right
    // edge.
    row->addLayout(texts, 1);

    auto* arrow = new QLabel(this);
    arrow->setPixmap(
        ui::iconPixmap(QStringLiteral("chevron_right"), 20, QColor(0x9E, 0x9E, 0x9E), devicePixelRatioF()));
    row->addWidget(arrow);
}

MenuPage::MenuPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenuPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold(QStringLiteral("Menu"), this);
    outer->addWidget(scaffold);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list stands centred and keeps a readable width on wide windows.
    auto* frame = new QWidget;
    auto* centre = new QHBoxLayout(frame);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(frame);
    content->setObjectName(QStringLiteral("menuContent"));
    content->setMaximumWidth(840);
    centre->addWidget(content, 1);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(0);

    // Spacing is 24 between sections, 10 under each header and 10 between tiles, with none before
    // the first section or the first tile of a section.
    bool firstSection = true;
    for (const QString& section : menuSections()) {
        if (!firstSection) col->addSpacing(24);
        firstSection = false;
        auto* header = new QLabel(section, content);
        header->setObjectName(QStringLiteral("menuSection"));
        QFont hf = ui::theme::font(ui::theme::Type::LabelMedium);
        hf.setBold(true);
        hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        header->setFont(hf);
        ui::theme::setTextColor(header, ui::theme::kMutedText);
        col->addWidget(header);
        col->addSpacing(10);
        bool firstTile = true;
        // Each section scans all entries and keeps those with its name, so tiles keep their list
        // order within the section.
        for (const auto& entry : menuEntries()) {
            if (entry.section != section) continue;
            if (!firstTile) col->addSpacing(10);
            firstTile = false;
            auto* tile = new MenuListTile(entry, content);
            // Every tile goes to open, which decides at tap time whether a push may happen.
            connect(tile, &MenuListTile::tapped, this, &MenuPage::open);
            col->addWidget(tile);
        }
    }
    // The trailing stretch keeps the tiles packed at the top when the window is taller than the
    // list.
    col->addStretch(1);
    // Because the scroll area is widget-resizable, frame follows the viewport's width, which lets
    // the centred content shrink with narrow windows.
    scroll->setWidget(frame);
    scaffold->setBody(scroll);

    // The announcement check runs once per page, once the page stands in its
    // window (where the scope is); the page does not wait for it.
    QTimer::singleShot(
        0, this, [this] { state::fireAndForget(checkAnnouncement(QPointer<QWidget>(this)), "announcement check"); });
}

// A tap is ignored when no router is found for the page or the page is not visible.
void MenuPage::open(const QString& route) {
    auto* r = router::Router::of(this);
    if (!r || !isVisible()) return;
    // The push completes when the page above closes; nothing waits for it.
    state::fireAndForget(r->push(route), "menu push");
}

}  // namespace venkora
