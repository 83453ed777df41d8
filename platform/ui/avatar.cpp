/*
 * Paints the avatar on demand: a disc in disc_, then the first one present of image, letter and
 * icon. Each setter stores its value and schedules a repaint.
 */
#include "ui/avatar.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui {

Avatar::Avatar(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter), iconColor_(theme::kPrimary), disc_(theme::kPrimaryContainer) {
    setFixedSize(diameter, diameter);
}

void Avatar::setImage(const QImage& image) {
    image_ = image;
    update();
}

void Avatar::setIcon(const QString& name, const QColor& color) {
    icon_ = name;
    iconColor_ = color;
    update();
}

void Avatar::setLetter(const QString& letter, const QColor& color) {
    letter_ = letter;
    letterColor_ = color.isValid() ? color : theme::kOnPrimaryContainer;
    // The letter doubles as the accessible name, which is empty when the letter is cleared.
    setAccessibleName(letter);
    update();
}

void Avatar::setDiscColor(const QColor& color) {
    disc_ = color;
    update();
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, diameter_, diameter_);
    QPainterPath circle;
    circle.addEllipse(r);
    p.fillPath(circle, disc_);
    if (!image_.isNull()) {
        p.setClipPath(circle);
        // Cover the circle, cropping the longer side.
        const QSizeF scaled = QSizeF(image_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        // For a 200×100 image in a 48 px disc, scaled is 96×48 and target starts at x = −24, so 24
        // px are cropped on each side.
        const QRectF target(r.center().x() - scaled.width() / 2, r.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, image_);
        return;
    }
    if (!letter_.isEmpty()) {
        QFont f = theme::font(theme::Type::TitleMedium);
        // The size is 42% of the diameter, at least 10 px: 48 gives 20, and 20 gives 8, which is
        // raised to 10.
        f.setPixelSize(std::max(10, int(diameter_ * 0.42)));
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(letterColor_);
        p.drawText(r, Qt::AlignCenter, letter_);
        return;
    }
    if (icon_.isEmpty()) return;
    // The icon is half the diameter and centred: 48 gives a 24 px icon at offset 12.
    const int size = diameter_ / 2;
    const QPixmap pm = iconPixmap(icon_, size, iconColor_, devicePixelRatioF());
    p.drawPixmap(QRectF((diameter_ - size) / 2.0, (diameter_ - size) / 2.0, size, size), pm, QRectF(pm.rect()));
}

}  // namespace ui
