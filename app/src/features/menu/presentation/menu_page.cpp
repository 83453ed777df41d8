#include "features/menu/presentation/menu_page.h"

#include "core/widgets/announcement_dialog.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/icons.h"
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

QString iconName(MenuIcon icon) {
    switch (icon) {
    case MenuIcon::SpecialFolder: return QStringLiteral("folder");
    case MenuIcon::Groups: return QStringLiteral("people");
    case MenuIcon::Inventory: return QStringLiteral("inventory");
    case MenuIcon::Calculator: return QStringLiteral("calculate");
    case MenuIcon::Category: return QStringLiteral("category");
    case MenuIcon::Ruler: return QStringLiteral("list");
    case MenuIcon::Architecture: return QStringLiteral("construction");
    case MenuIcon::OpenBook: return QStringLiteral("template");
    case MenuIcon::SupportAgent: return QStringLiteral("chat");
    case MenuIcon::Settings: return QStringLiteral("settings");
    case MenuIcon::Backup: return QStringLiteral("cloud");
    }
    return QString();
}

}  // namespace

MenuListTile::MenuListTile(const MenuData& data, QWidget* parent) : QFrame(parent), data_(data) {
    setObjectName(QStringLiteral("menuTile:") + data.route);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("venkora--MenuListTile{background:white;border-radius:12px;}"
                                 "venkora--MenuListTile:focus{border:1px solid #80CBC4;}"));
    ui::applySoftShadow(this, 10, 2, 25);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);

    auto* square = new QLabel(this);
    square->setObjectName(QStringLiteral("menuTileIcon"));
    square->setFixedSize(44, 44);
    square->setAlignment(Qt::AlignCenter);
    QColor tint = data.colour;
    tint.setAlphaF(0.12);
    square->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;").arg(tint.name(QColor::HexArgb)));
    square->setPixmap(ui::iconPixmap(iconName(data.icon), 24, data.colour, devicePixelRatioF()));
    row->addWidget(square);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(data.title, this);
    title->setObjectName(QStringLiteral("menuTileTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.1);
    title->setFont(tf);
    auto* subtitle = new QLabel(data.subtitle, this);
    subtitle->setObjectName(QStringLiteral("menuTileSubtitle"));
    QFont sf = subtitle->font();
    sf.setPointSizeF(sf.pointSizeF() * 0.9);
    subtitle->setFont(sf);
    subtitle->setStyleSheet(QStringLiteral("color:#757575;"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    auto* arrow = new QLabel(this);
    arrow->setPixmap(ui::iconPixmap(QStringLiteral("chevron_right"), 20, QColor(0x9E, 0x9E, 0x9E), devicePixelRatioF()));
    row->addWidget(arrow);
}

void MenuListTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped(data_.route);
    QFrame::mouseReleaseEvent(e);
}

void MenuListTile::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit tapped(data_.route);
        return;
    }
    QFrame::keyPressEvent(e);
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
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(0);

    bool firstSection = true;
    for (const QString& section : menuSections()) {
        if (!firstSection) col->addSpacing(24);
        firstSection = false;
        auto* header = new QLabel(section, content);
        header->setObjectName(QStringLiteral("menuSection"));
        QFont hf = header->font();
        hf.setBold(true);
        hf.setPointSizeF(hf.pointSizeF() * 0.85);
        hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        header->setFont(hf);
        header->setStyleSheet(QStringLiteral("color:#9E9E9E;"));
        col->addWidget(header);
        col->addSpacing(10);
        bool firstTile = true;
        for (const auto& entry : menuEntries()) {
            if (entry.section != section) continue;
            if (!firstTile) col->addSpacing(10);
            firstTile = false;
            auto* tile = new MenuListTile(entry, content);
            connect(tile, &MenuListTile::tapped, this, &MenuPage::open);
            col->addWidget(tile);
        }
    }
    col->addStretch(1);
    scroll->setWidget(content);
    scaffold->setBody(scroll);

    // The announcement check runs once per page, once the page stands in its
    // window (where the scope is); the page does not wait for it.
    QTimer::singleShot(0, this, [this] { state::fireAndForget(checkAnnouncement(QPointer<QWidget>(this)), "announcement check"); });
}

QList<MenuListTile*> MenuPage::tiles() const { return findChildren<MenuListTile*>(); }

void MenuPage::open(const QString& route) {
    auto* r = router::Router::of(this);
    if (!r || !isVisible()) return;
    // The push completes when the page above closes; nothing waits for it.
    state::fireAndForget(r->push(route), "menu push");
}

}  // namespace venkora
