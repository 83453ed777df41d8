/*
 * Draws the library's buttons with theme colours rather than the style. Button, a QPushButton,
 * comes in several kinds with an optional leading icon, image or busy spinner. IconButton is a
 * fixed 40 px circle holding one icon. Both paint the container, then a hover or press layer, then
 * a focus ring, then the content. They show the ring only when focus arrived for a reason
 * theme::keyboardFocus accepts. While busy, a timer turns the spinner and Button refuses input.
 */
#include "ui/button.h"

#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

using namespace theme;

namespace {
// The square of the leading icon, image or spinner; an 8 px gap follows it before the text.
constexpr int kIconSize = 18;

bool ringFor(Qt::FocusReason reason) { return theme::keyboardFocus(reason); }
}  // namespace

void paintSpinner(QPainter& p, const QRectF& rect, const QColor& color, int angle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. The 270° arc starts at −angle, so as spin_
    // grows the gap travels clockwise. The 1.5 px inset keeps the 2.2 px pen inside rect.
    p.drawArc(rect.adjusted(1.5, 1.5, -1.5, -1.5), -angle * 16, 270 * 16);
    p.restore();
}

Button::Button(const QString& text, Kind kind, QWidget* parent) : QPushButton(text, parent), kind_(kind) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(true);  // a focused button answers Enter as well as Space
    setFont(theme::font(Type::LabelLarge));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Ticks of 16 ms at 8° each turn the spinner once in 45 ticks, about 0.72 s.
    spinner_.setInterval(16);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        spin_ = (spin_ + 8) % 360;
        update();
    });
}

void Button::setKind(Kind kind) {
    kind_ = kind;
    update();
}

void Button::setIconName(const QString& name) {
    iconName_ = name;
    updateGeometry();
    update();
}

void Button::setLeadingImage(const QPixmap& image) {
    leadingImage_ = image;
    updateGeometry();
    update();
}

void Button::setBusy(bool busy) {
    // Setting the same state again neither restarts the timer nor triggers a relayout.
    if (busy_ == busy) return;
    busy_ = busy;
    if (busy)
        spinner_.start();
    else
        spinner_.stop();
    setCursor(busy ? Qt::BusyCursor : Qt::PointingHandCursor);
    // The busy spinner takes the leading slot, which can widen sizeHint().
    updateGeometry();
    update();
}

void Button::setColors(const QColor& container, const QColor& content) {
    customContainer_ = container;
    customContent_ = content;
    update();
}

QSize Button::sizeHint() const {
    const QFontMetrics fm(font());
    const bool leading = !iconName_.isEmpty() || !leadingImage_.isNull() || busy_;
    const int pad = kind_ == Text ? 12 : 24;
    // For 60 px of text, Filled gives 60 + 48 = 108, plus 18 with a leading item (its 8 px gap
    // comes out of the padding), so 126. Text gives 84, plus 26, so 110. The width is never below
    // 64.
    int w = fm.horizontalAdvance(text()) + 2 * pad;
    if (leading) w += kIconSize + 8 - (kind_ == Text ? 0 : 8);
    return {std::max(w, 64), kButtonHeight};
}

// Layouts may not squeeze the button below its full text and icon.
QSize Button::minimumSizeHint() const { return sizeHint(); }

QColor Button::containerColor() const {
    // A custom container still fades when disabled; without one, disabled Text and Outlined stay
    // transparent.
    if (customContainer_.isValid())
        return isEnabled() ? customContainer_ : withAlpha(kOnSurface, kDisabledContainerOpacity);
    if (!isEnabled() && kind_ != Text && kind_ != Outlined) return withAlpha(kOnSurface, kDisabledContainerOpacity);
    switch (kind_) {
        case Filled:
            return kPrimary;
        case Tonal:
            return kSecondaryContainer;
        case Elevated:
            return kSurfaceContainerLow;
        case Outlined:
        case Text:
            return Qt::transparent;
    }
    return Qt::transparent;
}

QColor Button::contentColor() const {
    // Disabled takes precedence over a custom content colour.
    if (!isEnabled()) return withAlpha(kOnSurface, kDisabledContentOpacity);
    if (customContent_.isValid()) return customContent_;
    switch (kind_) {
        case Filled:
            return kOnPrimary;
        case Tonal:
            return kOnSecondaryContainer;
        case Elevated:
        case Outlined:
        case Text:
            return kPrimary;
    }
    return kPrimary;
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so a 1 px outline falls on whole pixels; a radius of half the height
    // makes a pill.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = shape.height() / 2;
    const QColor content = contentColor();
    if (kind_ == Elevated && isEnabled()) {
        p.setPen(Qt::NoPen);
        // Elevated gets a faint shadow: the same pill one pixel lower, painted under the
        // container.
        p.setBrush(withAlpha(kShadow, 0.18));
        p.drawRoundedRect(shape.translated(0, 1), radius, radius);
    }
    p.setPen(kind_ == Outlined ? QPen(isEnabled() ? kOutline : withAlpha(kOnSurface, kDisabledContainerOpacity), 1)
                               : Qt::NoPen);
    p.setBrush(containerColor());
    p.drawRoundedRect(shape, radius, radius);
    // State layer: hover and press.
    if (isEnabled() && !busy_) {
        qreal layer = 0;
        // Press takes precedence over hover; nothing is overlaid while disabled or busy.
        if (isDown())
            layer = kPressedOpacity;
        else if (underMouse())
            layer = kHoverOpacity;
        if (layer > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(content, layer));
            p.drawRoundedRect(shape, radius, radius);
        }
    }
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kind_ == Filled ? kOnPrimaryContainer : kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        // On a Filled button, a second 1 px on-primary line is drawn inside the ring.
        if (kind_ == Filled) {
            p.setPen(QPen(kOnPrimary, 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), radius - 2.5, radius - 2.5);
        }
    }

    const QFontMetrics fm(font());
    const bool leading = !iconName_.isEmpty() || !leadingImage_.isNull() || busy_;
    const int textW = fm.horizontalAdvance(text());
    const int total = textW + (leading ? kIconSize + 8 : 0);
    // Icon and text are centred as one group: a width of 126, 60 px of text and a leading item
    // give total 86 and x = 20.
    qreal x = (width() - total) / 2.0;
    const qreal iconY = (height() - kIconSize) / 2.0;
    // While busy, the spinner replaces any image or icon.
    if (busy_) {
        paintSpinner(p, QRectF(x, iconY, kIconSize, kIconSize), content, spin_);
        x += kIconSize + 8;
    } else if (!leadingImage_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(x, iconY, kIconSize, kIconSize), leadingImage_, QRectF(leadingImage_.rect()));
        x += kIconSize + 8;
    } else if (leading) {
        p.drawPixmap(QPointF(x, iconY), iconPixmap(iconName_, kIconSize, content, devicePixelRatioF()));
        x += kIconSize + 8;
    }
    p.setPen(content);
    p.setFont(font());
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

bool Button::event(QEvent* e) {
    // While busy, mouse and key events are swallowed, so no click, Space or Enter reaches
    // QPushButton; paint, focus and hover events still pass.
    if (busy_) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                e->accept();
                return true;
            default:
                break;
        }
    }
    return QPushButton::event(e);
}

// While busy, a press counts as outside the button for QAbstractButton.
bool Button::hitButton(const QPoint& pos) const { return !busy_ && QPushButton::hitButton(pos); }

void Button::focusInEvent(QFocusEvent* e) {
    // Stored at each focus-in, so the reason for the latest focus decides whether paintEvent draws
    // the ring.
    focusRing_ = ringFor(e->reason());
    QPushButton::focusInEvent(e);
}

IconButton::IconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName), iconColor_(kOnSurfaceVariant) {
    setToolTip(toolTip);
    // The tool tip doubles as the accessible name.
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(40, 40);
}

void IconButton::setIconName(const QString& name) {
    iconName_ = name;
    update();
}

void IconButton::setKind(Kind kind) {
    kind_ = kind;
    update();
}

void IconButton::setIconColor(const QColor& color) {
    iconColor_ = color;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor content = iconColor_;
    // Filled and Tonal draw a disc and fix the icon colour, overriding setIconColor; other kinds
    // draw no disc and use iconColor_.
    if (kind_ == Filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? kPrimary : withAlpha(kOnSurface, kDisabledContainerOpacity));
        p.drawEllipse(circle);
        content = kOnPrimary;
    } else if (kind_ == Tonal) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? kSecondaryContainer : withAlpha(kOnSurface, kDisabledContainerOpacity));
        p.drawEllipse(circle);
        content = kOnSecondaryContainer;
    }
    if (!isEnabled()) content = withAlpha(kOnSurface, kDisabledContentOpacity);
    if (isEnabled()) {
        const qreal layer = isDown() ? kPressedOpacity : (underMouse() ? kHoverOpacity : 0);
        if (layer > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(content, layer));
            p.drawEllipse(circle);
        }
    }
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The 24 px icon is centred: in the 40 px button it sits at 8, 8.
    const int s = 24;
    p.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0),
                 iconPixmap(iconName_, s, content, devicePixelRatioF()));
}

void IconButton::keyPressEvent(QKeyEvent* e) {
    // Keys that clickOnEnter does not take go to QAbstractButton.
    if (!clickOnEnter(this, e)) QAbstractButton::keyPressEvent(e);
}

void IconButton::focusInEvent(QFocusEvent* e) {
    focusRing_ = ringFor(e->reason());
    QAbstractButton::focusInEvent(e);
}

void IconButton::enterEvent(QEnterEvent* e) {
    // Repaints so the hover layer follows underMouse().
    update();
    QAbstractButton::enterEvent(e);
}

void IconButton::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

}  // namespace ui
