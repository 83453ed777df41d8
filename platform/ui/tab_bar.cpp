/*
 * Paints a QTabBar itself and slides an indicator under the current tab. Labels pass through
 * escapeMnemonics on the way in and plainFromMnemonic on the way out, so sizes, tooltips and
 * painting use the text as given. to_ holds the last target under the current tab. A change of
 * current tab moves to_ into from_ and computes the new target. When the bar is visible and there
 * was a previous target, anim_ then runs for 200 ms while indicatorRect interpolates between the
 * two.
 */
#include "ui/tab_bar.h"

#include "ui/text.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QPainter>

namespace ui {

using namespace theme;

TabBar::TabBar(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("tabBar"));
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(false);
    setFont(theme::font(Type::TitleSmall));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    anim_.setDuration(200);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&anim_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Only a change of current tab drives the slide; resizes and relayouts just refresh to_.
    connect(this, &QTabBar::currentChanged, this, [this] { moveIndicator(); });
}

int TabBar::addTab(const QString& label) { return QTabBar::addTab(escapeMnemonics(label)); }
int TabBar::insertTab(int index, const QString& label) { return QTabBar::insertTab(index, escapeMnemonics(label)); }
void TabBar::setTabText(int index, const QString& label) { QTabBar::setTabText(index, escapeMnemonics(label)); }
QString TabBar::label(int index) const { return plainFromMnemonic(tabText(index)); }

QSize TabBar::tabSizeHint(int index) const {
    const QFontMetrics fm(font());
    // Adds 16 px of padding on each side of the plain label, so doubled ampersands add no width.
    return {fm.horizontalAdvance(label(index)) + 32, 48};
}

// Lets Qt squeeze a tab to 72 px, or to its hint if that is narrower: a 120 px label hints 152 and
// may shrink to 72, eliding.
QSize TabBar::minimumTabSizeHint(int index) const { return {std::min(tabSizeHint(index).width(), 72), 48}; }

QRect TabBar::targetIndicator(int index) const {
    if (index < 0 || index >= count()) return {};
    const QRect tab = tabRect(index);
    const QFontMetrics fm(font());
    // Uses the label width, kept between 24 and the tab width less 8; an invalid index gives a
    // null rect, which paintEvent skips.
    const int w = std::clamp(fm.horizontalAdvance(label(index)), 24, tab.width() - 8);
    return QRect(tab.center().x() - w / 2, tab.bottom() - 2, w, 3);
}

QRect TabBar::indicatorRect() const {
    // Only left and right are interpolated, toward the live target, so a resize during the slide
    // is followed: going from left 10 to 210 at t 0.5 gives 110.
    if (anim_.state() != QAbstractAnimation::Running || from_.isNull()) return targetIndicator(currentIndex());
    const qreal t = anim_.currentValue().toReal();
    auto lerp = [t](int a, int b) { return int(a + (b - a) * t); };
    const QRect to = targetIndicator(currentIndex());
    return QRect(QPoint(lerp(from_.left(), to.left()), to.top()), QPoint(lerp(from_.right(), to.right()), to.bottom()));
}

void TabBar::moveIndicator() {
    // Before the first selection to_ is null, so the first change, like any change while hidden,
    // jumps without a slide.
    from_ = to_;
    to_ = targetIndicator(currentIndex());
    anim_.stop();
    if (isVisible() && !from_.isNull()) anim_.start();
    update();
}

void TabBar::resizeEvent(QResizeEvent* e) {
    QTabBar::resizeEvent(e);
    // Kept current without animating, so the next slide starts from where the indicator really is.
    to_ = targetIndicator(currentIndex());
}

void TabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    to_ = targetIndicator(currentIndex());
}

void TabBar::focusInEvent(QFocusEvent* e) {
    focusRing_ = theme::keyboardFocus(e->reason());
    QTabBar::focusInEvent(e);
}

bool TabBar::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // Outside any tab, tabAt gives -1 and the list is empty; the 16 matches the padding taken
        // off in paintEvent.
        const int i = tabAt(static_cast<QHelpEvent*>(e)->pos());
        const bool cut = i >= 0 && isCut(label(i), font(), tabRect(i).width() - 16);
        if (showCutTexts(e, this, cut ? QStringList{label(i)} : QStringList{})) return true;
    }
    return QTabBar::event(e);
}

void TabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, height() - 1, width(), 1), kSurfaceVariant);
    // Hover is found from the cursor position at paint time and is not stored.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool current = i == currentIndex();
        const bool enabled = isEnabled() && isTabEnabled(i);
        if (enabled && underMouse() && r.contains(mouse))
            p.fillRect(r, withAlpha(current ? kPrimary : kOnSurface, kHoverOpacity));
        if (current && hasFocus() && focusRing_) {
            p.setPen(QPen(kPrimary, kFocusRingWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(3, 5, -3, -5), 6, 6);
        }
        QColor c = current ? kPrimary : kOnSurfaceVariant;
        if (!enabled) c = withAlpha(kOnSurface, kDisabledContentOpacity);
        p.setPen(c);
        p.setFont(font());
        const QFontMetrics fm(font());
        p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignCenter, fm.elidedText(label(i), Qt::ElideRight, r.width() - 16));
    }
    const QRect ind = indicatorRect();
    if (!ind.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? kPrimary : withAlpha(kOnSurface, kDisabledContentOpacity));
        // Extending the rect 2 px down sets its rounded lower corners below the tab's bottom. The
        // hairline segment under the indicator is then repainted in primary.
        p.drawRoundedRect(QRectF(ind).adjusted(0, 0, 0, 2), 3, 3);
        p.fillRect(QRect(ind.left(), height() - 1, ind.width(), 1), isEnabled() ? kPrimary : Qt::transparent);
    }
}

}  // namespace ui
