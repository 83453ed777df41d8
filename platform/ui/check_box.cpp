#include "ui/check_box.h"

#include "ui/theme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

using namespace theme;

namespace {
constexpr int kBox = 18;    // the square's side
constexpr int kRadius = 3;  // its corners
constexpr int kMargin = 4;  // room around the box for the hover veil and the focus ring
constexpr int kGap = 8;     // between the box's room and the label
}  // namespace

CheckBox::CheckBox(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CheckBox::sizeHint() const {
    const int room = kBox + 2 * kMargin;
    if (text().isEmpty()) return {room, room};
    const QFontMetrics fm(theme::font(Type::BodyLarge));
    return {room + kGap + fm.horizontalAdvance(text()) + 4, std::max(room, fm.height())};
}

QRect CheckBox::boxRect() const { return QRect(kMargin, (height() - kBox) / 2, kBox, kBox); }

void CheckBox::focusInEvent(QFocusEvent* e) {
    focusRing_ = theme::keyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const QRectF box = QRectF(boxRect());

    // The state layer: a circle behind the box on hover, press and keyboard focus.
    if (enabled && (underMouse() || isDown() || (hasFocus() && focusRing_))) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(on ? kPrimary : kOnSurface, isDown() ? kPressedOpacity : kHoverOpacity));
        p.drawEllipse(box.center(), kBox / 2.0 + kMargin, kBox / 2.0 + kMargin);
    }

    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? kPrimary : withAlpha(kOnSurface, kDisabledContentOpacity));
        p.drawRoundedRect(box, kRadius, kRadius);
        // The tick, in the box's own coordinates (18 px square).
        QPainterPath tick;
        tick.moveTo(box.left() + 4.0, box.top() + 9.5);
        tick.lineTo(box.left() + 7.5, box.top() + 13.0);
        tick.lineTo(box.left() + 14.0, box.top() + 5.5);
        QPen pen(enabled ? kOnPrimary : kSurface, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(enabled ? kOutline : withAlpha(kOnSurface, kDisabledContentOpacity), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), kRadius + 3, kRadius + 3);
    }

    if (!text().isEmpty()) {
        const QFont f = theme::font(Type::BodyLarge);
        const QFontMetrics fm(f);
        const int left = kBox + 2 * kMargin + kGap;
        const QRect area(left, 0, std::max(0, width() - left), height());
        p.setFont(f);
        p.setPen(enabled ? kOnSurface : withAlpha(kOnSurface, kDisabledContentOpacity));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text(), Qt::ElideRight, area.width()));
    }
}

}  // namespace ui
