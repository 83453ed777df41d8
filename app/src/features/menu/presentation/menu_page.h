#pragma once

#include "ui/card.h"
// The menu hub (branch 1 of the shell): eleven tiles in four sections; a tap
// pushes the tile's route.

#include "features/menu/menu_entries.h"

#include <QFrame>
#include <QWidget>

namespace venkora {

// The view of one entry: tinted icon square, title over subtitle, arrow.
class MenuListTile : public ui::Card {
    Q_OBJECT
public:
    explicit MenuListTile(const MenuData& data, QWidget* parent = nullptr);

signals:
    void tapped(const QString& route);

private:
    MenuData data_;
};

class MenuPage : public QWidget {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent = nullptr);

private:
    void open(const QString& route);
};

}  // namespace venkora
