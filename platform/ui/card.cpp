/*
 * Paints a rounded surface that groups one subject, and the small painted helpers shown beside it.
 * A Card takes its fill from a gradient, a set colour or its kind, in that order, and may draw a
 * border, hover and pressed layers and a focus ring over it. When clickable, the mouse and key
 * handlers drive pressed_ and clicked(). The shadow comes either from a QGraphicsDropShadowEffect
 * or, after setPaintedShadow(true), from paintSoftShadow inside the card's own rectangle.
 * whiteCard and whiteListCard build the preset white cards; Divider, Surface and GradientBand fill
 * their whole rectangle.
 */
#include "ui/card.h"

#include "ui/accessible.h"
#include "ui/theme.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

namespace ui {

using namespace theme;

Card::Card(Kind kind, QWidget* parent) : QFrame(parent), kind_(kind) {
    installAccessibleWidgets();
    setAttribute(Qt::WA_Hover);
    // Only Elevated cards get a shadow effect here; Filled and Outlined cards have none unless one
    // is set later.
    if (kind == Elevated) applySoftShadow(this, 12, 2, 28);
}

void Card::setColor(const QColor& color) {
    color_ = color;
    update();
}

QColor Card::color() const {
    // A colour set with setColor wins over the kind's role. The return after the switch covers a
    // kind_ value outside the three enumerators.
    if (color_.isValid()) return color_;
    switch (kind_) {
        case Elevated:
            return kSurfaceContainerLow;
        case Filled:
            return kSurfaceContainerHighest;
        case Outlined:
            return kSurface;
    }
    return kSurface;
}

void Card::setGradient(const QColor& from, const QColor& to) {
    gradientFrom_ = from;
    gradientTo_ = to;
    update();
}

void Card::setBorderColor(const QColor& color) {
    border_ = color;
    update();
}

void Card::setRadius(int radius) {
    radius_ = radius;
    update();
}

void Card::setClickable(bool clickable) {
    clickable_ = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void Card::setPaintedShadow(bool painted) {
    paintedShadow_ = painted;
    // Turning painting off puts the effect shadow back, for Elevated cards only. Passing nullptr
    // makes Qt delete the effect the card had.
    setGraphicsEffect(painted ? nullptr : (kind_ == Elevated ? applySoftShadow(this, 12, 2, 28) : nullptr));
    update();
}

void paintSoftShadow(QPainter& p, const QRectF& shape, qreal radius) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(shape.translated(0, 2.5), radius, radius);
    p.setBrush(QColor(0, 0, 0, 14));
    p.drawRoundedRect(shape.translated(0, 1), radius, radius);
    p.restore();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid QColor means no border, so only Outlined cards or an explicit setBorderColor draw
    // a line.
    const QColor line = border_.isValid() ? border_ : (kind_ == Outlined ? kOutlineVariant : QColor());
    // Insetting by half a pixel puts the 1 px pen on whole pixels.
    QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (paintedShadow_) {
        // Makes room for the shadow copies that paintSoftShadow draws up to 2.5 px lower. On a
        // card 100 px high the shape ends at 96.5, and its lowest copy ends at 99.0, still inside
        // the widget.
        shape.adjust(0.5, 0, -0.5, -kPaintedShadowDepth);
        paintSoftShadow(p, shape, radius_);
    }
    p.setPen(line.isValid() ? QPen(line, 1) : Qt::NoPen);
    if (hasGradient()) {
        QLinearGradient fill(shape.topLeft(), shape.bottomRight());
        fill.setColorAt(0, gradientFrom_);
        fill.setColorAt(1, gradientTo_);
        p.setBrush(fill);
    } else {
        p.setBrush(color());
    }
    p.drawRoundedRect(shape, radius_, radius_);
    // Hover, pressed and focus-ring layers appear only on a clickable, enabled card. The pressed
    // layer takes precedence over hover.
    if (clickable_ && isEnabled()) {
        const qreal layer = pressed_ ? kPressedOpacity : (underMouse() ? kHoverOpacity : 0);
        if (layer > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(kOnSurface, layer));
            p.drawRoundedRect(shape, radius_, radius_);
        }
        if (hasFocus() && focusRing_) {
            p.setPen(QPen(hasGradient() ? kOnPrimary : kPrimary, kFocusRingWidth));
            p.setBrush(Qt::NoBrush);
            // The ring is inset by 1 px with a radius 1 px smaller, so it follows the card's
            // outline inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_ - 1, radius_ - 1);
        }
    }
}

void Card::mousePressEvent(QMouseEvent* e) {
    if (clickable_ && e->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

void Card::mouseReleaseEvent(QMouseEvent* e) {
    if (clickable_ && pressed_ && e->button() == Qt::LeftButton) {
        pressed_ = false;
        update();
        // A press followed by a release outside the card clears the pressed layer without emitting
        // clicked().
        if (rect().contains(e->position().toPoint())) emit clicked();
        e->accept();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Card::keyPressEvent(QKeyEvent* e) {
    if (clickable_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        emit clicked();
        e->accept();
        return;
    }
    QFrame::keyPressEvent(e);
}

void Card::focusInEvent(QFocusEvent* e) {
    // The ring shows only when theme::keyboardFocus accepts the focus reason.
    focusRing_ = theme::keyboardFocus(e->reason());
    QFrame::focusInEvent(e);
}

void Card::enterEvent(QEnterEvent* e) {
    update();
    QFrame::enterEvent(e);
}

void Card::leaveEvent(QEvent* e) {
    // Leaving clears pressed_, so a later release falls through to QFrame and emits nothing.
    pressed_ = false;
    update();
    QFrame::leaveEvent(e);
}

QGraphicsDropShadowEffect* applySoftShadow(QWidget* widget, qreal blur, qreal dy, int alpha) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, dy);
    shadow->setColor(QColor(0, 0, 0, alpha));
    widget->setGraphicsEffect(shadow);
    return shadow;
}

Card* whiteListCard(const QString& objectName, QWidget* parent, int radius) {
    // whiteCard gives the card an effect shadow, which setPaintedShadow(true) then removes, so
    // list cards carry only the painted shadow.
    Card* card = whiteCard(objectName, parent, radius);
    card->setPaintedShadow(true);
    return card;
}

Card* whiteCard(const QString& objectName, QWidget* parent, int radius) {
    auto* card = new Card(Card::Elevated, parent);
    card->setObjectName(objectName);
    card->setColor(Qt::white);
    card->setRadius(radius);
    // This replaces the constructor's alpha-28 effect with a lighter alpha-20 one.
    applySoftShadow(card, 12, 2, 20);
    return card;
}

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QFrame(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kOutlineVariant);
}

Surface::Surface(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {}

void Surface::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_);
}

GradientBand::GradientBand(const QColor& from, const QColor& to, QWidget* parent)
    : QWidget(parent), from_(from), to_(to) {}

void GradientBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, from_);
    g.setColorAt(1, to_);
    p.fillRect(rect(), g);
}

}  // namespace ui
