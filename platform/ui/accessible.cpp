/*
 * Gives Qt a PressableAccessible for ui::Card, ui::ListRow and ui::ExpandableCard widgets. Such a
 * widget is a button when it takes focus and a grouping otherwise. It is named by its first
 * visible label when it has no name of its own, and it is pressed by sending it Return.
 */
#include "ui/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace ui {

namespace {

// A widget that works as a button when it takes the focus (a clickable card
// or row); otherwise a plain group.
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Grouping) {}

    // Decided again on each query from the focus policy, so changing the policy later changes the
    // role and the actions.
    bool pressable() const { return widget()->focusPolicy() != Qt::NoFocus; }
    QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessibleWidget::role(); }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !s.isEmpty() || !pressable()) return s;
        for (QLabel* label : widget()->findChildren<QLabel*>()) {
            if (label->isHidden()) continue;
            QAccessibleInterface* li = QAccessible::queryAccessibleInterface(label);
            // A label with no accessible interface, or with a blank name, lets the search go on to
            // the next label.
            s = li ? li->text(QAccessible::Name).trimmed() : QString();
            if (!s.isEmpty()) return s;
        }
        return s;
    }
    QStringList actionNames() const override {
        return pressable() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction() || !pressable()) return QAccessibleWidget::doAction(name);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sent synchronously; the widget's own key handling decides what pressing does.
        QApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface* pressableFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className != QLatin1String("ui::Card") && className != QLatin1String("ui::ListRow") &&
        className != QLatin1String("ui::ExpandableCard"))
        return nullptr;
    return new PressableAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void installAccessibleWidgets() {
    // The static's initializer runs once, so the repeated calls from every widget install the
    // factory a single time.
    static const bool installed = (QAccessible::installFactory(pressableFactory), true);
    Q_UNUSED(installed);
}

}  // namespace ui
