#pragma once
// The application's icon set: simple 24 × 24 vector drawings of our own,
// rendered in any colour. Names ending in "_filled" are the solid variants
// used for selected navigation destinations.
//
//   button->setIcon(ui::icon("add"));
//   ui::icon("dashboard_filled", ui::theme::kDarkTeal)

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ui {

// The icon, or a null QIcon for an unknown name.
QIcon icon(const QString& name, const QColor& color = QColor(0x3F, 0x49, 0x47));
QPixmap iconPixmap(const QString& name, int size, const QColor& color = QColor(0x3F, 0x49, 0x47),
                   qreal devicePixelRatio = 1.0);
// Every known name.
QStringList iconNames();
// The SVG text of an icon in the given colour (empty for an unknown name).
QByteArray iconSvg(const QString& name, const QColor& color);

}  // namespace ui
