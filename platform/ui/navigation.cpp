/*
 * Paints a navigation destination by hand. A 56×32 pill, centred across the item and 6 pixels from
 * its top, holds the icon, and the label is drawn below it. selected_ chooses the pill fill, the
 * "_filled" icon and the bold font. labelFont() shrinks the label until it fits the item's width.
 */
#include "ui/navigation.h"

#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/text.h"
#include "ui/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

using namespace theme;

NavigationItem::NavigationItem(const QString& label, const QString& iconName, QWidget* parent)
    : QToolButton(parent), iconName_(iconName), selectedColor_(kOnSecondaryContainer) {
    // Mnemonics are escaped so an "&" is shown, not taken as a shortcut. label() turns it back
    // into plain text.
    setText(escapeMnemonics(label));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(theme::font(Type::LabelMedium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NavigationItem::setSelected(bool selected) {
    selected_ = selected;
    setChecked(selected);
    QFont f = font();
    f.setBold(selected);
    setFont(f);
    update();
}

void NavigationItem::setSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}

void NavigationItem::keyPressEvent(QKeyEvent* e) {
    // Keys that clickOnEnter does not handle go to the tool button.
    if (!clickOnEnter(this, e)) QToolButton::keyPressEvent(e);
}

void NavigationItem::focusInEvent(QFocusEvent* e) {
    // The focus ring shows only when the focus reason counts as keyboard focus.
    focusRing_ = theme::keyboardFocus(e->reason());
    QToolButton::focusInEvent(e);
}

void NavigationItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, at width 88 the pill spans x 16 to 72.
    const QRectF pill((width() - 56) / 2.0, 6, 56, 32);
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSecondaryContainer);
        p.drawRoundedRect(pill, 16, 16);
    }
    const QColor content = selected_ ? selectedColor_ : kOnSurfaceVariant;
    // The hover or pressed veil is laid over the selected pill too.
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kOnSurface, isDown() ? kPressedOpacity : kHoverOpacity));
        p.drawRoundedRect(pill, 16, 16);
    }
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The ring sits 2 pixels outside the pill, with its radius grown to match.
        p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), 18, 18);
    }
    // When the icon set has no filled variant, the plain icon is used.
    const QString name = iconName_ + (selected_ ? QStringLiteral("_filled") : QString());
    p.drawPixmap(QPointF(pill.center().x() - 12, pill.center().y() - 12),
                 iconPixmap(hasIcon(name) ? name : iconName_, 24, content, devicePixelRatioF()));
    p.setPen(content);
    // 2 pixels are kept free on each side. At width 88 the label has 84.
    const QFont f = labelFont(width() - 4);
    p.setFont(f);
    const QFontMetrics fm(f);
    p.drawText(QRectF(0, pill.bottom() + 4, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(label(), Qt::ElideRight, width() - 4));
}

QString NavigationItem::label() const { return plainFromMnemonic(text()); }

QFont NavigationItem::labelFont(int room) const {
    // The label keeps its size in both weights when it fits; a long one
    // drops the letter spacing first, then a pixel at a time (down to 10).
    QFont f = font();
    if (QFontMetrics(f).horizontalAdvance(label()) <= room) return f;
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    while (QFontMetrics(f).horizontalAdvance(label()) > room && f.pixelSize() > 10) f.setPixelSize(f.pixelSize() - 1);
    return f;
}

}  // namespace ui
