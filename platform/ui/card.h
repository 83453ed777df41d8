#pragma once
// Cards: rounded surfaces that group one subject.
//
//   auto* card = new ui::Card(ui::Card::Outlined);     // or Elevated, Filled
//   auto* v = new QVBoxLayout(card);                    // lay the content out on it
//   card->setClickable(true);                           // hover layer, focus ring, clicked()
//   connect(card, &ui::Card::clicked, ...);
//
// Elevated cards lie on the lowest surface container with a soft shadow,
// filled ones on the highest container, outlined ones on the surface with an
// outline-variant border. A colour a Part gives (white, a tint) goes in with
// setColor(); setRadius() changes the 12 px corners. setGradient() fills the
// card with a linear gradient from its top-left to its bottom-right corner
// instead (a coloured tile); its focus ring is then drawn in on-primary.
//
// whiteCard() is the white elevated card of the content pages; GradientBand
// the gradient behind a collapsing header.

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QPainter;
class QRectF;

namespace ui {

class Card : public QFrame {
    Q_OBJECT
public:
    enum Kind { Elevated, Filled, Outlined };

    explicit Card(Kind kind = Elevated, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setColor(const QColor& color);
    QColor color() const;
    // A gradient from `from` (top-left) to `to` (bottom-right) in place of the colour.
    void setGradient(const QColor& from, const QColor& to);
    bool hasGradient() const { return gradientFrom_.isValid() && gradientTo_.isValid(); }
    void setBorderColor(const QColor& color);
    void setRadius(int radius);
    int radius() const { return radius_; }
    // A clickable card takes the focus, shows a state layer and emits
    // clicked() on a click, Enter or Space.
    // To a screen reader it is a button named after its first text (its
    // title), unless given an accessible name.
    void setClickable(bool clickable);
    bool isClickable() const { return clickable_; }
    // The card paints its soft shadow itself, in the bottom kPaintedShadowDepth px of its
    // own rectangle, in place of a shadow effect (which renders the whole card anew on
    // every paint: too dear for a column of thousands of cards).
    void setPaintedShadow(bool painted);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Kind kind_;
    QColor color_;
    QColor border_;
    QColor gradientFrom_;
    QColor gradientTo_;
    int radius_ = 12;
    bool clickable_ = false;
    bool pressed_ = false;
    bool focusRing_ = false;
    bool paintedShadow_ = false;
};

// Room below a card's shape that its painted shadow takes.
constexpr int kPaintedShadowDepth = 3;
// Paints the soft shadow of a card of this shape and radius: the shape a little lower,
// twice, faintly (within kPaintedShadowDepth px below it).
void paintSoftShadow(QPainter& p, const QRectF& shape, qreal radius);

// A hairline in outline-variant between groups of content: horizontal
// (1 px high, full width) or vertical (1 px wide, full height).
class Divider : public QFrame {
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A plain surface filled with one colour (behind a navigation rail or bar,
// a band of a page); no corners, no shadow.
class Surface : public QWidget {
public:
    explicit Surface(const QColor& color, QWidget* parent = nullptr);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// Gives `widget` a soft black shadow `dy` px below it, blurred over `blur` px,
// with `alpha` (0..255) as its opacity. Replaces any earlier graphics effect.
QGraphicsDropShadowEffect* applySoftShadow(QWidget* widget, qreal blur, qreal dy, int alpha);

// A white elevated card named `objectName` with corners of `radius` px and
// the shadow of content cards (12 px blur, 2 px down, alpha 20).
Card* whiteCard(const QString& objectName, QWidget* parent = nullptr, int radius = 16);
// The same white card for a column of thousands: its shadow painted (setPaintedShadow).
Card* whiteListCard(const QString& objectName, QWidget* parent = nullptr, int radius = 16);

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
