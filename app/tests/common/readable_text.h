#pragma once
// Grey text that a user can read: every visible label of a window whose text
// is a neutral grey, measured against what the window paints behind it.

#include "ui/theme.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace venkora::testing {

// The labels of `window` in a neutral grey that reads under 4.5:1 against
// the pixel behind the label's top-left corner, as "name "text": ratio".
// Call it with no dialog open (the scrim darkens what is behind).
inline QStringList unreadableGreyTexts(QWidget* window) {
    const QImage shot = window->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    QStringList out;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->visibleRegion().contains(QPoint(1, 1))) continue;
        const QColor text = label->palette().color(QPalette::WindowText);
        if (text.red() != text.green() || text.green() != text.blue() || text.alpha() != 255) continue;
        const QPoint corner = label->mapTo(window, QPoint(1, 1)) * dpr;
        if (!shot.rect().contains(corner)) continue;
        const QColor behind = shot.pixelColor(corner);
        const qreal ratio = ui::theme::contrastRatio(text, behind);
        if (ratio < 4.5)
            out << QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
                       .arg(label->objectName(), label->text().left(40), text.name(), behind.name())
                       .arg(ratio, 0, 'f', 2);
    }
    return out;
}

}  // namespace venkora::testing
