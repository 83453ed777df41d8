#pragma once
// Cards: raised white surfaces with rounded corners, lifted off the page by a
// soft drop shadow.

#include <QColor>
#include <QString>
#include <QWidget>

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

// A surface filled with a linear gradient from its top-left corner (`from`)
// to its bottom-right corner (`to`), as behind a page's collapsing header.
class GradientBand : public QWidget {
public:
    GradientBand(const QColor& from, const QColor& to, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_;
    QColor to_;
};

}  // namespace ui
