/*
 * Paints a checkable chip and a text badge in theme colours. Chip draws an outline when off or a
 * filled container when on, then a hover or press layer, a keyboard focus ring, an optional
 * leading icon and its text. While checked, the check icon takes the place of any set icon, and
 * the size hint reserves room for the icon whenever one will show. Badge is a QLabel that paints
 * its own rounded background and then either a centred pixmap or its centred text, with colours
 * and radius changeable after construction.
 */
#include "ui/chip.h"

#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

using namespace theme;

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The font is set on the widget itself, so sizeHint and paintEvent measure the same font.
    setFont(theme::font(Type::LabelLarge));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Chip::setIconName(const QString& name) {
    iconName_ = name;
    // An icon changes the leading room in sizeHint, so the layout is asked to measure the chip
    // again.
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const {
    const QFontMetrics fm(font());
    const bool leading = isChecked() || !iconName_.isEmpty();
    // With a leading icon the width is 8 padding + 18 icon + 8 gap + text + 16. Without one it is
    // 16 + text + 16. For 40 px of text that gives 90 or 72 px, always 32 px high.
    return {fm.horizontalAdvance(text()) + (leading ? 8 + 18 + 8 : 16) + 16, 32};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // The half-pixel inset puts the 1 px outline on whole pixels.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor content = on ? kOnSecondaryContainer : kOnSurfaceVariant;
    if (!isEnabled()) content = withAlpha(kOnSurface, kDisabledContentOpacity);
    // Only the unchecked chip gets an outline; the checked one is a fill with no pen.
    p.setPen(on ? Qt::NoPen : QPen(isEnabled() ? kOutline : withAlpha(kOnSurface, kDisabledContainerOpacity), 1));
    p.setBrush(on ? (isEnabled() ? kSecondaryContainer : withAlpha(kOnSurface, kDisabledContainerOpacity))
                  : QColor(Qt::transparent));
    p.drawRoundedRect(shape, kShapeSmall, kShapeSmall);
    if (isEnabled()) {
        // Pressed takes precedence over hover, and zero means no layer is drawn.
        const qreal layer = isDown() ? kPressedOpacity : (underMouse() ? kHoverOpacity : 0);
        if (layer > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(content, layer));
            p.drawRoundedRect(shape, kShapeSmall, kShapeSmall);
        }
    }
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The ring is drawn 1 px inside the chip's edge, with the chip's corner radius.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kShapeSmall, kShapeSmall);
    }
    qreal x = 16;
    // While checked, the check icon replaces any icon set with setIconName.
    const QString leading = on ? QStringLiteral("check") : iconName_;
    if (!leading.isEmpty()) {
        x = 8;
        p.drawPixmap(QPointF(x, (height() - 18) / 2.0),
                     iconPixmap(leading, 18, on ? kOnSecondaryContainer : kPrimary, devicePixelRatioF()));
        // After an icon the text starts at 8 + 18 + 8 = 34 px, otherwise at 16, matching the room
        // sizeHint reserved.
        x += 18 + 8;
    }
    p.setPen(content);
    p.setFont(font());
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void Chip::keyPressEvent(QKeyEvent* e) {
    // When clickOnEnter reports it took the key, the base class does not see it.
    if (!clickOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

void Chip::focusInEvent(QFocusEvent* e) {
    focusRing_ = theme::keyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

void Chip::enterEvent(QEnterEvent* e) {
    // A repaint on enter and on leave makes the hover layer, read from underMouse(), appear and
    // go.
    update();
    QAbstractButton::enterEvent(e);
}

void Chip::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

Badge::Badge(const QString& text, QWidget* parent)
    : QLabel(text, parent), background_(kSecondaryContainer), foreground_(kOnSecondaryContainer) {
    setTextFormat(Qt::PlainText);
    setFont(theme::font(Type::LabelMedium));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::setColors(const QColor& background, const QColor& foreground) {
    background_ = background;
    foreground_ = foreground;
    update();
}

void Badge::setRadius(int radius) {
    radius_ = radius;
    update();
}

QSize Badge::sizeHint() const {
    const QFontMetrics fm(font());
    // The width is 10 px each side of the text but at least 24, so a one-digit count stays a round
    // pill. The height is 4 px above and 4 px below one line.
    return {std::max(fm.horizontalAdvance(text()) + 20, 24), fm.height() + 8};
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    // A negative radius, the default -1, means half the height, which gives a pill.
    const qreal r = radius_ >= 0 ? radius_ : height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    const QPixmap pm = pixmap();
    if (!pm.isNull()) {
        // The device-independent size centres a high-DPI pixmap by its logical size.
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
        // When a pixmap is set, the text is not drawn.
        return;
    }
    p.setPen(foreground_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace ui
