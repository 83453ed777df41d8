// The units, categories, materials and client pages over real database
// files, used as a user would: dialogs, forms, searches, deletes and imports.
#include "page_fixture.h"

#include "common/raw_db.h"
#include "common/wait.h"

#include "core/services/import_worker_provider.h"
#include "features/master_data/categories_controller.h"
#include "ui/button.h"
#include "ui/snack_bar.h"
#include "ui/spinner.h"
#include "ui/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QtTest>

using namespace venkora;
using venkora::testing::PageFixture;
using venkora::testing::wait;

namespace {
// Makes the store refuse (or take again) every insert and update of `table`, as a full disk does.
bool refuseWrites(RawDb& raw, const QString& table, bool refuse) {
    // Called with refuse false, this drops both triggers by their fixed names and returns what
    // raw.exec reports. The names carry no table name, so only one table can be refused at a time,
    // and a drop with no refusal before it does not succeed.
    if (!refuse) return raw.exec(QStringLiteral("DROP TRIGGER refuseInsert; DROP TRIGGER refuseUpdate;"));
    // Each trigger runs before the row is touched and aborts the statement with RAISE(ABORT, 'disk
    // full'). The write then fails with that text as its message, which the tests look for in the
    // snack bar. %1 is the table name from the caller.
    return raw.exec(QStringLiteral("CREATE TRIGGER refuseInsert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                   "'disk full'); END; CREATE TRIGGER refuseUpdate BEFORE UPDATE ON %1 BEGIN "
                                   "SELECT RAISE(ABORT, 'disk full'); END;")
                        .arg(table));
}
}  // namespace

// QtTest runs each private slot as a test in the order declared. A slot with a matching _data slot
// runs once per row added there and reads that row's columns with QFETCH. Each test below builds
// its own PageFixture.
class TestMasterPages : public QObject {
    Q_OBJECT
private slots:
    void unitDialog();
    void unitsPageFocusIsNotTheBackArrow_data();
    void unitsPageFocusIsNotTheBackArrow();
    void categorySearchEditAndDelete();
    void failedDialogSaveKeepsTheDialog_data();
    void failedDialogSaveKeepsTheDialog();
    void materialListAndEditForm();
    void materialFormValidation();
    void typedPriceIsStoredOrRefused_data();
    void typedPriceIsStoredOrRefused();
    void materialWhoseCategoryIsGone();
    void formsAskBeforeEditsAreLost_data();
    void formsAskBeforeEditsAreLost();
    void clientFormSearchAndDelete();
    void clientAddressBeyondTheStoredLengthIsRefused();
    // QtTest pairs a _data slot with its test by name, not by position, so this still feeds
    // failedSaveKeepsTheForm declared three lines below.
    void failedSaveKeepsTheForm_data();
    void boldTitles_data();
    void boldTitles();
    void failedSaveKeepsTheForm();
    void failedClientDeleteKeepsTheRow();
    void enterNeverDeletesAClient();
    void clientWithProjectsIsKept_data();
    void clientWithProjectsIsKept();
    void importFlow();
    void importKeepsTheWindowPainting();
};

// Walks the add-unit dialog through four cases: a blank name, an Enter save that trims the name
// and drops a blank description, a duplicate name refused inside the dialog, and a name that
// differs only in case, which is accepted.
void TestMasterPages::unitDialog() {
    PageFixture f;
    f.open(QStringLiteral("/master/units"));
    // With no units in the store, the list shows its empty face and its own empty text, not the
    // notFound face used for searches.
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));
    QCOMPARE(f.find<QLabel>("unitsEmptyText")->text(), QStringLiteral("Belum ada data satuan"));

    // A blank name does nothing: the dialog stays, nothing is written.
    f.click("floatingButton");
    WAIT_VERIFY(f.edit("unitName"));
    WAIT_VERIFY(f.edit("unitName")->hasFocus());
    // Three spaces count as a blank name. Save leaves exactly one overlay, the dialog, up, and the
    // store still holds no unit.
    f.edit("unitName")->setText(QStringLiteral("   "));
    f.click("unitSave");
    f.settle();
    QCOMPARE(f.overlays(), 1);
    QCOMPARE(wait(f.repo()->getAllUnits()).size(), 0);

    // " m3 " is stored trimmed as "m3", and a description of only spaces is stored as no value. So
    // the card has no second line and linesOf(0) is 0.
    f.edit("unitName")->setText(QStringLiteral(" m3 "));
    f.edit("unitDescription")->setText(QStringLiteral("   "));
    QTest::keyClick(f.edit("unitDescription"), Qt::Key_Return);  // Enter saves
    WAIT_COMPARE(f.overlays(), 0);
    WAIT_COMPARE(f.titles(), QStringList{"m3"});
    const auto units = wait(f.repo()->getAllUnits());
    QCOMPARE(units[0].name, QStringLiteral("m3"));
    QCOMPARE(units[0].description, std::optional<QString>());
    QVERIFY(f.linesOf(0) == 0);

    // The same name again is refused in the dialog: it stays open with the
    // message under the name, the list stays, nothing is written.
    f.click("floatingButton");
    WAIT_VERIFY(f.edit("unitName"));
    // keyClicks types character by character, as a user would, so the field's own reactions to
    // edits run. setText above does not type.
    QTest::keyClicks(f.edit("unitName"), QStringLiteral("m3"));
    QTest::keyClick(f.edit("unitName"), Qt::Key_Return);
    // The error text belongs to the TextField wrapping the name edit, which has its own object
    // name, unitNameField.
    auto* nameField = f.find<ui::TextField>("unitNameField");
    QVERIFY(nameField);
    WAIT_COMPARE(nameField->errorText(), QStringLiteral("Satuan dengan nama ini sudah ada"));
    QCOMPARE(f.overlays(), 1);
    QVERIFY(testing::queuedWorkRan());  // laid out before its picture is taken
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_unit_refused.png")));
    // After a refusal the save button must not stay busy, or the user could not correct the name
    // and try again.
    QVERIFY(!f.find<ui::Button>("unitSave")->isBusy());
    QCOMPARE(f.list()->face(), QStringLiteral("list"));
    QCOMPARE(f.titles(), QStringList{"m3"});
    QCOMPARE(wait(f.repo()->getAllUnits()).size(), 1);

    // Changed to "M3" (case counts), it is saved and the dialog closes.
    f.edit("unitName")->selectAll();
    QTest::keyClicks(f.edit("unitName"), QStringLiteral("M3"));
    QCOMPARE(nameField->errorText(), QString());
    f.edit("unitDescription")->setText(QStringLiteral("Meter Kubik"));
    f.click("unitSave");
    WAIT_COMPARE(f.overlays(), 0);
    // "M3" is added after "m3" as a second row, and its description "Meter Kubik" shows as the
    // line of row 1.
    WAIT_COMPARE(f.titles(), (QStringList{"m3", "M3"}));
    QCOMPARE(f.lineOf(1), QStringLiteral("Meter Kubik"));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_units.png")));
}

// The units page opens with the focus on its list (on itself while it is empty), never on the
// back arrow: Enter does not leave the page.
void TestMasterPages::unitsPageFocusIsNotTheBackArrow_data() {
    // The false row leaves the store empty, so the page opens on its empty face. The true row adds
    // one unit first, so the page opens with a list.
    QTest::addColumn<bool>("units");
    QTest::newRow("empty") << false;
    QTest::newRow("with units") << true;
}

void TestMasterPages::unitsPageFocusIsNotTheBackArrow() {
    QFETCH(bool, units);
    PageFixture f;
    // The unit is written through the repository before the page opens, so it is already in the
    // store when the page loads.
    if (units) wait(f.repo()->addUnit(UnitsCompanion::insert({.name = QStringLiteral("m3")})));
    f.open(QStringLiteral("/master/units"));
    WAIT_COMPARE(f.list()->face(), units ? QStringLiteral("list") : QStringLiteral("empty"));
    f.settle();
    QWidget* back = f.find<QWidget>("backButton");
    QVERIFY(back);
    // Only when there are rows must the focus be on the list view itself. On the empty page, any
    // focus other than the back arrow passes the next check.
    if (units) WAIT_VERIFY(QApplication::focusWidget() == f.list()->listView());
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != back);
    // Enter goes to whatever has the focus. Had that been the back arrow, the router would have
    // left the page, so the location must still be /master/units.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    f.settle();
    QCOMPARE(f.router->location(), QStringLiteral("/master/units"));
}

void TestMasterPages::categorySearchEditAndDelete() {
    PageFixture f;
    // Three categories are stored in the order Bahan, Upah, Tambahan. Only Tambahan gets a
    // description, "Lain", which row 2's edit later clears.
    f.category(QStringLiteral("Bahan"));
    const qint64 upah = f.category(QStringLiteral("Upah"));
    wait(f.repo()->addCategory(
        CategoriesCompanion::insert({.name = "Tambahan", .description = Value(std::optional<QString>("Lain"))})));
    f.open(QStringLiteral("/master/categories"));
    WAIT_COMPARE(f.titles(), (QStringList{"Bahan", "Upah", "Tambahan"}));

    QLineEdit* search = f.edit("categoriesSearch");
    // The search ignores case. "BAH" matches Bahan, and also Tambahan, whose name contains "bah".
    search->setText(QStringLiteral("BAH"));
    QCOMPARE(f.titles(), (QStringList{"Bahan", "Tambahan"}));
    // The leading space is kept in the query, so " BAH" matches no name. The list turns to its
    // notFound face, not the empty one, because rows do exist.
    search->setText(QStringLiteral(" BAH"));
    QCOMPARE(f.list()->face(), QStringLiteral("notFound"));
    search->clear();
    QCOMPARE(f.titles().size(), 3);

    // Renaming Upah to Bahan fails and changes nothing.
    f.chooseMenuEntry(1, 0);
    WAIT_VERIFY(f.edit("categoryName"));
    QCOMPARE(f.find<QLabel>("categoryDialogTitle")->text(), QStringLiteral("Edit Kategori"));
    QCOMPARE(f.edit("categoryName")->text(), QStringLiteral("Upah"));
    f.edit("categoryName")->setText(QStringLiteral("Bahan"));
    QCOMPARE(f.find<QPushButton>("categorySave")->text(), QStringLiteral("Update"));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_category_dialog.png")));
    f.click("categorySave");
    auto* nameField = f.find<ui::TextField>("categoryNameField");
    QVERIFY(nameField);
    // Renaming to an existing name is refused in the dialog. It stays open, the list keeps its
    // three rows, and row 1 in the store is still named Upah.
    WAIT_COMPARE(nameField->errorText(), QStringLiteral("Kategori dengan nama ini sudah ada"));
    QCOMPARE(f.overlays(), 1);
    QCOMPARE(f.list()->face(), QStringLiteral("list"));
    QCOMPARE(f.titles(), (QStringList{"Bahan", "Upah", "Tambahan"}));
    QCOMPARE(wait(f.repo()->getAllCategories())[1].name, QStringLiteral("Upah"));
    f.click("categoryCancel");
    WAIT_COMPARE(f.overlays(), 0);
    // A new category of a taken name is refused the same way.
    f.click("floatingButton");
    WAIT_VERIFY(f.edit("categoryName"));
    QTest::keyClicks(f.edit("categoryName"), QStringLiteral("Tambahan"));
    QTest::keyClick(f.edit("categoryName"), Qt::Key_Return);
    WAIT_COMPARE(f.find<ui::TextField>("categoryNameField")->errorText(),
                 QStringLiteral("Kategori dengan nama ini sudah ada"));
    QCOMPARE(f.overlays(), 1);
    QCOMPARE(wait(f.repo()->getAllCategories()).size(), 3);
    f.click("categoryCancel");
    WAIT_COMPARE(f.overlays(), 0);

    // Emptying the description removes it.
    f.chooseMenuEntry(2, 0);
    WAIT_VERIFY(f.edit("categoryDescription"));
    QCOMPARE(f.edit("categoryDescription")->text(), QStringLiteral("Lain"));
    f.edit("categoryDescription")->setText(QStringLiteral("  "));
    f.click("categorySave");
    WAIT_COMPARE(f.overlays(), 0);
    // Both conditions are checked in one poll, so the line count is read only while the list face
    // is showing.
    WAIT_VERIFY(f.list()->face() == QStringLiteral("list") && f.linesOf(2) == 0);
    QCOMPARE(wait(f.repo()->getAllCategories())[2].description, std::optional<QString>());

    // Delete: "Batal" keeps it, "Hapus" removes it.
    f.chooseMenuEntry(1, 1);
    WAIT_VERIFY(f.find<QLabel>("deleteCategoryText"));
    QCOMPARE(f.find<QLabel>("deleteCategoryText")->text(), QStringLiteral("Yakin ingin menghapus kategori \"Upah\"?"));
    f.click("deleteCategoryCancel");
    WAIT_COMPARE(f.overlays(), 0);
    f.settle();
    QCOMPARE(wait(f.repo()->getAllCategories()).size(), 3);
    // The view takes the focus and row 1 becomes current first, because the Delete key acts on the
    // current row of the focused list.
    f.list()->listView()->setFocus();
    f.list()->listView()->setCurrentIndex(f.list()->model()->index(1));
    QTest::keyClick(f.list()->listView(), Qt::Key_Delete);  // Delete on Upah's card
    WAIT_VERIFY(f.find<QPushButton>("deleteCategoryConfirm"));
    f.click("deleteCategoryConfirm");
    WAIT_COMPARE(f.titles(), (QStringList{"Bahan", "Tambahan"}));
    // The check is by id rather than by count. It shows that Upah's own row went, not merely that
    // some row did.
    for (const auto& c : wait(f.repo()->getAllCategories())) QVERIFY(c.id != upah);
}

void TestMasterPages::failedDialogSaveKeepsTheDialog_data() {
    // Each row gives the page to open, the prefix that the dialog's widget names start with, the
    // table whose writes are refused, and whether to edit row 0 instead of adding.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("prefix");  // of the dialog's widgets
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("rename");
    QTest::newRow("new unit") << QStringLiteral("/master/units") << QStringLiteral("unit") << QStringLiteral("units")
                              << false;
    QTest::newRow("new category") << QStringLiteral("/master/categories") << QStringLiteral("category")
                                  << QStringLiteral("categories") << false;
    QTest::newRow("renamed category") << QStringLiteral("/master/categories") << QStringLiteral("category")
                                      << QStringLiteral("categories") << true;
}

// A write the store refuses keeps the dialog open with what was typed and
// says so in Indonesian, as the forms do; once the store takes it again, the
// same button saves and closes the dialog.
void TestMasterPages::failedDialogSaveKeepsTheDialog() {
    QFETCH(QString, list);
    QFETCH(QString, prefix);
    QFETCH(QString, table);
    QFETCH(bool, rename);
    PageFixture f;
    // A unit and a category both exist, so either page opens on a list and a rename row has a row
    // 0 to edit.
    f.unit(QStringLiteral("zak"));
    f.category(QStringLiteral("Material"));
    f.open(list);
    WAIT_COMPARE(f.list()->face(), QStringLiteral("list"));
    if (rename)
        f.chooseMenuEntry(0, 0);
    else
        f.click("floatingButton");
    QLineEdit* name = nullptr;
    // The dialog appears only after the click or menu choice. The assignment inside WAIT_VERIFY
    // keeps the found edit for the later checks on its text.
    WAIT_VERIFY(name = f.edit(prefix + QStringLiteral("Name")));
    name->setText(QStringLiteral("Lembar"));

    // A second connection opens the same database file. It sets the triggers and reads the table
    // directly, without going through the app's repository.
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    QVERIFY(refuseWrites(raw, table, true));
    // The names as they stand before the save. They are compared afterwards to show the refused
    // write neither added nor changed a row.
    const QStringList before = raw.rows(QStringLiteral("SELECT name FROM %1").arg(table));
    auto* save = f.find<ui::Button>(prefix + QStringLiteral("Save"));
    QVERIFY(save);
    f.click(prefix + QStringLiteral("Save"));
    // The failure reaches the user in the snack bar as "Gagal menyimpan: " followed by the store's
    // message, here the trigger's "disk full".
    WAIT_VERIFY(f.snack().startsWith(QStringLiteral("Gagal menyimpan: ")));
    QVERIFY2(f.snack().contains(QLatin1String("disk full")), qPrintable(f.snack()));
    WAIT_VERIFY(!save->isBusy());
    QCOMPARE(f.overlays(), 1);
    QCOMPARE(name->text(), QStringLiteral("Lembar"));
    // The message leaves the field it is about in sight.
    auto* message = f.window.findChild<ui::SnackBarHost*>();
    QVERIFY(message && message->isVisible());
    QVERIFY(!QRect(message->mapTo(&f.window, QPoint(0, 0)), message->size())
                 .intersects(QRect(name->mapTo(&f.window, QPoint(0, 0)), name->size())));
    // A refused write is not a name problem, so the name field shows no error text, unlike the
    // duplicate-name case.
    QCOMPARE(f.find<ui::TextField>(prefix + QStringLiteral("NameField"))->errorText(), QString());
    QCOMPARE(raw.rows(QStringLiteral("SELECT name FROM %1").arg(table)), before);
    QVERIFY(testing::queuedWorkRan());
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_%1_failed.png").arg(prefix)));

    // With the triggers dropped, the same dialog, still open, saves on the next click. It closes,
    // and "Lembar" is both in the table and in the list.
    QVERIFY(refuseWrites(raw, table, false));
    f.click(prefix + QStringLiteral("Save"));
    WAIT_COMPARE(f.overlays(), 0);
    QVERIFY(raw.column(QStringLiteral("SELECT name FROM %1").arg(table)).contains(QStringLiteral("Lembar")));
    WAIT_VERIFY(f.titles().contains(QStringLiteral("Lembar")));
}

void TestMasterPages::materialListAndEditForm() {
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    const qint64 cat = f.category(QStringLiteral("Material"));
    // The id kept here is the one the edit route must carry later: /master/materials/edit/<id>.
    const qint64 semen = f.material(QStringLiteral("Semen Gresik"), 55000, zak, cat);
    f.material(QStringLiteral("Pasir"), 175000, zak, cat);
    f.open(QStringLiteral("/master/materials"));
    WAIT_COMPARE(f.titles(), (QStringList{"Semen Gresik", "Pasir"}));
    // Prices show "." between thousands and "," before two decimals, so 55000 reads "Rp
    // 55.000,00".
    QCOMPARE(f.lineOf(0), QStringLiteral("Rp 55.000,00"));
    f.edit("materialsSearch")->setText(QStringLiteral("SEMEN"));
    QCOMPARE(f.titles(), QStringList{"Semen Gresik"});

    // Action 0 of row 0 opens the full-page edit form through the router, not a dialog.
    f.list()->triggerAction(0, 0);  // edit
    WAIT_COMPARE(f.router->location(), QStringLiteral("/master/materials/edit/%1").arg(semen));
    WAIT_VERIFY(f.edit("materialName"));
    QCOMPARE(f.edit("materialName")->text(), QStringLiteral("Semen Gresik"));
    // The stored price comes back into the field formatted with two decimals, "55.000,00".
    QCOMPARE(f.edit("materialPrice")->text(), QStringLiteral("55.000,00"));
    QCOMPARE(f.find<QPushButton>("materialSubmit")->text(), QStringLiteral("UPDATE MATERIAL"));
    WAIT_VERIFY(f.find<QComboBox>("materialUnit"));
    QCOMPARE(f.find<QComboBox>("materialUnit")->currentText(), QStringLiteral("zak"));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_material_form.png")));
    f.edit("materialPrice")->clear();
    // Typed digits are grouped as they arrive, and no decimals are added while typing: "60000"
    // shows as "60.000".
    QTest::keyClicks(f.edit("materialPrice"), QStringLiteral("60000"));
    QCOMPARE(f.edit("materialPrice")->text(), QStringLiteral("60.000"));
    f.click("materialSubmit");
    WAIT_COMPARE(f.router->location(), QStringLiteral("/master/materials"));
    WAIT_COMPARE(f.lineOf(0), QStringLiteral("Rp 60.000,00"));
    QCOMPARE(f.edit("materialsSearch")->text(), QStringLiteral("SEMEN"));  // the query survives
    // The grouped text "60.000" is stored as the number 60000.
    QCOMPARE(wait(f.repo()->getAllMaterials())[0].price, 60000.0);

    // Delete after the confirmation.
    f.list()->triggerAction(0, 1);
    WAIT_VERIFY(f.find<QLabel>("deleteMaterialText"));
    QCOMPARE(f.find<QLabel>("deleteMaterialText")->text(), QStringLiteral("Yakin ingin menghapus \"Semen Gresik\"?"));
    f.click("deleteMaterialConfirm");
    WAIT_COMPARE(f.list()->face(), QStringLiteral("notFound"));
    QCOMPARE(wait(f.repo()->getAllMaterials()).size(), 1);
}

void TestMasterPages::materialFormValidation() {
    PageFixture f;
    f.unit(QStringLiteral("zak"));
    f.category(QStringLiteral("Material"));
    f.open(QStringLiteral("/master/materials"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));
    QCOMPARE(f.find<QLabel>("materialsEmptyText")->text(), QStringLiteral("Belum ada data material"));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_materials_empty.png")));
    f.click("floatingButton");
    WAIT_VERIFY(f.find<QPushButton>("materialSubmit"));
    QCOMPARE(f.find<QPushButton>("materialSubmit")->text(), QStringLiteral("SIMPAN MATERIAL"));
    WAIT_VERIFY(f.find<QComboBox>("materialUnit") && f.find<QComboBox>("materialCategory"));
    // Submitting a blank form marks all four fields at once. A name of three spaces counts as
    // empty, and the untouched price and pickers are each reported.
    f.edit("materialName")->setText(QStringLiteral("   "));
    f.click("materialSubmit");
    QCOMPARE(f.find<ui::FieldFrame>("materialNameField")->errorText(), QStringLiteral("Nama tidak boleh kosong"));
    QCOMPARE(f.find<ui::FieldFrame>("materialPriceField")->errorText(), QStringLiteral("Harga tidak boleh kosong"));
    QCOMPARE(f.find<ui::FieldFrame>("materialUnitField")->errorText(), QStringLiteral("Pilih satuan"));
    QCOMPARE(f.find<ui::FieldFrame>("materialCategoryField")->errorText(), QStringLiteral("Pilih kategori"));
    f.settle();
    QCOMPARE(wait(f.repo()->getAllMaterials()).size(), 0);

    f.edit("materialName")->setText(QStringLiteral("  Semen  "));
    // Sixteen digits are typed but the field shows fifteen, grouped as "123.456.789.012.345". The
    // sixteenth keystroke is not taken.
    QTest::keyClicks(f.edit("materialPrice"), QStringLiteral("1234567890123456"));
    QCOMPARE(f.edit("materialPrice")->text(), QStringLiteral("123.456.789.012.345"));
    f.edit("materialPrice")->clear();
    QTest::keyClicks(f.edit("materialPrice"), QStringLiteral("55000"));
    QCOMPARE(f.edit("materialPrice")->text(), QStringLiteral("55.000"));
    f.find<QComboBox>("materialUnit")->setFocus();
    // Key_Down on each focused picker chooses an entry, here the only unit and the only category
    // in the store.
    QTest::keyClick(f.find<QComboBox>("materialUnit"), Qt::Key_Down);
    f.find<QComboBox>("materialCategory")->setFocus();
    QTest::keyClick(f.find<QComboBox>("materialCategory"), Qt::Key_Down);
    f.click("materialSubmit");
    // Right after the click, the submit button is either gone with the closed form or shown busy.
    // It is never left idle and clickable for a second save.
    QVERIFY(!f.find<ui::Button>("materialSubmit") || f.find<ui::Button>("materialSubmit")->isBusy());
    WAIT_COMPARE(f.router->location(), QStringLiteral("/master/materials"));
    WAIT_COMPARE(wait(f.repo()->getAllMaterials()).size(), 1);
    const auto rows = wait(f.repo()->getAllMaterials());
    // "  Semen  " is stored trimmed to "Semen", and "55.000" is stored as 55000.
    QCOMPARE(rows[0].name, QStringLiteral("Semen"));
    QCOMPARE(rows[0].price, 55000.0);
    WAIT_COMPARE(f.titles(), QStringList{"Semen"});
}

void TestMasterPages::typedPriceIsStoredOrRefused_data() {
    QTest::addColumn<bool>("edit");     // the edit form of a material priced 120000, else the add form
    QTest::addColumn<bool>("clear");    // the field emptied before typing
    QTest::addColumn<QString>("keys");  // typed into the price field ("{": the caret before the comma)
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("stored");  // none: refused
    QTest::addColumn<QString>("message");  // under the field when refused
    // An invalid QVariant marks a row whose price must be refused. stored.isValid() below chooses
    // between the two branches.
    const QVariant refused;
    const QString unreadable = QStringLiteral("Harga tidak valid: Angka tidak terbaca; tulis seperti 1.250.000,50");
    // "5o" ends in the letter o, not a zero. The text is unreadable, so it is refused with the
    // example format in the message instead of being read as a number.
    QTest::newRow("edit: letter after the decimal") << true << true << "120.000,5o"
                                                    << "120.000,5o" << refused << unreadable;
    QTest::newRow("add: letter after the decimal") << false << true << "1.234,5o"
                                                   << "1.234,5o" << refused << unreadable;
    QTest::newRow("add: letters") << false << true << "abc"
                                  << "abc" << refused << unreadable;
    QTest::newRow("edit: emptied") << true << true << ""
                                   << "" << refused << "Harga tidak boleh kosong";
    // Dots group thousands, so "1.250.000" is stored as 1250000.
    QTest::newRow("add: grouped") << false << true << "1.250.000"
                                  << "1.250.000" << QVariant(1250000.0) << "";
    // The comma is the decimal separator: "12,5" is stored as 12.5.
    QTest::newRow("add: decimal") << false << true << "12,5"
                                  << "12,5" << QVariant(12.5) << "";
    QTest::newRow("edit: decimal") << true << true << "120.000,5"
                                   << "120.000,5" << QVariant(120000.5) << "";
    // "{" moves the caret three places left from the end of "120.000,00", to just before the
    // comma. The 5 typed there gives "1.200.005,00" after regrouping, stored as 1200005.
    QTest::newRow("edit: a digit typed before the comma") << true << false << "{5"
                                                          << "1.200.005,00" << QVariant(1200005.0) << "";
    // A 5 typed at the end of "120.000,00" makes three decimals, "120.000,005". That is refused
    // with its own reason rather than rounded.
    QTest::newRow("edit: a third decimal")
        << true << false << "5"
        << "120.000,005" << refused << "Harga tidak valid: Paling banyak 2 angka di belakang koma";
    // Typing nothing keeps the loaded "120.000,00", which is stored again as 120000.
    QTest::newRow("edit: unchanged") << true << false << ""
                                     << "120.000,00" << QVariant(120000.0) << "";
}

// Every price typed into the real form is stored as it reads, or refused with the reason under
// the field while the form stays open with the text as typed; nothing unreadable becomes 0.
void TestMasterPages::typedPriceIsStoredOrRefused() {
    QFETCH(bool, edit);
    QFETCH(bool, clear);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    const qint64 cat = f.category(QStringLiteral("Material"));
    // This material, priced 120000, is what the edit rows open and what the refused rows check is
    // left unchanged.
    const qint64 id = f.material(QStringLiteral("Pekerja"), 120000, zak, cat);
    f.open(QStringLiteral("/master/materials"));
    const QString form =
        edit ? QStringLiteral("/master/materials/edit/%1").arg(id) : QStringLiteral("/master/materials/add");
    // The form is pushed on top of the list page, so a successful save returns to
    // /master/materials.
    f.push(form);
    WAIT_VERIFY(f.edit("materialPrice"));
    WAIT_VERIFY(f.find<QComboBox>("materialUnit") && f.find<QComboBox>("materialCategory"));
    QLineEdit* price = f.edit("materialPrice");
    // The edit form fills the price after it appears. The test waits for "120.000,00" before it
    // moves the caret or clears the field.
    if (edit) WAIT_COMPARE(price->text(), QStringLiteral("120.000,00"));
    // The add form gets a name and both pickers, so in these rows the price is the only thing that
    // can cause a refusal.
    if (!edit) {
        f.edit("materialName")->setText(QStringLiteral("Tukang"));
        f.find<QComboBox>("materialUnit")->setFocus();
        QTest::keyClick(f.find<QComboBox>("materialUnit"), Qt::Key_Down);
        f.find<QComboBox>("materialCategory")->setFocus();
        QTest::keyClick(f.find<QComboBox>("materialCategory"), Qt::Key_Down);
    }
    price->setFocus();
    if (clear) price->clear();
    // End puts the caret after the last character, so the keys are appended unless a "{" moves the
    // caret.
    QTest::keyClick(price, Qt::Key_End);
    for (const QChar k : keys) {
        if (k == QLatin1Char('{'))  // the caret to just before the decimal comma
            for (int i = 0; i < 3; ++i) QTest::keyClick(price, Qt::Key_Left);
        else
            QTest::keyClicks(price, QString(k));
    }
    QCOMPARE(price->text(), shown);
    f.click("materialSubmit");
    const QString name = edit ? QStringLiteral("Pekerja") : QStringLiteral("Tukang");
    if (stored.isValid()) {
        WAIT_COMPARE(f.router->location(), QStringLiteral("/master/materials"));
        // The value stays -1 if no row carries the name, which fails the comparison below.
        double price = -1;
        for (const RabMaterial& m : wait(f.repo()->getAllMaterials()))
            if (m.name == name) price = m.price;
        QCOMPARE(price, stored.toDouble());
        return;
    }
    QCOMPARE(f.find<ui::FieldFrame>("materialPriceField")->errorText(), message);
    // Only one data row saves a picture, so there is a single image of a refused price.
    if (QByteArray(QTest::currentDataTag()) == "edit: letter after the decimal")
        QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_material_price_refused.png")));
    // After settling, the form must still be open with the text exactly as typed. The store must
    // hold only the one material, at its old price.
    f.settle();
    QCOMPARE(f.router->location(), form);
    QCOMPARE(f.edit("materialPrice")->text(), shown);
    const QList<RabMaterial> rows = wait(f.repo()->getAllMaterials());
    QCOMPARE(rows.size(), 1);           // nothing added
    QCOMPARE(rows[0].price, 120000.0);  // nothing changed
}

// A material whose category row is deleted opens with no category chosen, index -1. The form then
// refuses to save until one is picked. The unit is still valid and shows no error, and the stored
// id is left as it was.
void TestMasterPages::materialWhoseCategoryIsGone() {
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    const qint64 gone = f.category(QStringLiteral("Lama"));
    f.category(QStringLiteral("Material"));
    const qint64 semen = f.material(QStringLiteral("Semen"), 50000, zak, gone);
    // The category is deleted after the material refers to it, so the material still holds that
    // id.
    wait(f.repo()->deleteCategory(gone));
    f.open(QStringLiteral("/master/materials"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("list"));
    f.push(QStringLiteral("/master/materials/edit/%1").arg(semen));
    WAIT_COMPARE(f.edit("materialName")->text(), QStringLiteral("Semen"));
    WAIT_VERIFY(f.find<QComboBox>("materialCategory"));
    QCOMPARE(f.find<QComboBox>("materialCategory")->currentIndex(), -1);
    f.click("materialSubmit");
    QCOMPARE(f.find<ui::FieldFrame>("materialCategoryField")->errorText(), QStringLiteral("Pilih kategori"));
    QCOMPARE(f.find<ui::FieldFrame>("materialUnitField")->errorText(), QString());
    f.settle();
    QCOMPARE(wait(f.repo()->getAllMaterials())[0].categoryId, gone);
}

void TestMasterPages::formsAskBeforeEditsAreLost_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    // Three ways to leave times four forms gives twelve rows. The edited-material route keeps
    // "%1", which the test fills in with the material's id.
    for (const char* key : {"Escape", "Alt+Left", "back arrow"}) {
        QTest::newRow(qPrintable(QStringLiteral("new material, %1").arg(key)))
            << QStringLiteral("/master/materials/add") << QStringLiteral("materialName") << QString::fromLatin1(key);
        QTest::newRow(qPrintable(QStringLiteral("edited material, %1").arg(key)))
            << QStringLiteral("/master/materials/edit/%1") << QStringLiteral("materialPrice")
            << QString::fromLatin1(key);
        QTest::newRow(qPrintable(QStringLiteral("new client, %1").arg(key)))
            << QStringLiteral("/clients/add") << QStringLiteral("clientPhone") << QString::fromLatin1(key);
        QTest::newRow(qPrintable(QStringLiteral("new project, %1").arg(key)))
            << QStringLiteral("/projects/add") << QStringLiteral("projectNameField") << QString::fromLatin1(key);
    }
}

// A form the user typed into asks before Escape, Alt+Left or the back arrow
// throw the edits away; "Batal" keeps the form as it was, "Keluar" leaves.
// An unchanged form leaves at once.
void TestMasterPages::formsAskBeforeEditsAreLost() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, key);
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    const qint64 semen = f.material(QStringLiteral("Semen"), 50000, zak, f.category(QStringLiteral("Material")));
    const QString location = form.contains(QLatin1String("%1")) ? form.arg(semen) : form;
    // Escape and Alt+Left go to the widget that has the focus, while the back arrow is clicked.
    // This is why the focus is checked before each leave().
    auto leave = [&] {
        if (key == QLatin1String("back arrow"))
            f.click("backButton");
        else if (key == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    };
    // Unchanged: it leaves at once.
    f.open(location);
    // The window is activated and waited on, so key presses are delivered to the focused widget
    // inside it.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    WAIT_VERIFY(f.edit(field) && f.edit(field)->isVisible());
    // The focus must sit inside the routed page, or Escape and Alt+Left would reach some other
    // widget.
    WAIT_VERIFY(QApplication::focusWidget() && f.router->view()->isAncestorOf(QApplication::focusWidget()));
    leave();
    // With nothing typed, the form leaves at once to testing::kHomeLocation and shows no question
    // overlay.
    WAIT_COMPARE(f.router->location(), testing::kHomeLocation);
    QCOMPARE(f.overlays(), 0);

    // The form is pushed again from the home page, so leaving has somewhere to go back to.
    f.push(location);
    WAIT_VERIFY(f.edit(field) && f.edit(field)->isVisible());
    f.edit(field)->setFocus();
    WAIT_VERIFY(f.edit(field)->hasFocus());
    // A single "7" makes the form changed. On the edited material's price it is added to the
    // loaded value, so typed records whatever text the field then shows.
    QTest::keyClicks(f.edit(field), QStringLiteral("7"));
    const QString typed = f.edit(field)->text();
    QPointer<QWidget> before = QApplication::focusWidget();
    if (key == QLatin1String("back arrow")) before = f.find("backButton");  // a click gives it the focus
    leave();
    WAIT_COMPARE(f.overlays(), 1);
    QCOMPARE(f.find<QLabel>("dialogText")->text(), QStringLiteral("Perubahan belum disimpan. Keluar tanpa menyimpan?"));
    QCOMPARE(f.find<QPushButton>("unsavedStay")->text(), QStringLiteral("Batal"));
    QCOMPARE(f.find<QPushButton>("unsavedLeave")->text(), QStringLiteral("Keluar"));
    QVERIFY(testing::queuedWorkRan());
    if (key == QLatin1String("Escape"))
        QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_unsaved_%1.png")
                                         .arg(QString(form).section(QLatin1Char('/'), 2, 2))));
    // "Batal" closes the question and keeps the route and the typed text as they were.
    f.click("unsavedStay");
    WAIT_COMPARE(f.overlays(), 0);
    QCOMPARE(f.router->location(), location);
    QCOMPARE(f.edit(field)->text(), typed);
    // The focus is back where it was: the key asks again, and "Keluar" leaves without saving.
    WAIT_VERIFY(before && before->hasFocus());
    leave();
    WAIT_COMPARE(f.overlays(), 1);
    // "Keluar" leaves without writing anything. Whatever the form, the single material keeps its
    // 50000 price and no client or project exists.
    f.click("unsavedLeave");
    WAIT_COMPARE(f.router->location(), testing::kHomeLocation);
    QCOMPARE(wait(f.repo()->getAllMaterials()).size(), 1);
    QCOMPARE(wait(f.repo()->getAllMaterials())[0].price, 50000.0);
    QCOMPARE(wait(f.db->select(f.db->clients())).size(), 0);
    QCOMPARE(wait(f.db->select(f.db->projects())).size(), 0);
}

// The address area takes any length; the form refuses what a restore of a backup would not take
// (more than 32,767 characters) and stores the longest it takes.
void TestMasterPages::clientAddressBeyondTheStoredLengthIsRefused() {
    PageFixture f;
    f.open(QStringLiteral("/clients/add"));
    WAIT_VERIFY(f.edit("clientName"));
    f.edit("clientName")->setText(QStringLiteral("PT Alamat Panjang"));
    auto* address = f.find<QPlainTextEdit>("clientAddress");
    // 40012 characters go into the address area, and the error gives the count and the limit with
    // dots as thousands separators.
    address->setPlainText(QString(40012, u'a'));
    f.click("clientSubmit");
    QCOMPARE(f.find<ui::FieldFrame>("clientAddressField")->errorText(),
             QStringLiteral("Terlalu panjang: 40.012 karakter, paling banyak 32.767"));
    f.settle();
    QCOMPARE(f.router->location(), QStringLiteral("/clients/add"));
    QCOMPARE(wait(f.db->select(f.db->clients())).size(), 0);

    // Two leading spaces and a trailing newline surround exactly 32767 characters, 32770 in all.
    // The text is trimmed before the length check, so it is accepted and stored as 32767
    // characters, exactly at the limit.
    address->setPlainText(QStringLiteral("  ") + QString(32767, u'b') + QStringLiteral("\n"));
    f.click("clientSubmit");
    WAIT_VERIFY(f.router->location() != QStringLiteral("/clients/add"));  // saved: the form closed
    const auto rows = wait(f.db->select(f.db->clients()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].address, std::optional<QString>(QString(32767, u'b')));
}

void TestMasterPages::clientFormSearchAndDelete() {
    PageFixture f;
    // This client has a phone and an address, which gives its card two lines: linesOf(0) is 2.
    f.client(QStringLiteral("PT Karya"), QStringLiteral("0812555"), QStringLiteral("Jl. Merdeka, BANDUNG"));
    f.open(QStringLiteral("/clients"));
    WAIT_COMPARE(f.titles(), QStringList{"PT Karya"});
    f.click("floatingButton");
    WAIT_COMPARE(f.router->location(), QStringLiteral("/clients/add"));
    WAIT_VERIFY(f.edit("clientName"));
    // A name of spaces is refused with "Nama wajib diisi" on the name field.
    f.edit("clientName")->setText(QStringLiteral("  "));
    f.click("clientSubmit");
    QCOMPARE(f.find<ui::FieldFrame>("clientNameField")->errorText(), QStringLiteral("Nama wajib diisi"));
    // " Budi " is stored trimmed. A phone of spaces and an untouched address are both stored as no
    // value, so Budi's card has no lines.
    f.edit("clientName")->setText(QStringLiteral(" Budi "));
    f.edit("clientPhone")->setText(QStringLiteral("  "));
    f.click("clientSubmit");
    WAIT_COMPARE(f.router->location(), QStringLiteral("/clients"));
    WAIT_COMPARE(f.titles(), (QStringList{"PT Karya", "Budi"}));
    const auto rows = wait(f.db->select(f.db->clients()));
    QCOMPARE(rows[1].name, QStringLiteral("Budi"));
    QCOMPARE(rows[1].phone, std::optional<QString>());
    QCOMPARE(rows[1].address, std::optional<QString>());
    QVERIFY(f.linesOf(1) == 0);
    QCOMPARE(f.linesOf(0), 2);
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_clients.png")));

    // The search matches the phone "0812", the address regardless of case ("bandung" against
    // "BANDUNG"), and the name "budi".
    f.edit("clientsSearch")->setText(QStringLiteral("0812"));
    QCOMPARE(f.titles(), QStringList{"PT Karya"});
    f.edit("clientsSearch")->setText(QStringLiteral("bandung"));
    QCOMPARE(f.titles(), QStringList{"PT Karya"});
    f.edit("clientsSearch")->setText(QStringLiteral("budi"));
    QCOMPARE(f.titles(), QStringList{"Budi"});

    // With "budi" in the search, only Budi is shown, so row 0 is Budi and its action 0 asks to
    // delete.
    f.list()->triggerAction(0, 0);
    WAIT_VERIFY(f.find<QLabel>("deleteClientText"));
    QCOMPARE(f.find<QLabel>("deleteClientText")->text(), QStringLiteral("Anda yakin ingin menghapus Budi?"));
    f.click("deleteClientConfirm");
    // The query still stands and now matches no one, so the face is notFound while PT Karya
    // remains in the store.
    WAIT_COMPARE(f.list()->face(), QStringLiteral("notFound"));
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 1);
}

void TestMasterPages::failedSaveKeepsTheForm_data() {
    // Each row gives the form's route, the field to type into, the submit button, the table to
    // refuse, and the list route that a successful save returns to.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("list");
    QTest::newRow("new material") << QStringLiteral("/master/materials/add") << QStringLiteral("materialName")
                                  << QStringLiteral("materialSubmit") << QStringLiteral("materials")
                                  << QStringLiteral("/master/materials");
    QTest::newRow("edited material") << QStringLiteral("/master/materials/edit/%1") << QStringLiteral("materialName")
                                     << QStringLiteral("materialSubmit") << QStringLiteral("materials")
                                     << QStringLiteral("/master/materials");
    QTest::newRow("new client") << QStringLiteral("/clients/add") << QStringLiteral("clientName")
                                << QStringLiteral("clientSubmit") << QStringLiteral("clients")
                                << QStringLiteral("/clients");
}

// A write the store refuses keeps the form open with what was typed and says
// so in Indonesian; once the store takes it again, the same click saves.
void TestMasterPages::failedSaveKeepsTheForm() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, submit);
    QFETCH(QString, table);
    QFETCH(QString, list);
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    // The material is there for the edited-material row. Its id fills the "%1" in that row's
    // route.
    const qint64 semen = f.material(QStringLiteral("Semen"), 50000, zak, f.category(QStringLiteral("Material")));
    const QString location = form.contains(QLatin1String("%1")) ? form.arg(semen) : form;
    f.open(list);
    f.push(location);
    WAIT_VERIFY(f.edit(field) && f.edit(field)->isVisible());
    // A new material also needs a price and both pickers, so only the refused write can stop the
    // save. The edit row already has them loaded.
    if (table == QLatin1String("materials")) {
        WAIT_VERIFY(f.find<QComboBox>("materialUnit") && f.find<QComboBox>("materialCategory"));
        if (!form.contains(QLatin1String("%1"))) {
            QTest::keyClicks(f.edit("materialPrice"), QStringLiteral("1000"));
            for (const char* picker : {"materialUnit", "materialCategory"}) {
                f.find<QComboBox>(QLatin1String(picker))->setFocus();
                QTest::keyClick(f.find<QComboBox>(QLatin1String(picker)), Qt::Key_Down);
            }
        }
    }
    f.edit(field)->setText(QStringLiteral("Pasir Beton"));

    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    QVERIFY(refuseWrites(raw, table, true));
    const QStringList before = raw.rows(QStringLiteral("SELECT name FROM %1").arg(table));
    // The refused save keeps the route and the typed name, and leaves the button enabled and not
    // busy. The table's names are the same as before.
    f.click(submit);
    WAIT_VERIFY(f.snack().startsWith(QStringLiteral("Gagal menyimpan: ")));
    QVERIFY2(f.snack().contains(QLatin1String("disk full")), qPrintable(f.snack()));
    WAIT_VERIFY(!f.find<ui::Button>(submit)->isBusy());
    QCOMPARE(f.router->location(), location);
    QCOMPARE(f.edit(field)->text(), QStringLiteral("Pasir Beton"));
    QVERIFY(f.find<ui::Button>(submit)->isEnabled());
    QCOMPARE(raw.rows(QStringLiteral("SELECT name FROM %1").arg(table)), before);

    // With the triggers dropped, the same click saves and returns to the list route, and "Pasir
    // Beton" is in the table.
    QVERIFY(refuseWrites(raw, table, false));
    f.click(submit);
    WAIT_COMPARE(f.router->location(), list);
    QVERIFY(raw.column(QStringLiteral("SELECT name FROM %1").arg(table)).contains(QStringLiteral("Pasir Beton")));
}

void TestMasterPages::boldTitles_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("title");
    // Each row gives a page and the app bar title it should show in bold.
    QTest::newRow("units") << QStringLiteral("/master/units") << QStringLiteral("Master Satuan");
    QTest::newRow("materials") << QStringLiteral("/master/materials") << QStringLiteral("Master Material");
    QTest::newRow("new material") << QStringLiteral("/master/materials/add") << QStringLiteral("Tambah Material");
}

// These pages carry their title in bold in the app bar.
void TestMasterPages::boldTitles() {
    QFETCH(QString, location);
    QFETCH(QString, title);
    PageFixture f;
    f.open(location);
    WAIT_VERIFY(f.router->view()->findChild<QLabel*>(QStringLiteral("appBarTitle")));
    QLabel* shown = nullptr;
    // findChildren can return more than one appBarTitle under the view. The one whose text is the
    // expected title is taken, and if several match, the last one wins.
    for (auto* l : f.router->view()->findChildren<QLabel*>(QStringLiteral("appBarTitle")))
        if (l->text() == title) shown = l;
    QVERIFY(shown);
    QVERIFY(shown->font().bold());
}

void TestMasterPages::failedClientDeleteKeepsTheRow() {
    // The fixture is built with its failingDelete argument set to true. Confirming the delete
    // turns the list to its error face with "Error: disk I/O error", and the client stays in the
    // store.
    PageFixture f(/*failingDelete=*/true);
    f.client(QStringLiteral("Andi"));
    f.open(QStringLiteral("/clients"));
    WAIT_COMPARE(f.titles(), QStringList{"Andi"});
    f.list()->triggerAction(0, 0);
    WAIT_VERIFY(f.find<QPushButton>("deleteClientConfirm"));
    f.click("deleteClientConfirm");
    WAIT_COMPARE(f.list()->face(), QStringLiteral("error"));
    QCOMPARE(f.errorText(), QStringLiteral("Error: disk I/O error"));
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 1);
}

// Enter on a client row does nothing (the row opens nothing), however often it
// is pressed; the delete question that the Delete key opens answers Enter with "Batal".
void TestMasterPages::enterNeverDeletesAClient() {
    PageFixture f;
    f.client(QStringLiteral("Andi"));
    f.open(QStringLiteral("/clients"));
    WAIT_COMPARE(f.titles(), QStringList{"Andi"});
    QListView* rows = f.list()->listView();
    WAIT_VERIFY(f.edit("clientsSearch") && f.edit("clientsSearch")->hasFocus());  // the page's first input
    f.settle();
    QTest::keyClick(f.edit("clientsSearch"), Qt::Key_Tab);  // on to the list, as a user goes
    WAIT_VERIFY(rows->hasFocus() && rows->currentIndex().isValid());
    // Enter is pressed three times with a settle after each. The deleteClient question must never
    // appear.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        f.settle();
        QVERIFY(!f.find<QWidget>("deleteClient"));
    }
    // The Delete key on the focused row opens the question. Enter on the widget that then has the
    // focus closes it without deleting, and the one client stays.
    QTest::keyClick(rows, Qt::Key_Delete);
    WAIT_VERIFY(f.find<QAbstractButton>("deleteClientConfirm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WAIT_VERIFY(!f.find<QWidget>("deleteClient"));
    f.settle();
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 1);
    QCOMPARE(f.titles(), QStringList{"Andi"});
}

void TestMasterPages::clientWithProjectsIsKept_data() {
    QTest::addColumn<int>("projects");
    QTest::newRow("one project") << 1;
    QTest::newRow("three projects") << 3;
}

// Deleting a client would hide its projects from every page for good: the
// confirmation names how many there are and offers only "Batal".
void TestMasterPages::clientWithProjectsIsKept() {
    QFETCH(int, projects);
    PageFixture f;
    const qint64 budi = f.client(QStringLiteral("Budi"));
    f.client(QStringLiteral("Sari"));
    // Budi gets one or three projects and Sari gets none, so each client takes a different branch
    // of the delete.
    for (int i = 0; i < projects; ++i)
        wait(f.repo()->createProject(ProjectsCompanion::insert({.name = QStringLiteral("Rumah"), .clientId = budi})));
    f.open(QStringLiteral("/clients"));
    WAIT_COMPARE(f.titles(), (QStringList{"Budi", "Sari"}));
    f.list()->triggerAction(0, 0);
    WAIT_VERIFY(f.find<QLabel>("clientHasProjectsText"));
    QCOMPARE(f.find<QLabel>("clientHasProjectsText")->text(),
             QStringLiteral("Client ini masih memiliki %1 proyek. Hapus atau pindahkan proyek tersebut ke client lain "
                            "sebelum menghapus Budi.")
                 .arg(projects));
    // The question has no confirm button at all. Its only button is the cancel one pressed next.
    QVERIFY(!f.find<QAbstractButton>("deleteClientConfirm"));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_client_has_projects.png")));
    // Enter answers the one button, "Batal".
    QTest::keyClick(f.find<QAbstractButton>("clientHasProjectsCancel"), Qt::Key_Return);
    WAIT_VERIFY(!f.find<QLabel>("clientHasProjectsText"));
    f.settle();
    // Both clients and every project remain after the cancel.
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 2);
    QCOMPARE(wait(f.repo()->getAllProjects()).size(), projects);

    // A client without projects deletes as before.
    f.list()->triggerAction(1, 0);
    WAIT_VERIFY(f.find<QAbstractButton>("deleteClientConfirm"));
    f.click("deleteClientConfirm");
    WAIT_COMPARE(f.titles(), QStringList{"Budi"});

    // The delete itself checks again, in the same job: a project added after
    // the confirmation keeps the client too.
    QCOMPARE(wait(f.repo()->deleteClientWithoutProjects(budi)), projects);
    QCOMPARE(wait(f.repo()->getAllClients()).size(), 1);
}

void TestMasterPages::importFlow() {
    PageFixture f;
    const qint64 zak = f.unit(QStringLiteral("zak"));
    const qint64 cat = f.category(QStringLiteral("Material"));
    f.material(QStringLiteral("Semen"), 50000, zak, cat);
    f.open(QStringLiteral("/master/materials"));
    WAIT_COMPARE(f.lineOf(0), QStringLiteral("Rp 50.000,00"));

    // The guide, then a cancelled dialog: nothing shown.
    f.click("importCsv");
    WAIT_VERIFY(f.find<QLabel>("importGuideSampleText"));
    QCOMPARE(f.find<QLabel>("importGuideTitle")->text(), QStringLiteral("Import Material dari CSV"));
    QVERIFY(
        f.find<QLabel>("importGuideSampleText")->text().startsWith(QStringLiteral("Name, Unit, Category, Price\n")));
    QVERIFY(f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/master_import_guide.png")));
    f.click("importGuidePick");
    // The fixture's file dialog records one opening. With no answer set, the pick ends with no
    // overlay and no snack bar.
    WAIT_COMPARE(f.dialog->opened, 1);
    f.settle();
    QCOMPARE(f.overlays(), 0);
    QCOMPARE(f.snack(), QString());

    // An update-only import says nothing but the list shows the new price.
    f.dialog->answerWith(f.dir, QByteArray("Name,Unit,Category,Price\nSemen,zak,Material,65000\n"));
    f.click("importCsv");
    WAIT_VERIFY(f.find<QPushButton>("importGuidePick"));
    f.click("importGuidePick");
    WAIT_COMPARE(f.lineOf(0), QStringLiteral("Rp 65.000,00"));
    QCOMPARE(f.snack(), QString());

    // New rows: the snack bar counts them.
    f.dialog->answerWith(f.dir,
                         QByteArray("Name,Unit,Category,Price\nPasir,m3,Material,175000\nBata,bh,Material,800\n"));
    f.click("importCsv");
    WAIT_VERIFY(f.find<QPushButton>("importGuidePick"));
    f.click("importGuidePick");
    WAIT_COMPARE(f.snack(), QStringLiteral("Berhasil import 2 material"));
    WAIT_COMPARE(f.titles(), (QStringList{"Semen", "Pasir", "Bata"}));

    // A refused file: the "Gagal Import" dialog with the message, and "OK" closes it.
    f.dialog->answerWith(f.dir, QByteArray("Nama,Satuan,Kategori,Harga\n"));
    f.click("importCsv");
    WAIT_VERIFY(f.find<QPushButton>("importGuidePick"));
    f.click("importGuidePick");
    WAIT_VERIFY(f.find<QLabel>("importFailedText"));
    QCOMPARE(f.find<QLabel>("importFailedTitle")->text(), QStringLiteral("Gagal Import"));
    QCOMPARE(f.find<QLabel>("importFailedText")->text(),
             QStringLiteral("Exception: Header kolom ke-1 salah (\"nama\"). Harusnya: \"name\""));
    // Plain text keeps the file's contents from being read as rich text markup.
    QCOMPARE(f.find<QLabel>("importFailedText")->textFormat(), Qt::PlainText);
    f.click("importFailedOk");
    WAIT_COMPARE(f.overlays(), 0);
}

void TestMasterPages::importKeepsTheWindowPainting() {
    PageFixture f;
    f.open(QStringLiteral("/master/units"));
    WAIT_VERIFY(f.find<QAbstractButton>("importCsv"));
    auto* button = f.find<QAbstractButton>("importCsv");

    // The worker that reads the file is held until the test lets it go: the window must keep
    // turning meanwhile, with the spinner shown and the button refusing a second import.
    QSemaphore release;
    // A job that waits on the semaphore is handed to the import worker first. The worker stays
    // busy until release() at the end, and held is that job's result.
    auto held = f.scope.read(importWorkerProvider)->run([&release] { release.acquire(); });
    f.dialog->answerWith(f.dir, QByteArray("Name,Description\nm3,Meter Kubik\nls,Lump Sum\n"));
    f.click("importCsv");
    QVERIFY(!button->isEnabled());  // already while the guide is open
    WAIT_VERIFY(f.find<QPushButton>("importGuidePick"));
    f.click("importGuidePick");
    WAIT_VERIFY(f.find<ui::Spinner>("importProgressSpinner"));
    auto* spinner = f.find<ui::Spinner>("importProgressSpinner");
    // The spinner's angle has to change while the worker is held, which shows the window keeps
    // repainting during the import.
    const int angle = spinner->angle();
    WAIT_VERIFY(spinner->angle() != angle);
    // A second click while the import runs is ignored: the file dialog was opened only once and no
    // guide appears.
    QTest::mouseClick(button, Qt::LeftButton);
    f.settle();
    QCOMPARE(f.dialog->opened, 1);
    QVERIFY(!f.find<QPushButton>("importGuidePick"));
    // While the worker is held, no unit has been written yet.
    QCOMPARE(wait(f.db->select(f.db->units())).size(), 0);

    // Releasing the semaphore lets the held job finish. The import then adds both units, and the
    // button becomes enabled again.
    release.release();
    WAIT_COMPARE(f.snack(), QStringLiteral("Berhasil import 2 satuan"));
    WAIT_COMPARE(f.titles(), (QStringList{"m3", "ls"}));
    QVERIFY(button->isEnabled());
    QCOMPARE(f.overlays(), 0);
    QVERIFY(held.isFinished());
}

QTEST_MAIN(TestMasterPages)
#include "test_master_pages.moc"
