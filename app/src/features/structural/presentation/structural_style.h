#pragma once

// Look shared by the calculator pages and the tools page: colours, icons and
// the titled page frame.

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace venkora::structural_style {

inline constexpr const char* kAccent = "#1565c0";

QColor accentColor();

// The icon of `name` drawn in `color`.
QIcon icon(const QString& name, const QColor& color);

// A page with a title bar (back arrow, bold centred title), an optional bar
// under the title (a tab bar) and the content below.
QWidget* titledPage(const QString& title, QWidget* content, QWidget* underTitle, QWidget* parent);

}  // namespace venkora::structural_style
