#pragma once
// The application's icon set: 24 × 24 outlined SVG drawings of our own,
// rendered in any colour. The application provides the files as the Qt
// resources ":/icons/<name>.svg" (app/assets/icons); each draws with
// `currentColor`, which is replaced by the requested colour. Names ending in
// "_filled" are the solid variants used for selected destinations.
//
//   button->setIconName(QStringLiteral("add"));               // ui::Button
//   label->setPixmap(ui::iconPixmap(QStringLiteral("info"), 20, ui::theme::kOnSurfaceVariant));
//   ui::icon(QStringLiteral("dashboard_filled"), ui::theme::kDarkTeal)
//
// An unknown name gives a null icon (an empty pixmap) and a warning
// "unknown icon" on the debug output; no icon is ever drawn from a font.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ui {

// The icon, or a null QIcon for an unknown name.
QIcon icon(const QString& name, const QColor& color = QColor(0x3F, 0x49, 0x47));
// `size` logical pixels square, drawn at `devicePixelRatio` (pass the
// widget's devicePixelRatioF()); without one, at the application's ratio, so
// that it is sharp at any scale.
QPixmap iconPixmap(const QString& name, int size, const QColor& color = QColor(0x3F, 0x49, 0x47),
                   qreal devicePixelRatio = 0);
bool hasIcon(const QString& name);
// Every known name.
QStringList iconNames();
// The SVG text of an icon in the given colour (empty for an unknown name).
QByteArray iconSvg(const QString& name, const QColor& color);

}  // namespace ui
