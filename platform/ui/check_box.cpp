/*
 * Paints the theme's check boxes and radio buttons on a shared checkable button. SelectionControl
 * sizes the widget, puts the box at the left and the label after it. Its paintEvent draws the
 * state layer, then asks the subclass's paintMark to draw the box, then adds the focus ring and
 * the elided label. CheckBox and RadioButton differ only in box size, corner radius and the mark
 * they paint, and RadioButton also turns on auto-exclusivity. The focus ring shows only when
 * theme::keyboardFocus accepted the reason recorded at the last focus-in.
 */
#include "ui/check_box.h"

#include "ui/text.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

using namespace theme;

namespace {
constexpr int kCheckBox = 18;  // the check box's square
constexpr int kRadioBox = 20;  // the radio button's ring
constexpr int kMargin = 4;     // room around the box for the hover veil and the focus ring
constexpr int kGap = 8;        // between the box's room and the label
}  // namespace

// The subclass supplies the box size and corner radius. The label is stored as the button's text,
// so sizeHint, event and paintEvent all read it through text().
SelectionControl::SelectionControl(const QString& label, int box, qreal radius, QWidget* parent)
    : QAbstractButton(parent), box_(box), radius_(radius) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover makes Qt repaint on enter and leave, which the state layer needs because paintEvent
    // reads underMouse().
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SelectionControl::sizeHint() const {
    // The box plus a margin on each side. An 18 px check box gives 18 + 2 × 4 = 26, so with no
    // label it asks for 26 × 26.
    const int room = box_ + 2 * kMargin;
    if (text().isEmpty()) return {room, room};
    const QFontMetrics fm(theme::font(Type::BodyLarge));
    // The width adds the gap, the label's advance and 4 px of slack. The height is the taller of
    // the box's room and one line of body text.
    return {room + kGap + fm.horizontalAdvance(text()) + 4, std::max(room, fm.height())};
}

// The box sits kMargin from the left and is centred vertically, so the margin reserved in sizeHint
// is the room the state-layer circle spreads into.
QRect SelectionControl::boxRect() const { return QRect(kMargin, (height() - box_) / 2, box_, box_); }

QRect SelectionControl::labelRect() const {
    // The label starts after the box's room and the gap: 26 + 8 = 34 px for a check box, 28 + 8 =
    // 36 for a radio button. The width drops to zero, not below, when the widget is narrower than
    // that.
    const int left = box_ + 2 * kMargin + kGap;
    return QRect(left, 0, std::max(0, width() - left), height());
}

void SelectionControl::focusInEvent(QFocusEvent* e) {
    // Records whether this focus came from the keyboard, so a mouse click does not draw the ring.
    focusRing_ = theme::keyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

bool SelectionControl::event(QEvent* e) {
    // The label is handed over only when isCut finds it does not fit labelRect in the body font;
    // otherwise the list is empty. A true result ends the event here, and the base class never
    // sees it.
    if (showCutTexts(
            e, this,
            isCut(text(), theme::font(Type::BodyLarge), labelRect().width()) ? QStringList{text()} : QStringList{}))
        return true;
    return QAbstractButton::event(e);
}

void SelectionControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const QRectF box = QRectF(boxRect());

    // The state layer: a circle behind the box on hover, press and keyboard focus.
    if (enabled && (underMouse() || isDown() || (hasFocus() && focusRing_))) {
        p.setPen(Qt::NoPen);
        // A primary tint when checked, on-surface otherwise. The pressed opacity takes precedence
        // over the hover one.
        p.setBrush(withAlpha(on ? kPrimary : kOnSurface, isDown() ? kPressedOpacity : kHoverOpacity));
        // The radii are half the box plus kMargin, 9 + 4 = 13 px for a check box, so the circle
        // fills the margin reserved around the box.
        p.drawEllipse(box.center(), box.width() / 2.0 + kMargin, box.height() / 2.0 + kMargin);
    }

    paintMark(p, box, on, enabled);

    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The ring sits 3 px outside the box, and its radius grows by the same 3. It therefore
        // keeps the box's shape: a rounded square for a check box, a circle for a radio button.
        p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), radius_ + 3, radius_ + 3);
    }

    if (!text().isEmpty()) {
        const QFont f = theme::font(Type::BodyLarge);
        const QFontMetrics fm(f);
        const QRect area = labelRect();
        p.setFont(f);
        p.setPen(enabled ? kOnSurface : withAlpha(kOnSurface, kDisabledContentOpacity));
        // Elided at labelRect's width in the same font that event() tests for cutting.
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text(), Qt::ElideRight, area.width()));
    }
}

// An 18 px box with 3 px corners.
CheckBox::CheckBox(const QString& label, QWidget* parent) : SelectionControl(label, kCheckBox, 3, parent) {}

void CheckBox::paintMark(QPainter& p, const QRectF& box, bool on, bool enabled) {
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? kPrimary : withAlpha(kOnSurface, kDisabledContentOpacity));
        p.drawRoundedRect(box, radius(), radius());
        // The tick, in the box's own coordinates (18 px square).
        QPainterPath tick;
        // The tick points are fixed offsets within the 18 px box; a different kCheckBox would
        // leave them unscaled.
        tick.moveTo(box.left() + 4.0, box.top() + 9.5);
        tick.lineTo(box.left() + 7.5, box.top() + 13.0);
        tick.lineTo(box.left() + 14.0, box.top() + 5.5);
        // When disabled, the tick is drawn in the surface colour over the faded fill.
        QPen pen(enabled ? kOnPrimary : kSurface, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(enabled ? kOutline : withAlpha(kOnSurface, kDisabledContentOpacity), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 px, half the 2 px pen, so the stroke stays inside the box; the radius shrinks
        // by the same pixel to match.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius() - 1, radius() - 1);
    }
}

RadioButton::RadioButton(const QString& label, QWidget* parent)
    : SelectionControl(label, kRadioBox, kRadioBox / 2.0, parent) {
    setAutoExclusive(true);
}

void RadioButton::paintMark(QPainter& p, const QRectF& box, bool on, bool enabled) {
    const QColor faded = withAlpha(kOnSurface, kDisabledContentOpacity);
    // Disabled overrides checked, and checked overrides the plain outline.
    const QColor ring = !enabled ? faded : on ? kPrimary : kOutline;
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    // The same 1 px inset keeps the 2 px ring inside the box.
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? kPrimary : faded);
        // A dot of 5 px radius at the centre of the 20 px ring.
        p.drawEllipse(box.center(), 5.0, 5.0);
    }
}

}  // namespace ui
