#pragma once
// Finding and using widgets in a shown window as a user would:
//
//   auto* field = find<QLineEdit>(&window, "materialName");  // the newest shown one
//   click(&window, "saveButton");                             // fails the test when absent or disabled
//   click(someWidget);
//   QCOMPARE(labelText(&window, "pinTitle"), QStringLiteral("Buat PIN Baru"));
//   const QList<ProjectCard*> cards = shownInOrder<ProjectCard>(page);   // as they stand on screen
//
// click() records a test failure and returns (QVERIFY) when there is nothing to click.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace venkora::testing {

// The newest visible descendant of `root` of type T named `name` (of any name when `name` is
// empty), or null. The newest: a closed dialog may still wait for its deletion beside a new one.
template <class T = QWidget>
T* find(const QObject* root, const QString& name) {
    if (!root) return nullptr;
    const QList<T*> all = name.isEmpty() ? root->findChildren<T*>() : root->findChildren<T*>(name);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

// Every visible descendant of `root` of type T named `name` (of any name when `name` is empty),
// in the order a reader meets them: top to bottom, then left to right.
template <class T = QWidget>
QList<T*> shownInOrder(const QWidget* root, const QString& name = {}) {
    QList<T*> shown;
    if (!root) return shown;
    for (T* w : name.isEmpty() ? root->findChildren<T*>() : root->findChildren<T*>(name))
        if (w->isVisible()) shown << w;
    auto at = [root](const T* w) { return w->mapTo(root, QPoint(0, 0)); };
    std::stable_sort(shown.begin(), shown.end(), [&at](const T* a, const T* b) {
        const QPoint pa = at(a), pb = at(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return shown;
}

// The newest visible line edit of that name.
inline QLineEdit* edit(const QObject* root, const QString& name) { return find<QLineEdit>(root, name); }

// The text of the newest visible label named `name`; when there is none, a text that says so,
// which no expected text equals.
inline QString labelText(const QObject* root, const QString& name) {
    const QLabel* label = find<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<no visible label %1>").arg(name);
}

namespace detail {
inline void clickWidget(QWidget* w, const QString& what) {
    QVERIFY2(w, qPrintable(QStringLiteral("no %1 to click").arg(what)));
    QVERIFY2(w->isEnabled(), qPrintable(QStringLiteral("%1 is disabled").arg(what)));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
}  // namespace detail

// A left click in the middle of `w`; fails when `w` is null or disabled.
inline void click(QWidget* w) { detail::clickWidget(w, QStringLiteral("widget")); }

// Clicks the newest visible T (a button unless told) named `name` under `root`; fails, naming
// it, when there is none or it is disabled.
template <class T = QAbstractButton>
void click(const QObject* root, const QString& name) {
    detail::clickWidget(find<T>(root, name), name);
}

}  // namespace venkora::testing
