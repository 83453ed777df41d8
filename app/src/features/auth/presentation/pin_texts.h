#pragma once
// What the two PIN pages share besides the keypad: the white page, the title
// and the grey line under it.

#include <QColor>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace venkora::pin {

inline const QColor kDarkTeal{0x00, 0x4D, 0x40};

// Lays `page` out on a white surface; the returned column holds its content.
QVBoxLayout* whitePage(QWidget* page);
QLabel* title(const QString& text, QWidget* parent);
QLabel* subtitle(const QString& text, QWidget* parent);

}  // namespace venkora::pin
