/*
 * Builds the frame of a page: a 64 px app bar with a back button, a title and trailing actions, a
 * body filling the rest, and a floating button placed by hand over the body's bottom right corner.
 * The back button, Escape and Alt+Left all end in goBack(). goBack() asks a DialogFrame question
 * when the unsaved check reports edits, and otherwise calls leave(), which runs the back handler
 * or pops the nearest router or navigator. Back keys arrive three ways: an application-wide
 * BackKeys filter on the focused widget, keyPressEvent on the scaffold itself, and a filter on the
 * enclosing navigator page found at first show.
 */
#include "ui/scaffold.h"

#include "router/navigator.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// An icon button of the app bar: a round state layer on hover and press
// and a focus ring when reached by the keyboard (no square frame).
class AppBarButton : public QToolButton {
public:
    explicit AppBarButton(QWidget* parent) : QToolButton(parent) {
        // WA_Hover gives hover enter and leave repaints, so the underMouse() state layer in
        // paintEvent follows the pointer; StrongFocus lets Tab reach the button so the ring can
        // show.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setIconSize(QSize(24, 24));
    }
    QSize sizeHint() const override { return {40, 40}; }
    QSize minimumSizeHint() const override { return {40, 40}; }

protected:
    void focusInEvent(QFocusEvent* e) override {
        // ring_ keeps whether theme::keyboardFocus accepted this focus reason, so a button focused
        // by a click draws no ring.
        ring_ = theme::keyboardFocus(e->reason());
        QToolButton::focusInEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Keys that clickOnEnter does not take (it returns false) fall through to QToolButton's
        // handling.
        if (!clickOnEnter(this, e)) QToolButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 40 px circle is centred in whatever size the layout gives, e.g. a 48x40 button
        // offsets it by (4, 0).
        const QRectF circle =
            QRectF(QPointF(0, 0), QSizeF(40, 40)).translated((width() - 40) / 2.0, (height() - 40) / 2.0);
        // Pressed opacity while down, hover opacity otherwise; a disabled button gets no state
        // layer.
        if (isEnabled() && (underMouse() || isDown())) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::withAlpha(theme::kOnSurface, isDown() ? theme::kPressedOpacity : theme::kHoverOpacity));
            p.drawEllipse(circle);
        }
        if (hasFocus() && ring_) {
            p.setPen(QPen(theme::kPrimary, theme::kFocusRingWidth));
            p.setBrush(Qt::NoBrush);
            // Inset by 1 px on each side so the pen is less clipped at the widget's edge.
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        // Rendered at the device pixel ratio, in Disabled mode when the button is off, and centred
        // on the circle rather than where the style would put it.
        const QPixmap pm =
            icon().pixmap(iconSize(), devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(
            QPointF(circle.center().x() - iconSize().width() / 2.0, circle.center().y() - iconSize().height() / 2.0),
            pm);
    }

private:
    // Refreshed on each focus-in and read only while hasFocus().
    bool ring_ = false;
};

// The floating button: a 16 px rounded primary-container surface, its icon
// and (extended) label in on-primary-container, state layers and a focus ring.
class FloatingButton : public QPushButton {
public:
    FloatingButton(const QIcon& icon, const QString& label, QWidget* parent) : QPushButton(icon, label, parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(24, 24));
        // Set before any sizeHint() so fontMetrics measure the label in the font it is painted in.
        setFont(theme::font(theme::Type::LabelLarge));
        setAutoDefault(true);  // a focused floating button answers Enter as well as Space
    }
    QSize sizeHint() const override {
        // Icon only: a 56 px square. Extended: 16 + 24 icon + 12 gap + text + 20; a label 60 px
        // wide gives 132x56.
        if (text().isEmpty()) return {56, 56};
        return {16 + 24 + 12 + fontMetrics().horizontalAdvance(text()) + 20, 56};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* e) override {
        // A button of an icon alone is named after its tooltip.
        if (e->type() == QEvent::ToolTipChange && text().isEmpty()) setAccessibleName(toolTip());
        return QPushButton::event(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        ring_ = theme::keyboardFocus(e->reason());
        QPushButton::focusInEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset 2 px at the sides, 1 px at the top and 3 px at the bottom, leaving room for the
        // shadow drawn 2 px lower.
        const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -3);
        p.setPen(Qt::NoPen);
        // The shadow is the same shape at 18% alpha, shifted down 2 px and painted first, so the
        // surface hides all but its lower edge.
        p.setBrush(theme::withAlpha(theme::kShadow, 0.18));
        p.drawRoundedRect(r.translated(0, 2), theme::kShapeLarge, theme::kShapeLarge);
        p.setBrush(theme::kPrimaryContainer);
        p.drawRoundedRect(r, theme::kShapeLarge, theme::kShapeLarge);
        if (underMouse() || isDown()) {
            p.setBrush(
                theme::withAlpha(theme::kOnPrimaryContainer, isDown() ? theme::kPressedOpacity : theme::kHoverOpacity));
            p.drawRoundedRect(r, theme::kShapeLarge, theme::kShapeLarge);
        }
        if (hasFocus() && ring_) {
            p.setPen(QPen(theme::kPrimary, theme::kFocusRingWidth));
            p.setBrush(Qt::NoBrush);
            // The radius shrinks by 1 along with the 1 px inset so the ring follows the surface's
            // corners.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), theme::kShapeLarge - 1, theme::kShapeLarge - 1);
        }
        const QPixmap pm = icon().pixmap(iconSize(), devicePixelRatioF());
        const qreal cy = r.center().y();
        // An icon-only button centres the 24 px icon (offset 12) and draws no text.
        if (text().isEmpty()) {
            p.drawPixmap(QPointF(r.center().x() - 12, cy - 12), pm);
            return;
        }
        p.drawPixmap(QPointF(r.left() + 14, cy - 12), pm);
        p.setPen(theme::kOnPrimaryContainer);
        p.setFont(font());
        // The text starts after a 14 px margin, the 24 px icon and a 12 px gap, and keeps 16 px
        // free on the right. setFloatingButton doubled each "&" so QPushButton makes no mnemonic,
        // and undoing the doubling here shows the label as given.
        p.drawText(QRectF(r.left() + 14 + 24 + 12, r.top(), r.width() - 14 - 24 - 12 - 16, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    }

private:
    bool ring_ = false;
};

}  // namespace

namespace {
// Only Escape with no modifier or Alt+Left with Alt alone; Shift+Escape or Ctrl+Alt+Left are not
// back keys.
bool isBackKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) ||
           (e->key() == Qt::Key_Left && e->modifiers() == Qt::AltModifier);
}
}  // namespace

// Escape and Alt+Left reach the nearest scaffold that shows its back button
// before the focused widget sees them: a focused button would move the focus
// on Alt+Left and keep the key. Keys in a dialog, a sheet or a pop-up stay
// there.
class BackKeys : public QObject {
public:
    // The first scaffold constructed installs one filter parented to qApp, so it lives as long as
    // the application; later calls do nothing.
    static void install() {
        static BackKeys* keys = nullptr;
        if (!keys) {
            keys = new BackKeys(qApp);
            qApp->installEventFilter(keys);
        }
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !isBackKey(static_cast<QKeyEvent*>(e))) return false;
        auto* focus = qobject_cast<QWidget*>(watched);
        // An application filter sees the key again for each parent it propagates to; acting only
        // on the focus widget handles it once.
        if (!focus || focus != QApplication::focusWidget()) return false;  // only the first delivery
        // An OverlayHost on the way up means the key belongs to a dialog, sheet or pop-up. The
        // first visible scaffold with a shown, enabled back button takes it. The walk ends at the
        // window.
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            if (qobject_cast<OverlayHost*>(w)) return false;
            if (auto* s = qobject_cast<Scaffold*>(w);
                s && !s->back_->isHidden() && s->back_->isEnabled() && s->isVisible()) {
                e->accept();
                s->goBack();
                // Returning true stops delivery, so the focused widget never sees the key.
                return true;
            }
            if (w->isWindow()) break;
        }
        return false;
    }

private:
    using QObject::QObject;
};

Scaffold::Scaffold(const QString& title, QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    // No margins or spacing, so the bar and the body span the whole scaffold.
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    appBar_ = new Surface(theme::kSurface, this);
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(64);
    auto* bar = new QHBoxLayout(appBar_);
    // The right margin is changed to 52 by setTitleCentred(true).
    bar->setContentsMargins(4, 0, 8, 0);
    back_ = new AppBarButton(appBar_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIcon(icon(QStringLiteral("arrow_back"), theme::kOnSurface));
    back_->setToolTip(texts().back);
    back_->setAccessibleName(texts().back);
    // Stays hidden until updateBack() decides at show time.
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &Scaffold::goBack);
    title_ = new QLabel(title, appBar_);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    // Plain text, so markup characters in a title are shown as typed.
    title_->setTextFormat(Qt::PlainText);
    theme::setTextStyle(title_, theme::Type::TitleLarge, theme::kOnSurface);
    bar->addWidget(back_);
    bar->addSpacing(8);
    // Stretch 1 lets the title take the spare width and pushes the actions to the right end.
    bar->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    bar->addLayout(actions_);
    layout_->addWidget(appBar_);
    // body() is never null after construction; setBody swaps this placeholder out.
    setBody(new QWidget(this));
    keepFocus(this);
    // Every scaffold calls this; only the first call installs the filter.
    BackKeys::install();
}

void Scaffold::setTitle(const QString& title) { title_->setText(title); }

void Scaffold::setTitleCentred(bool centred) {
    QFont f = theme::font(theme::Type::TitleLarge);
    // setBold(false) when not centred, so setTitleCentred(false) after setTitleBold(true) gives a
    // plain title again.
    f.setBold(centred);
    title_->setFont(f);
    // A right margin of 52 equals the left side's 4 margin + 40 button + 8 spacing, so the label's
    // centre is the bar's centre while the back button shows and no actions are added.
    title_->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The back button's width on the other side keeps the title in the middle.
    if (auto* bar = static_cast<QHBoxLayout*>(appBar_->layout())) bar->setContentsMargins(4, 0, centred ? 52 : 8, 0);
}
void Scaffold::setTitleBold(bool bold) {
    // Starts from the current font, so the centring and other font settings stay.
    QFont f = title_->font();
    f.setBold(bold);
    title_->setFont(f);
}
QString Scaffold::title() const { return title_->text(); }

// Starts at w's parent, so a Scaffold passed as w reports the scaffold above it, not its own
// title. A null w, or no scaffold above, gives an empty string.
QString Scaffold::titleOf(const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* s = qobject_cast<const Scaffold*>(p)) return s->title();
    return {};
}

void Scaffold::setBody(QWidget* body) {
    // The old body leaves the layout and hides at once but is deleted only back in the event loop,
    // so a caller still inside one of its handlers keeps a live object.
    if (body_) {
        layout_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    layout_->addWidget(body_, 1);
    // The floating button sits outside the layout, and a new body would stack above it, so it is
    // raised again.
    if (fab_) fab_->raise();
}

void Scaffold::setAppBarVisible(bool visible) { appBar_->setVisible(visible); }

// The actions layout keeps adding order, so the first action added sits leftmost; an empty
// objectName leaves Qt's default.
QToolButton* Scaffold::addAction(const QIcon& ic, const QString& toolTip, const QString& objectName) {
    auto* b = new AppBarButton(appBar_);
    b->setIcon(ic);
    b->setToolTip(toolTip);
    b->setAccessibleName(toolTip);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    actions_->addWidget(b);
    return b;
}

// The layout reparents w into the app bar.
void Scaffold::addActionWidget(QWidget* w) { actions_->addWidget(w); }

QPushButton* Scaffold::setFloatingButton(const QIcon& ic, const QString& label, const QString& objectName) {
    // Deleting a null pointer does nothing, so the first call needs no check.
    delete fab_.data();
    // The label is plain text: an "&" in it is shown as it is.
    fab_ = new FloatingButton(ic, QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    fab_->setObjectName(objectName);
    // Snack bars in this window then stand above the button while it shows.
    SnackBarHost::keepClear(fab_);
    fab_->show();
    // Placed now rather than at the next resize; the signal lets lists recompute
    // floatingButtonRoom().
    placeFab();
    emit floatingButtonChanged();
    return fab_;
}

int Scaffold::floatingButtonRoom() const {
    if (!fab_ || fab_->isHidden()) return 0;
    // Height (at least 56) + 16 bottom margin + 8 gap, so 80 for a standard button.
    return fab_->sizeHint().expandedTo(QSize(56, 56)).height() + 16 + 8;
}

void Scaffold::keyPressEvent(QKeyEvent* e) {
    // Reached when the scaffold holds the focus itself or a child passes the key up unhandled.
    if (isBackKey(e) && !back_->isHidden() && back_->isEnabled()) {
        e->accept();
        goBack();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Scaffold::eventFilter(QObject* watched, QEvent* e) {
    // The page this scaffold is the frame of may hold the focus itself (it
    // carries the page's shortcuts): its back keys go back too.
    if (watched == pageRoot_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // isVisible() matters here because the page can hold the focus while this scaffold is
        // hidden inside it.
        if (isBackKey(k) && !back_->isHidden() && back_->isEnabled() && isVisible()) {
            k->accept();
            goBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Scaffold::setBackMode(Back mode) {
    backMode_ = mode;
    // Applied at once; Automatic is worked out again on each show.
    updateBack();
}

void Scaffold::setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

void Scaffold::setUnsavedCheck(std::function<bool()> hasUnsavedEdits) { unsavedCheck_ = std::move(hasUnsavedEdits); }

void Scaffold::goBack() {
    // A second back key while the question shows does not stack another dialog.
    if (question_ && question_->isVisible()) return;  // asked already
    // No check, or a check answering false, leaves at once.
    if (!unsavedCheck_ || !unsavedCheck_()) {
        leave();
        return;
    }
    // Edits would be lost: ask first. Enter and Escape both keep the page.
    auto* question = new DialogFrame;
    question_ = question;
    question->setObjectName(QStringLiteral("unsavedEditsDialog"));
    question->setText(texts().unsavedQuestion);
    Button* stay = question->addAction(texts().stay, Button::Text, QVariant(), true);
    stay->setObjectName(QStringLiteral("unsavedStay"));
    question->addAction(texts().leave, Button::Filled, true)->setObjectName(QStringLiteral("unsavedLeave"));
    // The first focus is on Stay, so Enter keeps the page.
    question->setFirstInput(stay);
    // A captureless coroutine taking its arguments by value: a lambda's captures would die with
    // the local lambda while the dialog waits. The QPointer covers a scaffold deleted meanwhile.
    // It leaves only on an answer converting to true.
    auto ask = [](QPointer<Scaffold> self, QCoro::Task<QVariant> shown) -> QCoro::Task<> {
        const QVariant answer = co_await std::move(shown);
        if (self && answer.toBool()) self->leave();
    };
    QCoro::Task<QVariant> shown = OverlayHost::of(this)->showDialog(question);
    state::fireAndForget(ask(QPointer<Scaffold>(this), std::move(shown)), "unsaved edits question");
}

void Scaffold::leave() {
    // A back handler replaces popping entirely. Otherwise the nearest Router pops, then the
    // nearest Navigator, and with neither nothing happens.
    if (backHandler_) {
        backHandler_();
        return;
    }
    if (auto* r = router::Router::of(this))
        r->pop();
    else if (auto* n = router::Navigator::of(this))
        n->pop();
}

void Scaffold::updateBack() {
    bool shown = false;
    switch (backMode_) {
        case Back::Shown:
            shown = true;
            break;
        case Back::Hidden:
            shown = false;
            break;
        // Shown when this scaffold is, or lies inside, a page at index 1 or higher. E.g. at depth
        // 3, inside pageAt(2) shows it; inside pageAt(0) it stays hidden. Without a navigator it
        // stays hidden.
        case Back::Automatic: {
            const router::Navigator* n = router::Navigator::of(this);
            for (int i = 1; n && i < n->depth(); ++i) {
                QWidget* page = n->pageAt(i);
                if (page && (page == this || page->isAncestorOf(this))) shown = true;
            }
            break;
        }
    }
    back_->setVisible(shown);
}

void Scaffold::placeFab() {
    if (!fab_) return;
    // At least 56x56, 16 px from the right and bottom edges; a 400x600 scaffold puts a 56 px
    // button at (328, 528).
    const QSize s = fab_->sizeHint().expandedTo(QSize(56, 56));
    fab_->setGeometry(width() - s.width() - 16, height() - s.height() - 16, s.width(), s.height());
    fab_->raise();
}

void Scaffold::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeFab();
}

void Scaffold::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Checked again on each show, since the navigator's depth may have changed while the scaffold
    // was hidden.
    updateBack();
    placeFab();
    // The page on the navigator that holds this scaffold, when it is not the scaffold itself.
    if (!pageRoot_) {
        if (const router::Navigator* n = router::Navigator::of(this)) {
            // Runs only while pageRoot_ is unset. Keys the page itself receives reach neither
            // BackKeys' walk nor keyPressEvent, which is why this filter is needed.
            for (int i = 0; i < n->depth(); ++i) {
                QWidget* page = n->pageAt(i);
                if (page && page != this && page->isAncestorOf(this)) {
                    pageRoot_ = page;
                    page->installEventFilter(this);
                }
            }
        }
    }
}

}  // namespace ui
