#include "ui/keyboard.h"

#include "ui/button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

const char kDefaultProperty[] = "_platform_default_button";

// Focuses the input once, on the scope's first show.
class FirstInput : public QObject {
public:
    FirstInput(QWidget* scope, QWidget* input) : QObject(scope), input_(input) {
        scope->installEventFilter(this);
        if (scope->isVisible()) focus();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) focus();
        return false;
    }

private:
    void focus() {
        // After the show has settled (a dialog focuses its layer first).
        QTimer::singleShot(0, this, [this] {
            if (input_ && input_->isVisible() && input_->isEnabled()) input_->setFocus(Qt::OtherFocusReason);
            deleteLater();
        });
        parent()->removeEventFilter(this);
    }
    QPointer<QWidget> input_;
};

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
    if (scope && input) new FirstInput(scope, input);
}

void setDefaultButton(QWidget* scope, QAbstractButton* button) {
    if (!scope) return;
    if (auto* old = scope->property(kDefaultProperty).value<QObject*>()) delete old;
    auto* filter = new DefaultButton(scope, button);
    scope->setProperty(kDefaultProperty, QVariant::fromValue(static_cast<QObject*>(filter)));
}

QAbstractButton* defaultButton(const QWidget* scope) {
    if (!scope) return nullptr;
    auto* filter = dynamic_cast<DefaultButton*>(scope->property(kDefaultProperty).value<QObject*>());
    return filter ? filter->button_.data() : nullptr;
}

}  // namespace ui
