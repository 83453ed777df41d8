/*
 * Provides the PIN widgets shared by the PIN pages. PinEntry holds up to six digits as a string
 * and emits changed with the new count and submitted with the full string. PinDots draws a count
 * of filled dots, and PinKey is one round, focusable button. PinKeypad lays out the keys and turns
 * their clicks into digitPressed, backspacePressed, biometricPressed and checkPressed signals.
 * These classes do not connect to each other; the page wires the keypad and keyboard to a PinEntry
 * and its count to PinDots.
 */
#include "features/auth/presentation/pin_keypad.h"

#include "ui/icons.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace venkora {

namespace {

const QColor kDotFilled(0x00, 0x4D, 0x40);  // dark teal
const QColor kDotRing(0xBD, 0xBD, 0xBD);    // grey
// Each dot is 16 px across with a 16 px gap, which sets both the painting and sizeHint.
constexpr int kDot = 16;
constexpr int kDotGap = 16;

}  // namespace

// Out-of-range digits and digits past the sixth are dropped without a signal.
void PinEntry::append(int digit) {
    if (digit < 0 || digit > 9 || digits_.size() >= kLength) return;
    // The digit is stored as its character; for example, 7 becomes '7'.
    digits_.append(QChar(u'0' + digit));
    emit changed(int(digits_.size()));
    // changed fires before submitted, so listeners see six digits before the submission. Later
    // appends return early, so submitted fires once per fill.
    if (isComplete()) emit submitted(digits_);
}

void PinEntry::removeLast() {
    if (digits_.isEmpty()) return;
    // Removes one digit; an already empty entry emits nothing.
    digits_.chop(1);
    emit changed(int(digits_.size()));
}

void PinEntry::clear() {
    if (digits_.isEmpty()) return;
    digits_.clear();
    emit changed(0);
}

PinDots::PinDots(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pinDots"));
    ui::SnackBarHost::keepClear(this);  // nor the dots the user watches while typing
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size is fixed to sizeHint, so the row never stretches.
    setFixedSize(sizeHint());
}

// Six dots and five gaps plus a 2 px margin on each side: 6×16 + 5×16 + 4 = 180 px wide and 16 + 4
// = 20 px high.
QSize PinDots::sizeHint() const { return {PinEntry::kLength * kDot + (PinEntry::kLength - 1) * kDotGap + 4, kDot + 4}; }

void PinDots::setCount(int count) {
    // Repaints only when the count actually changes.
    if (count == count_) return;
    count_ = count;
    update();
}

void PinDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < PinEntry::kLength; ++i) {
        // Dot i starts at x = 2 + 32·i, so the last dot spans 162 to 178.
        const QRectF r(2 + i * (kDot + kDotGap), 2, kDot, kDot);
        if (i < count_) {
            p.setPen(Qt::NoPen);
            p.setBrush(kDotFilled);
            p.drawEllipse(r);
        } else {
            p.setPen(QPen(kDotRing, 2));
            p.setBrush(Qt::NoBrush);
            // The ring is inset 1 px so its 2 px pen stays inside the dot's 16 px box.
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        }
    }
}

PinKey::PinKey(const QString& text, const QString& iconName, QWidget* parent)
    : QAbstractButton(parent), iconName_(iconName) {
    setText(text);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the keys and Space presses them; digits, Backspace and
    // Enter typed anywhere on the page go to the page itself.
    setFocusPolicy(Qt::TabFocus);
    if (!text.isEmpty()) setAccessibleName(text);
}

void PinKey::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void PinKey::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void PinKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4 px inset leaves room outside the key for the focus ring drawn 1.5 px inside the edge.
    const QRectF circle = QRectF(rect()).adjusted(4, 4, -4, -4);
    using namespace ui::theme;
    p.setPen(Qt::NoPen);
    p.setBrush(kSurfaceContainerHigh);
    p.drawEllipse(circle);
    // State layer: hover and press.
    const qreal layer = isDown() ? kPressedOpacity : hovered_ ? kHoverOpacity : 0;
    if (layer > 0) {
        p.setBrush(withAlpha(kPrimary, layer * 2));
        p.drawEllipse(circle);
    }
    if (hasFocus()) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    // Icon keys draw a 28 px centred icon and skip the text.
    if (!iconName_.isEmpty()) {
        const int s = 28;
        const QPixmap pm = ui::iconPixmap(iconName_, s, kOnSurface, devicePixelRatioF());
        p.drawPixmap(QRect((width() - s) / 2, (height() - s) / 2, s, s), pm);
        return;
    }
    p.setFont(ui::theme::font(Type::HeadlineSmall));
    p.setPen(kOnSurface);
    p.drawText(rect(), Qt::AlignCenter, text());
}

void PinKey::keyPressEvent(QKeyEvent* e) {
    // Enter on a key reached by Tab presses that key (not the page's check).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// Digits 1 to 9 go to row (d−1)/3 and column (d−1)%3; for example, 5 goes to row 1, column 1. 0
// sits in the middle of row 3, between the two chosen side places.
PinKeypad::PinKeypad(Side left, Side right, QWidget* parent) : QWidget(parent), left_(left), right_(right) {
    setObjectName(QStringLiteral("pinKeypad"));
    ui::SnackBarHost::keepClear(this);  // a wrong-PIN message never hides the keys to try again
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(24);
    grid_->setVerticalSpacing(16);
    for (int d = 1; d <= 9; ++d) {
        auto* k = new PinKey(QString::number(d), QString(), this);
        k->setObjectName(QStringLiteral("key_%1").arg(d));
        // d is captured by value, so each key emits its own digit.
        connect(k, &QAbstractButton::clicked, this, [this, d] { emit digitPressed(d); });
        grid_->addWidget(k, (d - 1) / 3, (d - 1) % 3);
    }
    auto* zero = new PinKey(QStringLiteral("0"), QString(), this);
    zero->setObjectName(QStringLiteral("key_0"));
    connect(zero, &QAbstractButton::clicked, this, [this] { emit digitPressed(0); });
    grid_->addWidget(zero, 3, 1);
    placeSide(0, left_);
    placeSide(2, right_);
}

QWidget* PinKeypad::makeSide(Side side) {
    PinKey* k = nullptr;
    switch (side) {
        case Side::Empty: {
            auto* spacer = new QWidget(this);
            // An empty side is an unnamed 72 px spacer, the same size as a key, so the columns
            // stay aligned and key() never finds it.
            spacer->setFixedSize(72, 72);
            return spacer;
        }
        case Side::Backspace:
            k = new PinKey(QString(), QStringLiteral("backspace"), this);
            k->setObjectName(QStringLiteral("key_backspace"));
            k->setAccessibleName(QStringLiteral("Hapus"));
            connect(k, &QAbstractButton::clicked, this, &PinKeypad::backspacePressed);
            break;
        case Side::Biometric:
            k = new PinKey(QString(), QStringLiteral("fingerprint"), this);
            k->setObjectName(QStringLiteral("key_biometric"));
            k->setAccessibleName(QStringLiteral("Biometrik"));
            connect(k, &QAbstractButton::clicked, this, &PinKeypad::biometricPressed);
            break;
        case Side::Check:
            k = new PinKey(QString(), QStringLiteral("check"), this);
            k->setObjectName(QStringLiteral("key_check"));
            k->setAccessibleName(QStringLiteral("OK"));
            connect(k, &QAbstractButton::clicked, this, &PinKeypad::checkPressed);
            break;
    }
    return k;
}

// Only the left widget is remembered, because setLeft is the only way a side is replaced.
void PinKeypad::placeSide(int column, Side side) {
    QWidget* w = makeSide(side);
    grid_->addWidget(w, 3, column);
    if (column == 0) leftWidget_ = w;
}

void PinKeypad::setLeft(Side side) {
    if (side == left_) return;
    left_ = side;
    if (leftWidget_) {
        grid_->removeWidget(leftWidget_);
        // Hiding before the deferred delete makes key() skip the old key while it still exists as
        // a child with the same name.
        leftWidget_->hide();
        leftWidget_->deleteLater();
    }
    placeSide(0, side);
    // The new key comes before 0 in the tab order, as it stands.
    if (auto* zero = key(QStringLiteral("key_0"))) setTabOrder(leftWidget_, zero);
}

QAbstractButton* PinKeypad::key(const QString& name) const {
    // Only direct children are searched, and the first visible match with this name is returned.
    for (auto* b : findChildren<QAbstractButton*>(name, Qt::FindDirectChildrenOnly))
        if (!b->isHidden()) return b;  // a replaced key is hidden until it is deleted
    return nullptr;
}

}  // namespace venkora
