/*
 * Draws a checkable row with a label and optional subtitle on the left and a rounded track with a
 * moving thumb on the right. anim_ runs from 0 to 1 over 120 ms, and its value places and sizes
 * the thumb. checkStateSet, reached through setChecked, jumps the animation to the end that
 * matches the new state; nextCheckState, reached through a click or key, plays it toward that end.
 * event() works out which texts are elided at the current width and offers them to showCutTexts
 * before Qt handles the event.
 */
#include "ui/switch.h"

#include "ui/icons.h"
#include "ui/text.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace ui {

using namespace theme;

namespace {
// Track size and the space between text and track; sizeHint, trackRect and the text width in
// event() and paintEvent all derive from these.
constexpr int kTrackW = 52;
constexpr int kTrackH = 32;
constexpr int kGap = 16;
}  // namespace

Switch::Switch(const QString& label, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    anim_.setDuration(120);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    // Putting the animation at time 0 makes currentValue 0.0 before it ever runs, so a new switch
    // paints in the off position; each valueChanged repaints.
    anim_.setCurrentTime(0);
    connect(&anim_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void Switch::setSubtitle(const QString& subtitle) {
    subtitle_ = subtitle;
    // The subtitle changes the hinted height, so the layout is asked to query the hints again.
    updateGeometry();
    update();
}

// Width fits the wider of the two texts plus gap, track and 4 px. Height is the title, plus the
// subtitle and a 2 px gap when there is one, plus 16 px, never below 48. A 20 px title with an 18
// px subtitle gives 20 + 20 + 16 = 56; with no subtitle, 36 rises to 48.
QSize Switch::sizeHint() const {
    const QFontMetrics title(theme::font(Type::BodyLarge));
    const QFontMetrics sub(theme::font(Type::BodyMedium));
    int w = std::max(title.horizontalAdvance(text()), subtitle_.isEmpty() ? 0 : sub.horizontalAdvance(subtitle_));
    int h = title.height() + (subtitle_.isEmpty() ? 0 : sub.height() + 2);
    return {w + kGap + kTrackW + 4, std::max(h + 16, 48)};
}

QSize Switch::minimumSizeHint() const { return {kTrackW + 4, sizeHint().height()}; }

// Right-aligned 2 px from the edge and centred vertically: a 300 by 56 widget puts the track at x
// 246, y 12.
QRect Switch::trackRect() const { return QRect(width() - kTrackW - 2, (height() - kTrackH) / 2, kTrackW, kTrackH); }

void Switch::checkStateSet() {
    // Jumps without animating, because the state was set in code.
    anim_.stop();
    anim_.setCurrentTime(isChecked() ? anim_.duration() : 0);
    update();
}

void Switch::nextCheckState() {
    // The base toggles first, so isChecked already gives the new state when the direction is
    // chosen; a hidden switch jumps straight to the end.
    QAbstractButton::nextCheckState();
    anim_.stop();
    anim_.setDirection(isChecked() ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (isVisible())
        anim_.start();
    else
        anim_.setCurrentTime(isChecked() ? anim_.duration() : 0);
}

void Switch::focusInEvent(QFocusEvent* e) {
    // Records whether theme::keyboardFocus accepts the focus reason; the result gates the focus
    // ring and the halo in paintEvent.
    focusRing_ = theme::keyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

bool Switch::event(QEvent* e) {
    // Same width as the text area in paintEvent, so a text counts as cut exactly when it is drawn
    // elided; if showCutTexts takes the event, it is not passed on.
    const int width = trackRect().left() - kGap;
    QStringList cut;
    if (isCut(text(), theme::font(Type::BodyLarge), width)) cut << text();
    if (isCut(subtitle_, theme::font(Type::BodyMedium), width)) cut << subtitle_;
    if (showCutTexts(e, this, cut)) return true;
    return QAbstractButton::event(e);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const qreal t = anim_.currentValue().toReal();

    // Texts.
    const QRect textArea(0, 0, trackRect().left() - kGap, height());
    const QFont titleFont = theme::font(Type::BodyLarge);
    const QFont subFont = theme::font(Type::BodyMedium);
    const QFontMetrics tm(titleFont), sm(subFont);
    const int block = tm.height() + (subtitle_.isEmpty() ? 0 : sm.height() + 2);
    int y = (height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(enabled ? kOnSurface : withAlpha(kOnSurface, kDisabledContentOpacity));
    p.drawText(QRect(textArea.left(), y, textArea.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(text(), Qt::ElideRight, textArea.width()));
    if (!subtitle_.isEmpty()) {
        p.setFont(subFont);
        p.setPen(enabled ? kOnSurfaceVariant : withAlpha(kOnSurface, kDisabledContentOpacity));
        p.drawText(QRect(textArea.left(), y + tm.height() + 2, textArea.width(), sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(subtitle_, Qt::ElideRight, textArea.width()));
    }

    // Track.
    const QRectF track = QRectF(trackRect());
    const qreal r = track.height() / 2;
    QColor trackFill = on ? kPrimary : kSurfaceContainerHighest;
    QColor trackLine = on ? kPrimary : kOutline;
    QColor thumb = on ? kOnPrimary : kOutline;
    if (!enabled) {
        trackFill = on ? withAlpha(kOnSurface, kDisabledContainerOpacity)
                       : withAlpha(kSurfaceContainerHighest, kDisabledContainerOpacity);
        trackLine = withAlpha(kOnSurface, kDisabledContainerOpacity);
        thumb = on ? kSurface : withAlpha(kOnSurface, kDisabledContentOpacity);
    }
    // When off, the 2 px outline is drawn on a rect inset 1 px so the stroke stays inside the
    // track; when on, no outline is drawn.
    p.setPen(on ? Qt::NoPen : QPen(trackLine, 2));
    p.setBrush(trackFill);
    p.drawRoundedRect(on ? track : track.adjusted(1, 1, -1, -1), r, r);

    // Thumb: 16 px when off, 24 px when on, larger while pressed.
    qreal d = 16 + 8 * t;
    if (isDown()) d = 28;
    const qreal cxOff = track.left() + r;
    const qreal cxOn = track.right() - r;
    // Linear slide between the two end centres: a track at x 246 with r 16 gives 262 off and 282
    // on, so t 0.5 puts the thumb at 272.
    const qreal cx = cxOff + (cxOn - cxOff) * t;
    const qreal cy = track.center().y();
    if (enabled && (underMouse() || isDown() || (hasFocus() && focusRing_))) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(on ? kPrimary : kOnSurface, isDown() ? kPressedOpacity : kHoverOpacity));
        p.drawEllipse(QPointF(cx, cy), 20, 20);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(QPointF(cx, cy), d / 2, d / 2);
    // The 16 px check mark appears only past the halfway point of the slide toward on.
    if (on && t > 0.5) {
        p.drawPixmap(QPointF(cx - 8, cy - 8),
                     iconPixmap(QStringLiteral("check"), 16,
                                enabled ? kOnPrimaryContainer : withAlpha(kOnSurface, kDisabledContentOpacity),
                                devicePixelRatioF()));
    }
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-3, -3, 3, 3), r + 3, r + 3);
    }
}

}  // namespace ui
