/*
 * Draws a card that opens and closes: a title row with a wrapped title, a one-line shortened
 * subtitle and a turning chevron, and a body widget placed below that row while open. The card's
 * height is the title row's height plus, while open, the body's own height. The title's height is
 * cached per text width in measuredWidth_ and measuredHeight_, and setTitle resets that cache.
 * body() builds the body from the factory on first need, takes it as a child, watches its layout
 * requests and applies the stored tab order. A click on the title row, or Enter or Space while
 * focused, goes through toggleByUser, which emits toggled; setOpen alone emits nothing.
 */
#include "ui/expandable_card.h"

#include "ui/card.h"
#include "ui/icons.h"
#include "ui/text.h"
#include "ui/accessible.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace ui {

using namespace theme;

namespace {

constexpr int kPadLeft = 16;
constexpr int kPadRight = 8;
constexpr int kPadTop = 10;
constexpr int kPadBottom = 10;
constexpr int kChevronSize = 20;
constexpr int kChevronBox = 40;  // the chevron's place at the right end of the title row
constexpr int kLineGap = 2;
constexpr int kShadowDepth = kPaintedShadowDepth;  // the soft shadow under the card, inside its own rectangle
// Lower bound in headerHeight, so a one-line title with no subtitle still gets a title row this
// tall.
constexpr int kMinHeader = 56;

}  // namespace

// StrongFocus lets Tab and clicks focus the card, so keyPressEvent receives Enter and Space; mouse
// tracking delivers moves with no button held, which hover_ needs.
ExpandableCard::ExpandableCard(QWidget* parent) : QWidget(parent) {
    installAccessibleWidgets();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ExpandableCard::setTitle(const QString& title) {
    // Returning on equal text keeps the cached title height.
    if (title == title_) return;
    // Its title row is what a screen reader names it by.
    if (accessibleName().isEmpty() || accessibleName() == title_) setAccessibleName(title);
    title_ = title;
    // -1 never equals a textWidth result, which is at least 40, so the next titleHeight measures
    // the new title again.
    measuredWidth_ = -1;
    updateGeometry();
    update();
}

void ExpandableCard::setSubtitle(const QString& subtitle) {
    if (subtitle == subtitle_) return;
    setAccessibleDescription(subtitle);
    subtitle_ = subtitle;
    updateGeometry();
    update();
}

// The factory is tried only while there is no body; a factory that returns null leaves body_ null,
// so the next call tries again.
QWidget* ExpandableCard::body() {
    if (!body_ && factory_) {
        body_ = factory_();
        if (body_) {
            // As a Qt child the body is deleted with the card; the filter lets eventFilter see its
            // LayoutRequest, and the visibility follows open_ so a body built while closed stays
            // hidden.
            body_->setParent(this);
            body_->installEventFilter(this);
            body_->setVisible(open_);
            placeBody();
            // Earlier setBodyTabOrder calls returned early while there was no body, so the stored
            // order is applied here.
            applyBodyTabOrder();
        }
    }
    return body_;
}

void ExpandableCard::setBodyTabOrder(const QList<QWidget*>& widgets) {
    bodyTabOrder_.clear();
    // QPointer entries turn null when their widget is deleted, and applyBodyTabOrder skips those.
    for (QWidget* w : widgets) bodyTabOrder_ << w;
    applyBodyTabOrder();
}

void ExpandableCard::applyBodyTabOrder() {
    // Only once the body is the card's: the tab order links widgets of one window.
    if (!body_ || body_->parentWidget() != this) return;
    // The chain starts at the card itself, so the first listed widget follows the title row.
    QWidget* previous = this;
    for (const QPointer<QWidget>& w : std::as_const(bodyTabOrder_)) {
        if (!w || !body_->isAncestorOf(w)) continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// body() runs before open_ changes and shows the new body with the old state; the setVisible below
// then applies the new one.
void ExpandableCard::setOpen(bool open) {
    if (open) body();
    open_ = open;
    if (body_) body_->setVisible(open);
    // Placed with the current height for now; once the layout resizes the card to the new
    // heightForWidth, resizeEvent places the body again.
    placeBody();
    updateGeometry();
    update();
}

QPixmap ExpandableCard::chevron() const {
    // Drawn once per pixel ratio and direction; every card shares them.
    struct Pair {
        qreal ratio = 0;
        QPixmap right, down;
    };
    // A single static cache for every card: when a card on a screen with another pixel ratio asks,
    // both pixmaps are drawn again for that ratio.
    static Pair cached;
    const qreal ratio = devicePixelRatioF();
    if (cached.ratio != ratio || cached.right.isNull()) {
        cached.ratio = ratio;
        cached.right = iconPixmap(QStringLiteral("chevron_right"), kChevronSize, kOnSurfaceVariant, ratio);
        // A 90° turn makes the right-pointing arrow point down.
        cached.down = cached.right.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
        // Both pixmaps get the same ratio, so deviceIndependentSize, which paintEvent centres
        // with, agrees for both.
        cached.down.setDevicePixelRatio(cached.right.devicePixelRatio());
    }
    return open_ ? cached.down : cached.right;
}

// For a width of 300 this is 300 - 16 - 40 - 8 = 236; a width of 80 would give 16 and is raised to
// 40.
int ExpandableCard::textWidth(int width) const { return std::max(40, width - kPadLeft - kChevronBox - kPadRight); }

int ExpandableCard::titleHeight(int width) const {
    const int w = textWidth(width);
    if (measuredWidth_ != w) {
        measuredWidth_ = w;
        const QFontMetrics fm(theme::font(Type::TitleSmall));
        const auto wrapped = [&](const QString& text) {
            // A height of 1 << 20 leaves the wrapping unbounded, so the result is the full wrapped
            // height.
            return fm.boundingRect(QRect(0, 0, w, 1 << 20), Qt::TextWordWrap, text).height();
        };
        // Laying out wrapped text costs several times as much as its width: a title of Latin
        // letters that fits on the line has the height of any one line of the font (a column
        // measures thousands of cards at every new width).
        static const int oneLine = wrapped(QStringLiteral("X"));
        const bool latin =
            std::all_of(title_.cbegin(), title_.cend(), [](QChar c) { return c.unicode() < 0x250 && c != u'\n'; });
        measuredHeight_ = title_.isEmpty()                             ? fm.height()
                          : latin && fm.horizontalAdvance(title_) <= w ? oneLine
                                                                       : wrapped(title_);
    }
    return measuredHeight_;
}

int ExpandableCard::headerHeight(int width) const {
    // With a 20-pixel title and no subtitle this gives 40 + kShadowDepth, which is raised to 56
    // when smaller.
    int h = kPadTop + titleHeight(width) + kPadBottom + kShadowDepth;
    if (!subtitle_.isEmpty()) h += kLineGap + QFontMetrics(theme::font(Type::BodyMedium)).height();
    return std::max(kMinHeader, h);
}

int ExpandableCard::heightForWidth(int width) const {
    int h = headerHeight(width);
    // A closed card, or one with no body yet, is as tall as its title row.
    if (open_ && body_) {
        const int b = body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
        h += std::max(b, body_->minimumSizeHint().height());
    }
    return h;
}

QSize ExpandableCard::sizeHint() const {
    // The width follows the parent's width, never below 240, and is 360 without a parent.
    const int w = std::max(240, parentWidget() ? parentWidget()->width() : 360);
    return QSize(w, heightForWidth(w));
}

QSize ExpandableCard::minimumSizeHint() const { return QSize(kPadLeft + kChevronBox + 40, kMinHeader); }

void ExpandableCard::placeBody() {
    if (!body_) return;
    // The body starts where the visible card's title row ends, and its height stops kShadowDepth
    // above the bottom so the shadow strip is left uncovered.
    const int top = headerHeight(width()) - kShadowDepth;
    body_->setGeometry(0, top, width(), std::max(0, height() - top - kShadowDepth));
}

void ExpandableCard::resizeEvent(QResizeEvent* e) {
    placeBody();
    QWidget::resizeEvent(e);
}

bool ExpandableCard::eventFilter(QObject* watched, QEvent* e) {
    // A body whose content changed asks for another height.
    if (watched == body_ && e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, e);
}

bool ExpandableCard::event(QEvent* e) {
    // Only hovering over the title row is handled; when the subtitle fits, an empty list is
    // passed, and if showCutTexts does not handle the event QWidget's default runs.
    if (e->type() == QEvent::ToolTip && titleRow().contains(static_cast<QHelpEvent*>(e)->pos())) {
        const bool cut = isCut(subtitle_, theme::font(Type::BodyMedium), textWidth(width()));
        if (showCutTexts(e, this, cut ? QStringList{subtitle_} : QStringList{})) return true;
    }
    return QWidget::event(e);
}

void ExpandableCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is inset one pixel at the sides and leaves kShadowDepth at the bottom for the
    // shadow, which is painted first so the white card covers its inner part.
    const QRectF card = QRectF(rect()).adjusted(1, 0, -1, -kShadowDepth);
    const qreal radius = kShapeMedium;
    paintSoftShadow(p, card, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, radius, radius);

    const int headerH = headerHeight(width()) - kShadowDepth;
    const QRectF header(card.left(), card.top(), card.width(), headerH);
    if (isEnabled() && (pressed_ || hover_)) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(card, radius, radius);
        // Clipped to the rounded card, so the tint keeps the title row's top corners round.
        p.setClipPath(clip);
        p.fillRect(header, withAlpha(kOnSurface, pressed_ ? kPressedOpacity : kHoverOpacity));
        p.restore();
    }
    // focusRing_ is set only in focusInEvent, so a card focused by a mouse click shows no ring.
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(header.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const int tw = textWidth(width());
    int y = kPadTop;
    p.setFont(theme::font(Type::TitleSmall));
    p.setPen(kOnSurface);
    // The title is drawn with the same width and cached height that heightForWidth used, so
    // drawing and measuring wrap the same way.
    const int th = titleHeight(width());
    p.drawText(QRect(kPadLeft, y, tw, th), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, title_);
    y += th;
    if (!subtitle_.isEmpty()) {
        y += kLineGap;
        p.setFont(theme::font(Type::BodyMedium));
        p.setPen(kOnSurfaceVariant);
        const QFontMetrics fm(p.font());
        p.drawText(QRect(kPadLeft, y, tw, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   fm.elidedText(subtitle_, Qt::ElideRight, tw));
    }
    const QPixmap arrow = chevron();
    const QSizeF size = arrow.deviceIndependentSize();
    // Centred in the kChevronBox that ends kPadRight inside the card's right edge, and centred
    // vertically in the title row.
    p.drawPixmap(QPointF(card.right() - kPadRight - (kChevronBox + size.width()) / 2, (headerH - size.height()) / 2),
                 arrow);
}

void ExpandableCard::toggleByUser() {
    setOpen(!open_);
    // Emitted after setOpen, so receivers already see the new state and body.
    emit toggled(open_);
}

void ExpandableCard::mousePressEvent(QMouseEvent* e) {
    // A press only marks the row; the toggle happens on release, so dragging off the title row
    // before releasing cancels it.
    if (e->button() == Qt::LeftButton && titleRow().contains(e->position().toPoint())) {
        pressed_ = true;
        update();
        return;
    }
    QWidget::mousePressEvent(e);
}

void ExpandableCard::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_) {
        pressed_ = false;
        update();
        if (titleRow().contains(e->position().toPoint())) toggleByUser();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void ExpandableCard::mouseMoveEvent(QMouseEvent* e) {
    const bool over = titleRow().contains(e->position().toPoint());
    if (over != hover_) {
        hover_ = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void ExpandableCard::keyPressEvent(QKeyEvent* e) {
    // Only keys meant for the title row: a field of the body passes its Enter on to here.
    if (hasFocus() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        toggleByUser();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ExpandableCard::focusInEvent(QFocusEvent* e) {
    // The ring follows keyboardFocus for the focus reason, so paintEvent draws it only when that
    // returns true.
    focusRing_ = keyboardFocus(e->reason());
    update();
    QWidget::focusInEvent(e);
}

void ExpandableCard::leaveEvent(QEvent* e) {
    hover_ = false;
    // Clearing pressed_ means a button released after the pointer left is not taken as a toggle.
    pressed_ = false;
    update();
    QWidget::leaveEvent(e);
}

}  // namespace ui
