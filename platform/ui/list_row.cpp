/*
 * Builds a list row from one horizontal layout: a hidden 40-pixel icon label, a column holding the
 * headline and the wrapped supporting line, and an optional trailing widget added at the right
 * end. A clickable row handles presses, keys and painting itself. pressed_ is set by a left press
 * and cleared by release or leave, so clicked() comes only from a release inside the row.
 * focusRing_ is decided when the focus arrives and read when painting.
 */
#include "ui/list_row.h"

#include "ui/icons.h"
#include "ui/accessible.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

using namespace theme;

ListRow::ListRow(const QString& headline, const QString& supporting, QWidget* parent) : QWidget(parent) {
    installAccessibleWidgets();
    setAttribute(Qt::WA_Hover);
    row_ = new QHBoxLayout(this);
    // The 16-pixel side margins and spacing frame the fixed 40×40 icon. The 8-pixel vertical
    // margins leave room within the 56 and 72 minimum heights.
    row_->setContentsMargins(16, 8, 16, 8);
    row_->setSpacing(16);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("listRowIcon"));
    icon_->setFixedSize(40, 40);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->hide();
    row_->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    headline_ = new QLabel(headline, this);
    headline_->setObjectName(QStringLiteral("listRowHeadline"));
    supporting_ = new QLabel(supporting, this);
    supporting_->setObjectName(QStringLiteral("listRowSupporting"));
    // Both labels take text as plain, so a "<" in a headline is shown as typed.
    for (QLabel* l : {headline_, supporting_}) l->setTextFormat(Qt::PlainText);
    setTextStyle(headline_, Type::BodyLarge, kOnSurface);
    setTextStyle(supporting_, Type::BodyMedium, kOnSurfaceVariant);
    supporting_->setWordWrap(true);
    // With no supporting text the second label stays hidden, and the headline stands alone.
    supporting_->setVisible(!supporting.isEmpty());
    texts->addWidget(headline_);
    texts->addWidget(supporting_);
    row_->addLayout(texts, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateHeight();
}

QString ListRow::headline() const { return headline_->text(); }

QString ListRow::supportingText() const { return supporting_->text(); }

// One-line rows are at least 56 high and two-line rows at least 72. This reads the text the label
// holds when called.
void ListRow::updateHeight() { setMinimumHeight(supporting_->text().isEmpty() ? 56 : 72); }

void ListRow::setLeadingIcon(const QString& iconName, const QColor& color) {
    // The pixmap is sized in device pixels but drawn in logical ones. At a ratio of 2 it is 80×80
    // pixels and shows as 40×40.
    QPixmap badge(QSize(40, 40) * devicePixelRatioF());
    badge.setDevicePixelRatio(devicePixelRatioF());
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, 0.12));
    p.drawEllipse(QRectF(0, 0, 40, 40));
    // A 24-pixel icon at (8, 8) is centred in the 40-pixel badge: 8 + 24 + 8 = 40.
    p.drawPixmap(QPointF(8, 8), iconPixmap(iconName, 24, color, devicePixelRatioF()));
    p.end();
    icon_->setPixmap(badge);
    icon_->show();
}

void ListRow::setTrailingChevron(bool shown) {
    if (!shown) {
        setTrailingWidget(nullptr);
        return;
    }
    // The chevron gets no parent here. Once it is added to the row's layout, the row becomes its
    // parent.
    auto* chevron = new QLabel;
    chevron->setObjectName(QStringLiteral("listRowChevron"));
    chevron->setPixmap(iconPixmap(QStringLiteral("chevron_right"), 20, kOnSurfaceVariant, devicePixelRatioF()));
    setTrailingWidget(chevron);
}

void ListRow::setTrailingWidget(QWidget* w) {
    // The previous trailing widget is deleted, whoever made it. With null, the row is left with no
    // trailing widget.
    delete trailing_;
    trailing_ = w;
    if (w) row_->addWidget(w, 0, Qt::AlignVCenter);
}

void ListRow::setClickable(bool clickable) {
    clickable_ = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ListRow::paintEvent(QPaintEvent*) {
    // Rows that are not clickable, or are disabled, paint nothing of their own.
    if (!clickable_ || !isEnabled()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pressed layer wins over the hover layer.
    const qreal layer = pressed_ ? kPressedOpacity : (underMouse() ? kHoverOpacity : 0);
    if (layer > 0) p.fillRect(rect(), withAlpha(kOnSurface, layer));
    if (hasFocus() && focusRing_) {
        p.setPen(QPen(kPrimary, kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void ListRow::mousePressEvent(QMouseEvent* e) {
    // A left press only marks the row pressed. clicked() waits for the release.
    if (clickable_ && e->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        return;
    }
    QWidget::mousePressEvent(e);
}

void ListRow::mouseReleaseEvent(QMouseEvent* e) {
    if (clickable_ && pressed_) {
        pressed_ = false;
        update();
        // Releasing outside the row ends the press without a click.
        if (rect().contains(e->position().toPoint())) emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void ListRow::keyPressEvent(QKeyEvent* e) {
    if (clickable_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    if (clickable_ && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && e->modifiers() == Qt::NoModifier) {
        // Up and Down walk the clickable rows beside this one, top to bottom,
        // and stop at the first and the last.
        QList<ListRow*> rows;
        // Only clickable, visible, enabled direct children of the same parent count. They are
        // sorted by their y position, so the order on screen decides, not the order the children
        // were made.
        if (QWidget* parent = parentWidget())
            for (ListRow* r : parent->findChildren<ListRow*>(Qt::FindDirectChildrenOnly))
                if (r->clickable_ && r->isVisible() && r->isEnabled()) rows.append(r);
        std::stable_sort(rows.begin(), rows.end(), [](const ListRow* a, const ListRow* b) { return a->y() < b->y(); });
        const qsizetype i = rows.indexOf(this);
        const qsizetype next = i + (e->key() == Qt::Key_Down ? 1 : -1);
        if (i >= 0 && next >= 0 && next < rows.size()) rows[next]->setFocus(Qt::TabFocusReason);
        // The key is accepted even at the first or last row, so it is not passed on to a parent.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ListRow::focusInEvent(QFocusEvent* e) {
    // The focused row shows which one Enter picks, unless a click put the
    // focus there or opened what it stands in (the pointer shows that).
    focusRing_ =
        theme::keyboardFocus(e->reason()) || (e->reason() != Qt::MouseFocusReason && theme::lastInputWasKeyboard());
    QWidget::focusInEvent(e);
    // Inside a scrolling list the focused row comes into view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // Only the nearest QScrollArea ancestor scrolls, keeping 8 pixels above or below the
            // row.
            area->ensureWidgetVisible(this, 0, 8);
            break;
        }
}

void ListRow::enterEvent(QEnterEvent* e) {
    // Repaints so the hover layer appears.
    update();
    QWidget::enterEvent(e);
}

void ListRow::leaveEvent(QEvent* e) {
    // Leaving drops the press, so a release outside emits nothing and the pressed layer goes.
    pressed_ = false;
    update();
    QWidget::leaveEvent(e);
}

}  // namespace ui
