#include "ui/keyboard.h"

#include "ui/button.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

const char kDefaultProperty[] = "_platform_default_button";

const char kFocusProperty[] = "_platform_focus_memory";

// Where the keyboard focus goes when the scope is shown: on its first show
// the first input; on every later show the widget inside it that had the
// focus last (or the first input, or the scope itself), unless the focus is
// inside it already or an overlay above it holds the focus.
class FocusMemory : public QObject {
public:
    explicit FocusMemory(QWidget* scope) : QObject(scope), scope_(scope) {
        scope->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (park(old, now)) return;
            // Where the focus is by now: a scope inside this one may have parked it meanwhile.
            QWidget* current = QApplication::focusWidget();
            if (current && scope_ && scope_->isAncestorOf(current)) last_ = current;
        });
    }
    void setInput(QWidget* input) {
        if (input_) input_->removeEventFilter(this);
        input_ = input;
        // An input that shows only later (a list once its rows arrived) takes
        // the first focus then.
        if (input) input->installEventFilter(this);
        firstDone_ = false;
        if (scope_->isVisible()) schedule();
    }
    void setFocusSelf(bool on) { focusSelf_ = on; }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == scope_ && e->type() == QEvent::Show) schedule();
        if (watched == input_ && e->type() == QEvent::Show && !firstDone_ && scope_ && scope_->isVisible()) schedule();
        if (watched == parked_ && (e->type() == QEvent::EnabledChange || e->type() == QEvent::Show)) giveBack();
        return false;
    }

private:
    // The widget with the focus in the scope was disabled or hidden by what
    // it started (a button that works, a card that changes its face), and
    // the toolkit passed the focus on to the next one in the window, with a
    // ring, or out of the scope (to the navigation rail). The focus stays
    // where the user was instead: on the scope itself, without a ring, and
    // back on that widget once it can take it again, if nothing else took
    // it meanwhile. A dialog that opens takes the focus as usual.
    bool park(QWidget* old, QWidget* now) {
        if (!scope_ || !old || old != last_ || !scope_->isVisible() || !scope_->isAncestorOf(old)) return false;
        if (old->isEnabled() && old->isVisible()) return false;  // left by a move of the user's
        if (auto* host = OverlayHost::find(scope_); now && host && host->count() > 0 && host->isInTop(now))
            return false;
        if (parked_) parked_->removeEventFilter(this);
        parked_ = old;
        old->installEventFilter(this);
        scope_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    void giveBack() {
        QWidget* w = parked_;
        if (!usable(w) || !scope_) return;
        parked_->removeEventFilter(this);
        parked_ = nullptr;
        // Still parked on the scope, or on a scope around it.
        QWidget* now = QApplication::focusWidget();
        if (now && (now == scope_ || now->isAncestorOf(scope_))) w->setFocus(Qt::OtherFocusReason);
    }

    static bool usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }
    void schedule() {
        // After the show has settled (a stack moves the focus as it switches,
        // a dialog focuses its layer first).
        QTimer::singleShot(0, this, [this] { apply(); });
    }
    void apply() {
        if (!usable(scope_)) return;
        // A dialog or sheet above the scope keeps the focus.
        if (auto* host = OverlayHost::find(scope_); host && host->count() > 0 && !host->isInTop(scope_)) return;
        QWidget* now = QApplication::focusWidget();
        const bool inside = usable(now) && (now == scope_ || scope_->isAncestorOf(now));
        if (!firstDone_ && input_) {
            // Not shown yet (a loading or empty face): the next show; meanwhile
            // a scope that keeps the focus holds it rather than the first tab
            // stop the toolkit picked (the back arrow).
            if (!usable(input_)) {
                if (focusSelf_ && now != scope_) scope_->setFocus(Qt::OtherFocusReason);
                return;
            }
            firstDone_ = true;
            if (now != input_) input_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (inside) return;
        QWidget* target = nullptr;
        if (usable(last_) && scope_->isAncestorOf(last_))
            target = last_;
        else if (usable(input_))
            target = input_;
        else if (focusSelf_)
            target = scope_;
        if (target) target->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> scope_;
    QPointer<QWidget> input_;
    QPointer<QWidget> last_;
    QPointer<QWidget> parked_;
    bool firstDone_ = false;
    bool focusSelf_ = false;
};

FocusMemory* focusMemory(QWidget* scope) {
    if (auto* m = dynamic_cast<FocusMemory*>(scope->property(kFocusProperty).value<QObject*>())) return m;
    auto* m = new FocusMemory(scope);
    scope->setProperty(kFocusProperty, QVariant::fromValue(static_cast<QObject*>(m)));
    return m;
}

// Enter that no child used clicks the default button.
class DefaultButton : public QObject {
public:
    DefaultButton(QWidget* scope, QAbstractButton* button) : QObject(scope), button_(button) {
        scope->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        if (!button_ || !button_->isVisible() || !button_->isEnabled()) return false;
        if (auto* b = qobject_cast<Button*>(button_.data()); b && b->isBusy()) return true;
        button_->click();
        return true;
    }
    QPointer<QAbstractButton> button_;
};

}  // namespace

void setFirstInput(QWidget* scope, QWidget* input) {
    if (scope && input) focusMemory(scope)->setInput(input);
}

void keepFocus(QWidget* scope) {
    if (scope) focusMemory(scope)->setFocusSelf(true);
}

void setDefaultButton(QWidget* scope, QAbstractButton* button) {
    if (!scope) return;
    if (auto* old = scope->property(kDefaultProperty).value<QObject*>()) delete old;
    auto* filter = new DefaultButton(scope, button);
    SnackBarHost::keepClear(button);  // the page's main button stays in reach
    scope->setProperty(kDefaultProperty, QVariant::fromValue(static_cast<QObject*>(filter)));
}

bool clickOnEnter(QAbstractButton* button, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    event->accept();
    if (button->isEnabled()) button->click();
    return true;
}

QAbstractButton* defaultButton(const QWidget* scope) {
    if (!scope) return nullptr;
    auto* filter = dynamic_cast<DefaultButton*>(scope->property(kDefaultProperty).value<QObject*>());
    return filter ? filter->button_.data() : nullptr;
}

}  // namespace ui
