// Async view: a reload keeps the page's content (rows, scroll position) on
// screen until the new value arrives; the spinner is for a first load only.
#include "state/notifier.h"
#include "ui/async_view.h"
#include "common/wait.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Two hundred rows, each stamped with the number of the build that made them.
class RowsNotifier : public state::AsyncNotifier<QStringList> {
public:
    int builds = 0;
    bool fail = false;

protected:
    QCoro::Task<QStringList> build() override {
        const int n = ++builds;
        const bool failing = fail;
        co_await QCoro::sleepFor(30ms);
        if (failing) throw std::runtime_error("database is locked");
        QStringList rows;
        for (int i = 0; i < 200; ++i) rows << QStringLiteral("Baris %1 / muat %2").arg(i).arg(n);
        co_return rows;
    }
};

}  // namespace

class TestAsyncView : public QObject {
    Q_OBJECT
private slots:
    void refreshKeepsRowsAndScroll();
};

void TestAsyncView::refreshKeepsRowsAndScroll() {
    RowsNotifier notifier;
    ui::AsyncView view(QStringLiteral("rowsLoading"), QStringLiteral("rowsError"));
    auto* list = new QListWidget;
    view.setContent(list);
    QList<QWidget*> faces;  // every face the view switched to
    connect(&view, &QStackedWidget::currentChanged, &view, [&] { faces << view.currentWidget(); });
    auto render = [&] {
        view.showValue(notifier.state(), [&](const QStringList& rows) {
            // The page updates its rows in place, as a model would.
            while (list->count() < rows.size()) list->addItem(QString());
            for (int i = 0; i < rows.size(); ++i) list->item(i)->setText(rows[i]);
        });
    };
    connect(&notifier, &state::NotifierBase::changed, &view, render);
    view.resize(300, 200);
    view.show();
    render();
    QCOMPARE(view.currentWidget(), view.loadingWidget());  // nothing loaded yet

    notifier.refresh();
    WAIT_COMPARE(view.currentWidget(), static_cast<QWidget*>(list));
    QCOMPARE(list->count(), 200);
    list->verticalScrollBar()->setValue(120);
    QVERIFY(list->verticalScrollBar()->value() > 0);
    const int scrolled = list->verticalScrollBar()->value();
    faces.clear();

    // The reload: the same rows stay while it runs, then the new ones
    // replace them where the user was.
    notifier.refresh();
    QVERIFY(notifier.state().isRefreshing());
    QCOMPARE(view.currentWidget(), static_cast<QWidget*>(list));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Baris 0 / muat 1"));
    WAIT_COMPARE(list->item(0)->text(), QStringLiteral("Baris 0 / muat 2"));
    QCOMPARE(list->count(), 200);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    QVERIFY2(faces.isEmpty(), "the view left the content during the reload");

    // A failed reload shows its error; a reload after it keeps the error
    // until the rows are back, never a spinner.
    notifier.fail = true;
    notifier.refresh();
    WAIT_COMPARE(view.currentWidget(), static_cast<QWidget*>(view.errorLabel()));
    QCOMPARE(view.errorLabel()->text(), QStringLiteral("Error: database is locked"));
    notifier.fail = false;
    notifier.refresh();
    QCOMPARE(view.currentWidget(), static_cast<QWidget*>(view.errorLabel()));
    WAIT_COMPARE(view.currentWidget(), static_cast<QWidget*>(list));
    QVERIFY(!faces.contains(view.loadingWidget()));
}

QTEST_MAIN(TestAsyncView)
#include "test_async_view.moc"
