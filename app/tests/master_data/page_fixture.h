#pragma once
// The master-data and client pages in a shown window over a fresh database,
// reached through a router as the application reaches them, with the file
// dialog answered by a fake.

#include "common/page_router.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "fake_file_dialog.h"
#include "features/master_data/presentation/native_file_dialog.h"
#include "master_fixture.h"
#include "router/router.h"
#include "ui/async_view.h"
#include "ui/overlay_host.h"
#include "ui/record_list_view.h"
#include "ui/snack_bar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace venkora::testing {

struct PageFixture : MasterFixture {
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    QWidget window;
    std::unique_ptr<router::Router> router;

    explicit PageFixture(bool failingDelete = false) : MasterFixture(failingDelete) {
        scope.overrideWithValue(fileDialogProvider, dialog);
        scope.attachTo(&window);
        window.resize(800, 720);
        ui::OverlayHost::install(&window);
        ui::SnackBarHost::install(&window);
    }
    ~PageFixture() {
        if (router) router->dispose();
        QCoreApplication::sendPostedEvents();
    }

    // Shows a home page with `location` pushed above it.
    void open(const QString& location) {
        router = std::make_unique<router::Router>(pageRouterConfig(scope));
        router->attachTo(&window);
        auto* view = router->view();
        view->setParent(&window);
        view->resize(window.size());
        window.show();
        router->start();
        WAIT_COMPARE(router->location(), kHomeLocation);
        push(location);
    }
    void push(const QString& location) {
        auto task = router->push(location);
        (void)task;
        WAIT_COMPARE(router->location(), location);
    }

    template <class T = QWidget>
    T* find(const QString& name) const {
        return testing::find<T>(&window, name);
    }
    QLineEdit* edit(const QString& name) const { return testing::edit(&window, name); }
    void click(const QString& name) { testing::click(&window, name); }
    // Opens the menu of the card in `row` and chooses its entry `entry`, as a click would.
    void chooseMenuEntry(int row, int entry) {
        list()->triggerAction(row, 0);
        QMenu* menu = find<QMenu>(QString());
        QVERIFY(menu);
        menu->actions().at(entry)->trigger();
        menu->close();
    }
    ui::RecordListView* list() const { return window.findChildren<ui::RecordListView*>().value(0); }
    QStringList titles() const {
        QStringList out;
        auto* m = list()->model();
        for (int i = 0; i < m->rowCount(); ++i) out << m->recordAt(i).title;
        return out;
    }
    // The first secondary line of the card in `row`, or "" while there is no such card.
    QString lineOf(int row) const {
        auto* m = list()->model();
        if (row >= m->rowCount() || m->recordAt(row).lines.isEmpty()) return QString();
        return m->recordAt(row).lines[0].text;
    }
    int linesOf(int row) const {
        auto* m = list()->model();
        return row < m->rowCount() ? int(m->recordAt(row).lines.size()) : -1;
    }
    int overlays() const { return ui::OverlayHost::of(&window)->count(); }
    QString snack() const {
        auto* host = ui::SnackBarHost::of(&window);
        return host->isShowing() ? host->currentText() : QString();
    }
    QString errorText() const { return list()->stateView()->errorLabel()->text(); }
};

}  // namespace venkora::testing
