// The master-data list controllers over a real database file: the states a
// change passes through, the rows it leaves, and the failure paths.
#include "common/wait.h"
#include "features/clients/client_list_controller.h"
#include "features/master_data/categories_controller.h"
#include "features/master_data/units_controller.h"
#include "master_fixture.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace venkora;
using venkora::testing::MasterFixture;
using venkora::testing::wait;

namespace {

// Records every state a notifier emits.
template <class C>
struct StateLog {
    // One entry per changed signal: true when the state is loading but not refreshing, which the
    // tests treat as a spinner.
    std::vector<bool> loadingWithoutValue;
    explicit StateLog(C* c) {
        // The controller is the connection's context, so the slot is dropped when the controller
        // is destroyed; it reads the state current at each emission.
        QObject::connect(c, &state::NotifierBase::changed, c, [this, c] {
            const auto& s = c->state();
            loadingWithoutValue.push_back(s.isLoading() && !s.isRefreshing());
        });
    }
    bool sawSpinner() const {
        return std::find(loadingWithoutValue.begin(), loadingWithoutValue.end(), true) != loadingWithoutValue.end();
    }
};

// Runs the event loop until the controller's settled task finishes, so the initial load is over
// before a test reads the state.
template <class C>
void settle(const std::shared_ptr<C>& c) {
    QCoro::waitFor(c->settled());
}

}  // namespace

class TestMasterControllers : public QObject {
    Q_OBJECT
private slots:
    void duplicateUnitIsRefusedAndTheListStays();
    void categoryRenameToATakenNameChangesNothing();
    void clientAddStoresMissingValuesAsNull();
    void clientDeleteReloadsWithoutSpinner();
    void failedClientDeleteShowsErrorAndKeepsTheRow();
};

void TestMasterControllers::duplicateUnitIsRefusedAndTheListStays() {
    MasterFixture f;
    auto units = f.scope.read(unitsControllerProvider);
    settle(units);
    QVERIFY(units->state().value().isEmpty());

    StateLog log(units.get());
    // Adding to an empty list shows the spinner; the new unit without a description is stored as
    // null.
    QCoro::waitFor(units->addUnit(QStringLiteral("m3")));
    QVERIFY(log.sawSpinner());
    QCOMPARE(units->state().value().size(), 1);
    QCOMPARE(units->state().value()[0].description, std::optional<QString>());

    // The same name again is refused: nothing written, no spinner, the list stays.
    StateLog again(units.get());
    QVERIFY(QCoro::waitFor(units->addUnit(QStringLiteral("m3"), QStringLiteral("Meter Kubik"))).nameTaken);
    // The name clash is found without reloading, so the list keeps its value throughout.
    QVERIFY(!again.sawSpinner());
    QVERIFY(units->state().hasValue());
    QCOMPARE(units->state().value().size(), 1);
    QCOMPARE(wait(f.repo()->getAllUnits()).size(), 1);

    // Case counts: "M3" is another unit, and the list comes back.
    QVERIFY(QCoro::waitFor(units->addUnit(QStringLiteral("M3"))).saved());
    QVERIFY(units->state().hasValue());
    QCOMPARE(units->state().value().size(), 2);
    QCOMPARE(units->state().value()[1].name, QStringLiteral("M3"));
}

void TestMasterControllers::categoryRenameToATakenNameChangesNothing() {
    MasterFixture f;
    const qint64 upah = f.category(QStringLiteral("Upah"));
    f.category(QStringLiteral("Bahan"));
    auto categories = f.scope.read(categoriesControllerProvider);
    settle(categories);
    // value()[0] is Upah, the first category inserted; renaming it to Bahan and adding another
    // Bahan are both refused.
    const Category stored = categories->state().value()[0];
    QVERIFY(QCoro::waitFor(categories->updateCategory(stored.copyWith({.name = QStringLiteral("Bahan")}))).nameTaken);
    QVERIFY(QCoro::waitFor(categories->addCategory(QStringLiteral("Bahan"))).nameTaken);
    QCOMPARE(categories->state().value().size(), 2);
    // Its own name is no clash: an update that keeps the name is made.
    QVERIFY(QCoro::waitFor(
                categories->updateCategory(stored.copyWith({.description = Value(std::optional<QString>("Tenaga"))})))
                .saved());
    QCOMPARE(categories->state().value()[0].description, std::optional<QString>("Tenaga"));
    // The repository confirms the refused rename wrote nothing: Upah keeps its id and name.
    const auto rows = wait(f.repo()->getAllCategories());
    QCOMPARE(rows[0].id, upah);
    QCOMPARE(rows[0].name, QStringLiteral("Upah"));

    // Deleting a category keeps its materials.
    const qint64 unit = f.unit(QStringLiteral("OH"));
    f.material(QStringLiteral("Pekerja"), 120000, unit, upah);
    // Deleting Upah leaves the material that uses it stored.
    QCoro::waitFor(categories->deleteCategory(upah));
    QCOMPARE(categories->state().value().size(), 1);
    QCOMPARE(wait(f.repo()->getAllMaterials()).size(), 1);
}

void TestMasterControllers::clientAddStoresMissingValuesAsNull() {
    MasterFixture f;
    auto clients = f.scope.read(clientListControllerProvider);
    settle(clients);
    // Without phone or address the client stores nulls, unlike the CSV import, which stores empty
    // text.
    QCoro::waitFor(clients->addClient(QStringLiteral("Budi")));
    QCoro::waitFor(clients->addClient(QStringLiteral("Budi"), QStringLiteral("0812"), QStringLiteral("Bandung")));
    const auto rows = wait(f.db->select(f.db->clients()));
    QCOMPARE(rows.size(), 2);  // names need not be unique
    QCOMPARE(rows[0].phone, std::optional<QString>());
    QCOMPARE(rows[0].address, std::optional<QString>());
    QCOMPARE(rows[1].phone, std::optional<QString>(QStringLiteral("0812")));
    // The controller's list equals the table after both adds.
    QCOMPARE(clients->state().value(), rows);
}

void TestMasterControllers::clientDeleteReloadsWithoutSpinner() {
    MasterFixture f;
    const qint64 a = f.client(QStringLiteral("Andi"));
    f.client(QStringLiteral("Budi"));
    auto clients = f.scope.read(clientListControllerProvider);
    settle(clients);
    StateLog log(clients.get());
    // WAIT_COMPARE because the reload after the delete may end after the delete's task does.
    QCoro::waitFor(clients->deleteClient(a));
    WAIT_COMPARE(clients->state().isLoading(), false);
    WAIT_COMPARE(clients->state().value().size(), 1);
    QCOMPARE(clients->state().value()[0].name, QStringLiteral("Budi"));
    // The reload keeps the old list shown instead of clearing it for a spinner.
    QVERIFY(!log.sawSpinner());
}

void TestMasterControllers::failedClientDeleteShowsErrorAndKeepsTheRow() {
    // The fixture makes deletes fail; the controller turns that into an error state carrying
    // SQLite's message, and the row stays stored.
    MasterFixture f(/*failingDelete=*/true);
    const qint64 a = f.client(QStringLiteral("Andi"));
    auto clients = f.scope.read(clientListControllerProvider);
    settle(clients);
    QCoro::waitFor(clients->deleteClient(a));
    QVERIFY(clients->state().hasError());
    QCOMPARE(clients->state().errorMessage(), QStringLiteral("disk I/O error"));
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 1);
}

// Runs each private slot with a QCoreApplication; no GUI is created.
QTEST_GUILESS_MAIN(TestMasterControllers)
#include "test_master_controllers.moc"
