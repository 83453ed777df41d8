#pragma once
// Cards: raised white surfaces with rounded corners, lifted off the page by a
// soft drop shadow.

#include <QString>

class QFrame;
class QGraphicsDropShadowEffect;
class QWidget;

namespace ui {

// Gives `widget` a soft black shadow `dy` px below it, blurred over `blur` px,
// with `alpha` (0..255) as its opacity. Replaces any earlier graphics effect.
QGraphicsDropShadowEffect* applySoftShadow(QWidget* widget, qreal blur, qreal dy, int alpha);

// A white frame named `objectName` with corners of `radius` px and the shadow
// of content cards (12 px blur, 2 px down, alpha 20). The style sheet selects
// the frame by its name, so children keep their own look.
QFrame* whiteCard(const QString& objectName, QWidget* parent = nullptr, int radius = 16);

}  // namespace ui
