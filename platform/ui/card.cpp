#include "ui/card.h"

#include <QColor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>

namespace ui {

QGraphicsDropShadowEffect* applySoftShadow(QWidget* widget, qreal blur, qreal dy, int alpha) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, dy);
    shadow->setColor(QColor(0, 0, 0, alpha));
    widget->setGraphicsEffect(shadow);
    return shadow;
}

QFrame* whiteCard(const QString& objectName, QWidget* parent, int radius) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#%1{background:white;border-radius:%2px;}").arg(objectName).arg(radius));
    applySoftShadow(card, 12, 2, 20);
    return card;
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
