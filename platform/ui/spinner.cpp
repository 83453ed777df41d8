/*
 * Draws the busy arc at a fixed square size, turning 8 degrees every 16 ms; showEvent starts the
 * timer and hideEvent stops it, so it turns only while shown.
 */
#include "ui/spinner.h"

#include "ui/button.h"
#include "ui/theme.h"

#include <QPainter>

namespace ui {

Spinner::Spinner(int size, const QColor& color, QWidget* parent)
    : QWidget(parent), size_(size), color_(color.isValid() ? color : theme::kPrimary) {
    setFixedSize(size_, size_);
    // Clicks pass through to the row or card beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps at 360: 352 + 8 gives 0.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void Spinner::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSpinner(p, QRectF(rect()), color_, angle_);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace ui
