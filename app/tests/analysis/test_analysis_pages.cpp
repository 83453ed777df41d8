// The analysis list, detail dialog and form, driven offscreen as a user drives
// them, over a real database file: search and faces, the cards, the add and
// edit warnings, delete, the form's lines, coefficients and saves, the reports
// written as real PDFs and the workbook import.
#include "analysis_page_fixture.h"
#include "common/raw_db.h"
#include "common/wait.h"
#include "pdf_probe.h"
#include "seeding/seeding_util.h"
#include "core/services/import_worker_provider.h"
#include "ui/button.h"
#include "ui/spinner.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "xlsx_fixtures.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QToolButton>
#include <QtTest>

using namespace venkora;
using namespace venkora::testing;

namespace {

// The real repository whose delete of an analysis fails.
class FailingDeleteAnalysis : public RabRepositoryImpl {
public:
    using RabRepositoryImpl::RabRepositoryImpl;
    // Whatever the id, this answers with a future that has already failed, so the page's delete
    // meets an error without the database being touched. failedDeleteKeepsTheDialog expects this
    // message after "Gagal menghapus: " in the snack bar.
    QFuture<AnalysisUse> deleteAnalysisIfUnused(qint64) override {
        return orm::failedFuture<AnalysisUse>(std::make_exception_ptr(std::runtime_error("database is locked")));
    }
};

// Joins the chip and text of a card's first line with '|'. The card of code "K.1" and SNI code
// "S.1" reads "SNI: S.1|Kode: K.1". QList::value gives an empty line when the record has none,
// which yields just "|".
QString cardLine(ui::RecordListView* v, int row) {
    const ui::Record& r = v->model()->recordAt(row);
    return r.lines.value(0).chip + QLatin1Char('|') + r.lines.value(0).text;
}

}  // namespace

// QTest runs the private slots one by one in the order declared here, and each _data slot feeds
// rows to the slot of the same name. The cases that need a store build their own AnalysisFixture,
// so no case sees another's records.
class TestAnalysisPages : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreOffersTheFirstAnalysis();
    void searchNarrowsAndNumbersTheCards_data();
    void searchNarrowsAndNumbersTheCards();
    void cardsShowBadgeCodesAndRibbon();
    void addFlowRunsOnlyAfterTheWarning();

    void detailShowsPricedLinesAndCurrentTotal();
    void coefficientText_data();
    void coefficientText();
    void detailDeletesAfterConfirmation();
    void detailRefusesAnAnalysisInUse();
    void failedDeleteKeepsTheDialog();
    void detailEditOpensTheFilledForm();

    void formLinesFollowPickerAndCoefficients();
    void formKeysFollowWhatTheUserSees();
    void formSavesTrimmedTextsWithSnapshots();
    void formValidatesAndKeepsInputOnStoreFailure();
    void editKeepsUntouchedCoefficientAndFlag();
    void typedCoefficientIsStoredOrRefused_data();
    void typedCoefficientIsStoredOrRefused();
    void editOfMissingAnalysisCannotSave();

    void reportTilesWriteRealPdfs_data();
    void reportTilesWriteRealPdfs();
    void reportSaveCancelledOrFailing();
    void workbookImportReloadsTheList();
    void workbookImportFailures();
    void workbookImportKeepsTheWindowPainting();
    // Last: it runs with the application's style installed, as the program does.
    void detailOfALongNameKeepsItsButtonsAndScrollsByKeys_data();
    void detailOfALongNameKeepsItsButtonsAndScrollsByKeys();
};

// With nothing stored, the list takes its "empty" face with a button to create the first analysis.
// Any search text then turns it to "notFound", which quotes the text and offers no button.
void TestAnalysisPages::emptyStoreOffersTheFirstAnalysis() {
    AnalysisFixture f;
    f.open(QStringLiteral("/analysis"));
    // Loading runs through the controller's future, so the face is waited for rather than read at
    // once.
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));
    QCOMPARE(f.text(QStringLiteral("analysesEmptyText")), QStringLiteral("Belum ada data analisa"));
    auto* create = f.find<QAbstractButton>(QStringLiteral("analysesEmptyAction"));
    QVERIFY(create);
    QCOMPARE(create->text(), QStringLiteral("Buat Analisa Baru"));
    f.shot(QStringLiteral("analysis_empty"));

    // setText hands over the whole query as one change, unlike the key-by-key typing used further
    // on.
    f.list()->searchField()->setText(QStringLiteral("xyz"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("notFound"));
    QCOMPARE(f.text(QStringLiteral("analysesNotFound")), QStringLiteral("Tidak ditemukan hasil untuk \"xyz\""));
    f.shot(QStringLiteral("analysis_not_found"));
    // The create button belongs only to the empty face, so after the switch it must be gone from
    // the window.
    QVERIFY(!f.find<QAbstractButton>(QStringLiteral("analysesEmptyAction")));
}

// Rows run over the three analyses seeded below. "a.4.1" is found in the code "A.4.1.1" and in the
// SNI code "SNI-A.4.1.9", regardless of case. " " is found only in the two names with an inner
// blank, since no code, SNI code or "Plesteran" holds one. "tanah " keeps its trailing blank,
// which no text has after "Tanah".
void TestAnalysisPages::searchNarrowsAndNumbersTheCards_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("capitals find small letters") << "BATA" << QStringList{"Pasangan Dinding Bata Merah"};
    QTest::newRow("code or SNI code") << "a.4.1" << QStringList{"Pasangan Dinding Bata Merah", "Plesteran"};
    QTest::newRow("one blank") << " " << QStringList{"Pasangan Dinding Bata Merah", "Galian Tanah"};
    QTest::newRow("third only") << "galian" << QStringList{"Galian Tanah"};
    QTest::newRow("untrimmed") << "tanah " << QStringList{};
}

// Types the query key by key into the page's search field and expects the remaining titles in the
// order the store gave them.
void TestAnalysisPages::searchNarrowsAndNumbersTheCards() {
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    AnalysisFixture f;
    f.analysis("A.4.1.1", "6.1", "Pasangan Dinding Bata Merah");
    f.analysis("B.2", "SNI-A.4.1.9", "Plesteran");
    f.analysis("C.3", "2835", "Galian Tanah");
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 3);
    // keyClicks sends one key per character, so the list is narrowed again for every prefix of the
    // query.
    QTest::keyClicks(f.list()->searchField(), query);
    WAIT_COMPARE(f.titles(), titles);
    // Only a search that leaves nothing brings the "notFound" face.
    if (titles.isEmpty()) WAIT_COMPARE(f.list()->face(), QStringLiteral("notFound"));
    // Numbers follow the shown list: the first card shown is "1.".
    QVERIFY(f.list()->delegate()->cardStyle().numbered);
    // The controller others watch is narrowed the same way.
    auto controller = f.scope.read(analysisListControllerProvider);
    // The count held by the shared controller matches the cards shown. The list has loaded by now,
    // because the titles were already compared.
    QCOMPARE(controller->state().valueOrNull()->size(), titles.size());
}

// An analysis with an empty code gets "#" as its badge and nothing after "Kode: ". The one with
// code "K.1" gets "K". The one seeded with true as the fourth argument carries the "NEW UPDATE"
// ribbon, while the other has none.
void TestAnalysisPages::cardsShowBadgeCodesAndRibbon() {
    AnalysisFixture f;
    f.analysis("", "S.0", "Tanpa Kode");
    f.analysis("K.1", "S.1", "Baru", true);
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 2);
    // Records follow the seeding order, so row 0 is the analysis without a code.
    auto* m = f.list()->model();
    QCOMPARE(m->recordAt(0).badgeText, QStringLiteral("#"));
    QCOMPARE(cardLine(f.list(), 0), QStringLiteral("SNI: S.0|Kode: "));
    QCOMPARE(m->recordAt(0).ribbon, QString());
    QCOMPARE(m->recordAt(1).badgeText, QStringLiteral("K"));
    QCOMPARE(cardLine(f.list(), 1), QStringLiteral("SNI: S.1|Kode: K.1"));
    QCOMPARE(m->recordAt(1).ribbon, QStringLiteral("NEW UPDATE"));
    f.shot(QStringLiteral("analysis_list"));
}

// The floating add button first opens a warning. Its cancel button and a tap on the scrim each
// close it and leave the route at "/analysis"; only "continue" goes to "/analysis/add" and shows
// the form.
void TestAnalysisPages::addFlowRunsOnlyAfterTheWarning() {
    AnalysisFixture f;
    f.analysis("A", "S", "Satu");
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 1);
    f.click(QStringLiteral("floatingButton"));
    WAIT_VERIFY(f.find(QStringLiteral("analysisWarning")));
    QCOMPARE(f.text(QStringLiteral("analysisWarningTitle")), QStringLiteral("Peringatan Analisa"));
    f.click(QStringLiteral("analysisWarningCancel"));
    WAIT_COMPARE(f.overlays(), 0);
    QCOMPARE(f.router->location(), QStringLiteral("/analysis"));
    // A tap beside it counts as no.
    f.click(QStringLiteral("floatingButton"));
    // Waiting on the overlay count shows the warning is the only layer open before the scrim is
    // tapped.
    WAIT_COMPARE(f.overlays(), 1);
    ui::OverlayHost::of(&f.window)->tapScrim();
    WAIT_COMPARE(f.overlays(), 0);
    QCOMPARE(f.router->location(), QStringLiteral("/analysis"));
    f.click(QStringLiteral("floatingButton"));
    WAIT_VERIFY(f.find(QStringLiteral("analysisWarningContinue")));
    f.click(QStringLiteral("analysisWarningContinue"));
    WAIT_COMPARE(f.router->location(), QStringLiteral("/analysis/add"));
    WAIT_VERIFY(f.formPage());
}

void TestAnalysisPages::detailShowsPricedLinesAndCurrentTotal() {
    AnalysisFixture f;
    const qint64 u = f.unit("m3"), c = f.category("Material");
    const qint64 semen = f.material("Semen", 10000, u, c);
    const qint64 pasir = f.material("Pasir", 200000, u, c);
    const qint64 gone = f.material("Kapur", 999, u, c);
    f.analysis("A.1", "S.1", "Adukan", false, {{semen, 0.25}, {pasir, 2}, {gone, 3}});
    f.analysis("A.2", "S.2", "Kosong");
    // The analysis still names this material in one of its lines, so the detail below must cope
    // with the material being gone.
    wait(f.repo()->deleteMaterial(gone));
    // Lines are priced at the material's current price, not the one they were written with.
    wait(f.repo()->updateMaterial(RabMaterial{semen, "Semen", 12500, u, c}));
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 2);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailTotal")));
    QCOMPARE(f.text(QStringLiteral("analysisDetailName")), QStringLiteral("Adukan"));
    QCOMPARE(f.text(QStringLiteral("analysisDetailCode")), QStringLiteral("Kode: A.1"));
    auto lines = f.window.findChildren<QLabel*>(QStringLiteral("itemLine"));
    QCOMPARE(lines.size(), 2);  // the line of the deleted material is left out
    // Coefficients are written with a decimal point through coefficientText. Prices are in rupiah
    // with dots for thousands and a decimal comma.
    QCOMPARE(lines[0]->text(), QStringLiteral("Koef: 0.25 × Rp 12.500,00"));
    QCOMPARE(lines[1]->text(), QStringLiteral("Koef: 2.0 × Rp 200.000,00"));
    auto subtotals = f.window.findChildren<QLabel*>(QStringLiteral("itemSubtotal"));
    // The first line's subtotal is 0,25 × 12.500 = 3.125.
    QCOMPARE(subtotals[0]->text(), QStringLiteral("Rp 3.125,00"));
    QCOMPARE(f.text(QStringLiteral("analysisDetailTotal")), QStringLiteral("Rp 403.125,00"));
    f.shot(QStringLiteral("analysis_detail"));
    // Closing changes nothing.
    f.click(QStringLiteral("analysisDetailClose"));
    WAIT_COMPARE(f.overlays(), 0);
    QCOMPARE(f.titles().size(), 2);

    // The second card, "Kosong", was seeded without lines.
    f.clickCard(1);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailTotal")));
    QCOMPARE(f.text(QStringLiteral("analysisDetailTotal")), QStringLiteral("Rp 0,00"));
}

// Whole numbers keep one decimal ("2.0"), and a value keeps the fewest digits that read back as
// itself ("0.1" stays "0.1"). Plain decimals reach down to a millionth; the row below a millionth
// expects the exponent form "1e-7".
void TestAnalysisPages::coefficientText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter") << 0.25 << "0.25";
    QTest::newRow("whole") << 2.0 << "2.0";
    QTest::newRow("four decimals") << 0.1234 << "0.1234";
    QTest::newRow("shortest round trip") << 0.1 << "0.1";
    QTest::newRow("millionth") << 0.000001 << "0.000001";
    QTest::newRow("below a millionth") << 0.0000001 << "1e-7";
}

void TestAnalysisPages::coefficientText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    // coefficientText is static, so it is checked without building a dialog.
    QCOMPARE(AnalysisDetailDialog::coefficientText(value), text);
}

// Delete in the detail asks for confirmation first. Cancel closes only the confirmation, leaving
// the detail and both analyses; confirm closes every overlay, and the reloaded list keeps only
// "Tetap".
void TestAnalysisPages::detailDeletesAfterConfirmation() {
    AnalysisFixture f;
    f.analysis("A.1", "S.1", "Hapus Aku");
    f.analysis("A.2", "S.2", "Tetap");
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 2);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailDelete")));
    f.click(QStringLiteral("analysisDetailDelete"));
    WAIT_VERIFY(f.find(QStringLiteral("deleteAnalysisCancel")));
    QCOMPARE(f.text(QStringLiteral("deleteAnalysisTitle")), QStringLiteral("Konfirmasi Hapus"));
    f.click(QStringLiteral("deleteAnalysisCancel"));
    WAIT_COMPARE(f.overlays(), 1);  // the detail stays
    f.settle();
    // The count is read from the repository itself, so it shows the store and not the page's copy.
    QCOMPARE(wait(f.repo()->getAllAnalyses()).size(), 2);
    f.click(QStringLiteral("analysisDetailDelete"));
    WAIT_VERIFY(f.find(QStringLiteral("deleteAnalysisConfirm")));
    f.click(QStringLiteral("deleteAnalysisConfirm"));
    WAIT_COMPARE(f.overlays(), 0);
    // The reload after the delete is waited for, because it comes through the controller.
    WAIT_COMPARE(f.titles(), QStringList{"Tetap"});
}

// Three tasks of two projects use the analysis: the dialog says so and offers only "Batal"; the
// store's own delete refuses it too, and nothing of a plan goes.
void TestAnalysisPages::detailRefusesAnAnalysisInUse() {
    // One client has the projects "Rumah" and "Gudang". The analysis "Dipakai" is used by two
    // tasks in the first project and one in the second.
    AnalysisFixture f;
    const qint64 used = f.analysis("A.1", "S.1", "Dipakai");
    f.analysis("A.2", "S.2", "Lain");
    const qint64 client = wait(f.repo()->addClient(ClientsCompanion::insert({.name = "PT Uji"})));
    QList<qint64> projects;
    for (const char* name : {"Rumah", "Gudang"})
        projects << wait(f.repo()->createProject(ProjectsCompanion::insert({.name = name, .clientId = client})));
    // projects[0] is used twice and projects[1] once, giving three tasks over two projects: the
    // numbers the dialog must report.
    for (const qint64 p : {projects[0], projects[0], projects[1]})
        wait(f.repo()->addProjectTask(
            ProjectTasksCompanion::insert({.projectId = p, .analysisId = used, .groupId = {}, .volume = 2.0})));
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 2);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailDelete")));
    f.click(QStringLiteral("analysisDetailDelete"));
    WAIT_VERIFY(f.find(QStringLiteral("analysisInUseCancel")));
    QCOMPARE(f.text(QStringLiteral("analysisInUseText")),
             QStringLiteral("Analisa ini dipakai oleh 3 pekerjaan di 2 proyek. Hapus atau ganti pekerjaan tersebut "
                            "sebelum menghapus analisa ini."));
    // The in-use dialog has no confirm button, so the ordinary delete confirmation cannot be
    // reached from it.
    QVERIFY(!f.find(QStringLiteral("deleteAnalysisConfirm")));
    f.shot(QStringLiteral("analysis_in_use"));
    f.click(QStringLiteral("analysisInUseCancel"));
    WAIT_COMPARE(f.overlays(), 1);  // the detail stays
    f.settle();
    // The repository's own check answers {3, 2}, three tasks in two projects, and deletes nothing,
    // as the counts below show for analyses and for tasks.
    QCOMPARE(wait(f.repo()->deleteAnalysisIfUnused(used)), (AnalysisUse{3, 2}));
    QCOMPARE(wait(f.repo()->getAllAnalyses()).size(), 2);
    QCOMPARE(wait(f.db->select(f.db->projectTasks())).size(), 3);
    // The list still shows both analyses in store order.
    QCOMPARE(f.titles(), (QStringList{"Dipakai", "Lain"}));
}

// The fixture builds its repository through the given factory, so the page runs over
// FailingDeleteAnalysis. After confirming, the snack bar shows the error, the detail stays open
// with its total, and the list keeps the analysis.
void TestAnalysisPages::failedDeleteKeepsTheDialog() {
    AnalysisFixture f([](std::shared_ptr<AppDatabase> db) { return std::make_shared<FailingDeleteAnalysis>(db); });
    f.analysis("A.1", "S.1", "Terkunci");
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 1);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailDelete")));
    f.click(QStringLiteral("analysisDetailDelete"));
    WAIT_VERIFY(f.find(QStringLiteral("deleteAnalysisConfirm")));
    f.click(QStringLiteral("deleteAnalysisConfirm"));
    WAIT_COMPARE(f.snack(), QStringLiteral("Gagal menghapus: database is locked"));
    // One overlay is left: the confirmation has closed and only the detail remains.
    QCOMPARE(f.overlays(), 1);
    QVERIFY(f.find(QStringLiteral("analysisDetailTotal")));
    QCOMPARE(f.titles(), QStringList{"Terkunci"});
}

// Edit in the detail asks through a warning. Cancel keeps the detail; continue routes to the form
// for the analysis's id and closes the overlays. The form comes filled with the stored code, SNI
// code, name, unit and coefficient.
void TestAnalysisPages::detailEditOpensTheFilledForm() {
    AnalysisFixture f;
    const qint64 u = f.unit("m2"), c = f.category("Material");
    // A second unit gives the combo box a choice, so showing "m2" proves the stored unit is
    // selected, not merely the only one.
    f.unit("m3");
    const qint64 bata = f.material("Bata", 800, u, c);
    AnalysesCompanion a = AnalysesCompanion::insert({.code = "A.4", .sniCode = "6.1", .name = "Dinding"});
    // The unit is set apart from insert, wrapped as an optional id.
    a.unitId = Value(std::optional<qint64>(u));
    AnalysisItemsCompanion item;
    item.materialId = Value(bata);
    item.coefficient = Value(70.0);
    const qint64 id = wait(f.repo()->createAnalysis(a, {item}));
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 1);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailEdit")));
    f.click(QStringLiteral("analysisDetailEdit"));
    WAIT_VERIFY(f.find(QStringLiteral("editWarningCancel")));
    QCOMPARE(f.text(QStringLiteral("editWarningTitle")), QStringLiteral("Peringatan Edit"));
    f.click(QStringLiteral("editWarningCancel"));
    WAIT_COMPARE(f.overlays(), 1);
    f.click(QStringLiteral("analysisDetailEdit"));
    WAIT_VERIFY(f.find(QStringLiteral("editWarningContinue")));
    f.click(QStringLiteral("editWarningContinue"));
    WAIT_COMPARE(f.router->location(), QStringLiteral("/analysis/edit/%1").arg(id));
    WAIT_COMPARE(f.overlays(), 0);
    WAIT_VERIFY(f.edit(QStringLiteral("analysisCode")));
    QCOMPARE(f.edit(QStringLiteral("analysisCode"))->text(), QStringLiteral("A.4"));
    QCOMPARE(f.edit(QStringLiteral("analysisSniCode"))->text(), QStringLiteral("6.1"));
    QCOMPARE(f.edit(QStringLiteral("analysisName"))->text(), QStringLiteral("Dinding"));
    WAIT_VERIFY(f.find<QComboBox>(QStringLiteral("analysisUnit")));
    QCOMPARE(f.find<QComboBox>(QStringLiteral("analysisUnit"))->currentText(), QStringLiteral("m2"));
    // The form writes coefficients with a decimal comma and three decimals, so the stored 70 shows
    // as "70,000".
    QCOMPARE(f.edit(QStringLiteral("itemCoefficient"))->text(), QStringLiteral("70,000"));
}

// Picking a material adds a line with coefficient 1 at that material's price. Typed coefficients
// reprice the line and the estimate at once, and removing a line leaves the other line's own
// values.
void TestAnalysisPages::formLinesFollowPickerAndCoefficients() {
    AnalysisFixture f;
    const qint64 u = f.unit("zak"), c = f.category("Material");
    f.material("Semen", 12500, u, c);
    f.material("Pasir", 100000, u, c);
    f.open(QStringLiteral("/analysis/add"));
    WAIT_VERIFY(f.formPage());
    QCOMPARE(f.text(QStringLiteral("analysisItemsEmptyText")),
             QStringLiteral("Belum ada komponen analisa.\nTekan tombol di bawah untuk menambah."));
    // Row 0 of the picker is Semen at 12.500, so one line at 1,000 gives a subtotal and estimate
    // of 12.500.
    f.pickMaterial(0, 2);
    WAIT_COMPARE(f.lineCards().size(), 1);
    QCOMPARE(f.edit(QStringLiteral("itemCoefficient"))->text(), QStringLiteral("1,000"));
    QCOMPARE(f.text(QStringLiteral("itemSubtotal")), QStringLiteral("Rp 12.500,00"));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")), QStringLiteral("Rp 12.500,00"));
    // Picking a material that already has a line adds nothing.
    f.pickMaterial(0, 2);  // already listed: nothing added, the sheet closes
    QCOMPARE(f.lineCards().size(), 1);

    QLineEdit* semen = f.edit(QStringLiteral("itemCoefficient"));
    // 0,5 × 12.500 = 6.250.
    f.type(semen, QStringLiteral("0,5"));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")), QStringLiteral("Rp 6.250,00"));
    // The "." key types the decimal comma, from the main keyboard and the keypad alike.
    f.type(semen, QStringLiteral("0.5"));
    QCOMPARE(semen->text(), QStringLiteral("0,5"));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")), QStringLiteral("Rp 6.250,00"));
    // After "10", the keypad's period key and then "5", the field reads "10,5": 10,5 × 12.500 =
    // 131.250.
    f.type(semen, QStringLiteral("10"));
    QTest::keyClick(semen, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(semen, QStringLiteral("5"));
    QCOMPARE(semen->text(), QStringLiteral("10,5"));
    QCOMPARE(f.text(QStringLiteral("itemSubtotal")), QStringLiteral("Rp 131.250,00"));
    // A text that reads as no number changes nothing (saving then says why).
    f.type(semen, QString());
    QCOMPARE(f.text(QStringLiteral("itemSubtotal")), QStringLiteral("Rp 131.250,00"));
    f.type(semen, QStringLiteral("2"));
    // The same QLineEdit pointer shows the line was not rebuilt by typing.
    QCOMPARE(semen, f.edit(QStringLiteral("itemCoefficient")));  // typing keeps the field (and its focus)

    f.pickMaterial(1, 2, QStringLiteral("analysis_material_picker"));
    WAIT_COMPARE(f.lineCards().size(), 2);
    QList<QLineEdit*> fields;
    // Only visible fields count, because a removed line's widgets can still exist for a while.
    for (QLineEdit* e : f.window.findChildren<QLineEdit*>(QStringLiteral("itemCoefficient")))
        if (e->isVisible()) fields << e;
    QCOMPARE(fields.size(), 2);
    // findChildren's order need not follow the cards, so Pasir's field is the one that is not
    // Semen's.
    QLineEdit* pasir = fields[0] == semen ? fields[1] : fields[0];
    f.type(pasir, QStringLiteral("1,25"));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")),
             QStringLiteral("Rp 150.000,00"));  // 2 x 12.500 + 1,25 x 100.000
    f.shot(QStringLiteral("analysis_form"));

    // Removing the first line leaves the second with its own text, price and subtotal.
    QWidget* semenCard = f.lineCardOf(semen);
    // Semen's card, found from its field, is the line removed next.
    QVERIFY(semenCard);
    QTest::mouseClick(semenCard->findChild<QAbstractButton*>(QStringLiteral("itemRemove")), Qt::LeftButton);
    WAIT_COMPARE(f.lineCards().size(), 1);
    // Waits until only one subtotal label is left, since the removed card's labels can linger in
    // the window.
    WAIT_COMPARE(f.window.findChildren<QLabel*>(QStringLiteral("itemSubtotal")).size(), 1);
    // Pasir keeps "1,25" at 100.000: 1,25 × 100.000 = 125.000, which is now the whole estimate.
    QCOMPARE(f.edit(QStringLiteral("itemCoefficient"))->text(), QStringLiteral("1,25"));
    QCOMPARE(f.text(QStringLiteral("itemPrice")), QStringLiteral("Rp 100.000,00"));
    QCOMPARE(f.text(QStringLiteral("itemSubtotal")), QStringLiteral("Rp 125.000,00"));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")), QStringLiteral("Rp 125.000,00"));
}

// Enter answers the warning; Tab runs down the form as it reads (each line's
// coefficient, then its delete button, then the add button); Escape with
// edits asks before the form is left.
void TestAnalysisPages::formKeysFollowWhatTheUserSees() {
    // Two materials are seeded so the form can get two lines, each adding a coefficient field and
    // a remove button to the Tab order checked below.
    AnalysisFixture f;
    const qint64 u = f.unit("zak"), c = f.category("Material");
    f.material("Semen", 12500, u, c);
    f.material("Pasir", 100000, u, c);
    f.open(QStringLiteral("/analysis"));
    // Keys go to the focus widget, and focus moves only inside the active window, so the test
    // waits for activation.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // The warning holds no field: Enter is its default action, "Lanjutkan".
    auto* add = f.find<QPushButton>(QStringLiteral("floatingButton"));
    WAIT_VERIFY(add && add->isVisible());
    // Return on the focused add button opens the warning. The second Return goes to whatever the
    // warning focused and takes its default action.
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Return);
    WAIT_VERIFY(f.find(QStringLiteral("analysisWarning")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WAIT_COMPARE(f.router->location(), QStringLiteral("/analysis/add"));
    WAIT_VERIFY(f.formPage());

    // Rows 0 and 1 of the picker add Semen and Pasir.
    for (int row : {0, 1}) f.pickMaterial(row, 2);
    WAIT_COMPARE(f.lineCards().size(), 2);
    const QList<QWidget*> cards = f.lineCards();
    for (QWidget* card : cards) QVERIFY(card);
    // The expected Tab order is the unit combo box, then each card's coefficient and remove button
    // in card order, then the add-item button.
    QList<QWidget*> expected{f.find<QComboBox>(QStringLiteral("analysisUnit"))};
    for (QWidget* card : cards)
        expected << card->findChild<QLineEdit*>(QStringLiteral("itemCoefficient"))
                 << card->findChild<QAbstractButton*>(QStringLiteral("itemRemove"));
    expected << f.find(QStringLiteral("analysisAddItem"));
    // Tabbing starts from the unit combo box, so each later step is one Tab.
    expected.first()->setFocus(Qt::TabFocusReason);
    WAIT_VERIFY(expected.first()->hasFocus());
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // On a wrong stop, the message names the step and the widget that took focus.
        QVERIFY2(QApplication::focusWidget() == expected[i],
                 qPrintable(QStringLiteral("step %1: %2").arg(i).arg(QApplication::focusWidget()->objectName())));
    }

    // Lines were added: Escape asks; "Batal" keeps the form with its lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    WAIT_VERIFY(f.find(QStringLiteral("unsavedEditsDialog")));
    f.click(QStringLiteral("unsavedStay"));
    WAIT_COMPARE(f.overlays(), 0);
    QCOMPARE(f.router->location(), QStringLiteral("/analysis/add"));
    QCOMPARE(f.lineCards().size(), 2);
    // The back button asks the same question, and "leave" returns to the list.
    f.click(QStringLiteral("backButton"));
    WAIT_VERIFY(f.find(QStringLiteral("unsavedEditsDialog")));
    f.click(QStringLiteral("unsavedLeave"));
    WAIT_COMPARE(f.router->location(), QStringLiteral("/analysis"));
    f.settle();
    // Leaving after the question stores nothing.
    QCOMPARE(wait(f.repo()->getAllAnalyses()).size(), 0);
}

// The two window sizes share a height and differ in width, 1280 and 800; the card must fit and be
// centred in both.
void TestAnalysisPages::detailOfALongNameKeepsItsButtonsAndScrollsByKeys_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("800 x 720") << QSize(800, 720);
}

// A seeded name of 79 characters and twelve lines: the card stands inside
// the window, centred, with "Hapus" and "Edit" in it; the lines below the
// sixth are reached from the keyboard.
void TestAnalysisPages::detailOfALongNameKeepsItsButtonsAndScrollsByKeys() {
    QFETCH(QSize, window);
    ui::theme::install();  // the application's style: a plain list of text is a tab stop only when it scrolls
    AnalysisFixture f;
    f.window.resize(window);
    const qint64 u = f.unit("m2"), c = f.category("Material");
    QList<QPair<qint64, double>> lines;
    // Twelve materials, "Bahan 1" to "Bahan 12", are priced 1.000 to 12.000, each on a line at
    // coefficient 1.0.
    for (int i = 0; i < 12; ++i)
        lines.append({f.material(QStringLiteral("Bahan %1").arg(i + 1), 1000 * (i + 1), u, c), 1.0});
    const QString name =
        QStringLiteral("Pemasangan 1 m2 dinding bata merah tebal 1/2 batu campuran 1 PC : 4 PP (SNI-08)");
    // Guards the name length this case is about.
    QCOMPARE(name.size(), 79);
    f.analysis("A.4.4.1", "S.4", name, false, lines);
    f.open(QStringLiteral("/analysis"));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    WAIT_COMPARE(f.titles().size(), 1);
    f.clickCard(0);
    WAIT_VERIFY(f.find(QStringLiteral("analysisDetailTotal")));
    QVERIFY(queuedWorkRan());
    auto* host = ui::OverlayHost::of(&f.window);
    const QRect card = host->topArea();
    // The card lies inside the window with at least 24 pixels left on every side.
    QVERIFY(f.window.rect().adjusted(24, 24, -24, -24).contains(card));
    // The card is centred within a pixel, which allows for rounding when the widths differ by an
    // odd number.
    QVERIFY(std::abs(card.center().x() - f.window.rect().center().x()) <= 1);
    // Each button is visible, and its rectangle, mapped into the overlay host, lies inside the
    // card.
    for (const char* button : {"analysisDetailDelete", "analysisDetailEdit", "analysisDetailClose"}) {
        QWidget* b = f.find(QString::fromLatin1(button));
        QVERIFY(b && b->isVisible());
        QVERIFY2(card.contains(QRect(b->mapTo(host, QPoint(0, 0)), b->size())), button);
    }
    // Only the list scrolls: the dialog's body has no bar of its own, and
    // the total below the list is whole inside the card.
    for (auto* area : host->findChildren<QAbstractScrollArea*>())
        if (area->objectName() != QLatin1String("analysisDetailItems") && area->isVisible())
            QVERIFY2(!area->verticalScrollBar()->isVisible(), qPrintable(area->objectName()));
    // The total and its label are unclipped (the visible region is the whole label), inside the
    // card, and no shorter than their size hint.
    for (const char* part : {"analysisDetailTotal", "analysisDetailTotalLabel"}) {
        auto* label = f.find<QLabel>(QString::fromLatin1(part));
        QVERIFY(label && label->isVisible());
        QVERIFY2(label->visibleRegion().boundingRect() == label->rect(), part);
        QVERIFY2(card.contains(QRect(label->mapTo(host, QPoint(0, 0)), label->size())), part);
        QVERIFY(label->height() >= label->sizeHint().height());
    }
    auto* title = f.find<QLabel>(QStringLiteral("analysisDetailName"));
    // The title is tall enough for its wrapped text at its width but no taller than four lines.
    QVERIFY(title->height() >= title->heightForWidth(title->width()));
    QVERIFY(title->height() <= 4 * title->fontMetrics().lineSpacing());  // a few lines, not nine
    f.shot(QStringLiteral("analysis_detail_long_%1").arg(window.width()));

    // Tab from "Edit" reaches the list of lines; the arrow and page keys scroll it.
    auto* items = f.find<QScrollArea>(QStringLiteral("analysisDetailItems"));
    // The list must really scroll for the key checks below to mean anything.
    QVERIFY(items->verticalScrollBar()->maximum() > 0);
    // At most six Tabs are sent, stopping once the list has focus.
    for (int i = 0; i < 6 && !items->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(items->hasFocus());
    // PageDown moves off the top, and End goes to the scroll bar's maximum.
    QTest::keyClick(items, Qt::Key_PageDown);
    QVERIFY(items->verticalScrollBar()->value() > 0);
    QVERIFY(queuedWorkRan());
    QTest::keyClick(items, Qt::Key_End);
    QVERIFY(queuedWorkRan());
    QCOMPARE(items->verticalScrollBar()->value(), items->verticalScrollBar()->maximum());
    // analysisDetailItem11 is the twelfth line, counting from 0; at the end, its bottom lies
    // within the viewport.
    QWidget* last = f.find(QStringLiteral("analysisDetailItem11"));
    QVERIFY(QRect(last->mapTo(items->viewport(), QPoint(0, 0)), last->size()).bottom() <= items->viewport()->height());
    // Escape from the list closes the dialog.
    QTest::keyClick(items, Qt::Key_Escape);
    WAIT_COMPARE(f.overlays(), 0);
}

// A line is added and the three texts are typed with blanks around them. Saving stores them
// trimmed, with the chosen unit and a new-update flag of 0. The line is stored with coefficient
// 1.0 and Semen's price at save time, 12500.0, as its snapshot.
void TestAnalysisPages::formSavesTrimmedTextsWithSnapshots() {
    AnalysisFixture f;
    const qint64 u = f.unit("m2"), c = f.category("Material");
    const qint64 semen = f.material("Semen", 12500, u, c);
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));
    // The form is pushed over the list, so saving goes back to "/analysis". A form opened directly
    // returns to "/home", as editKeepsUntouchedCoefficientAndFlag shows.
    f.push(QStringLiteral("/analysis/add"));
    WAIT_VERIFY(f.formPage());
    f.pickMaterial(0, 1);
    WAIT_COMPARE(f.lineCards().size(), 1);
    f.type(f.edit(QStringLiteral("analysisCode")), QStringLiteral(" A.1 "));
    f.type(f.edit(QStringLiteral("analysisSniCode")), QStringLiteral(" S.1 "));
    f.type(f.edit(QStringLiteral("analysisName")), QStringLiteral(" Nama "));
    WAIT_VERIFY(f.find<QComboBox>(QStringLiteral("analysisUnit")));
    // Only "m2" exists, so the combo box holds one entry.
    QCOMPARE(f.find<QComboBox>(QStringLiteral("analysisUnit"))->count(), 1);
    f.find<QComboBox>(QStringLiteral("analysisUnit"))->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so it is
    // emitted by hand as a pick would do.
    emit f.find<QComboBox>(QStringLiteral("analysisUnit"))->activated(0);
    f.click(QStringLiteral("analysisSave"));
    WAIT_COMPARE(f.router->location(), QStringLiteral("/analysis"));
    // RawDb reads the database file directly, below the repository.
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    WAIT_COMPARE(raw.rows(QStringLiteral("SELECT code, sni_code, name, unit_id, is_new_update FROM analyses")),
                 QStringList{QStringLiteral("A.1|S.1|Nama|%1|0").arg(u)});
    WAIT_COMPARE(
        raw.rows(QStringLiteral("SELECT material_id, coefficient, material_price_snapshot FROM analysis_items")),
        QStringList{QStringLiteral("%1|1.0|12500.0").arg(semen)});
    // The list reloads with it.
    WAIT_COMPARE(f.titles(), QStringList{"Nama"});
}

// A code of blanks counts as empty: all three required fields say "Wajib diisi" and nothing is
// stored. A code already in use then makes the store refuse; the snack carries the database's
// UNIQUE error, and the form keeps its input with save enabled.
void TestAnalysisPages::formValidatesAndKeepsInputOnStoreFailure() {
    AnalysisFixture f;
    f.analysis("A.1", "S", "Ada");
    f.open(QStringLiteral("/analysis/add"));
    WAIT_VERIFY(f.formPage());
    f.type(f.edit(QStringLiteral("analysisCode")), QStringLiteral("   "));
    f.click(QStringLiteral("analysisSave"));
    for (const char* field : {"analysisCodeField", "analysisSniCodeField", "analysisNameField"})
        QCOMPARE(f.find<ui::TextField>(QLatin1String(field))->supportingLabel()->text(), QStringLiteral("Wajib diisi"));
    f.settle();
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    // The store still holds only "Ada".
    QCOMPARE(raw.count(QStringLiteral("analyses")), 1);

    // A code another analysis uses: the store refuses, the form keeps the input.
    f.type(f.edit(QStringLiteral("analysisCode")), QStringLiteral("A.1"));
    f.type(f.edit(QStringLiteral("analysisSniCode")), QStringLiteral("S.9"));
    f.type(f.edit(QStringLiteral("analysisName")), QStringLiteral("Kembar"));
    f.click(QStringLiteral("analysisSave"));
    WAIT_VERIFY(f.snack().startsWith(QStringLiteral("Gagal menyimpan: ")));
    // The store's error text follows "Gagal menyimpan: " and here comes from the unique code.
    QVERIFY2(f.snack().contains(QLatin1String("UNIQUE")), qPrintable(f.snack()));
    // Back on the form, with the save button ready for another try.
    WAIT_VERIFY(f.find<QAbstractButton>(QStringLiteral("analysisSave")) &&
                f.find<QAbstractButton>(QStringLiteral("analysisSave"))->isEnabled());
    QCOMPARE(f.router->location(), QStringLiteral("/analysis/add"));
    QCOMPARE(f.edit(QStringLiteral("analysisCode"))->text(), QStringLiteral("A.1"));
    QCOMPARE(f.edit(QStringLiteral("analysisName"))->text(), QStringLiteral("Kembar"));
    QVERIFY(f.find<QAbstractButton>(QStringLiteral("analysisSave"))->isEnabled());
    // The store still has only the first analysis, unchanged.
    QCOMPARE(raw.rows(QStringLiteral("SELECT code, name FROM analyses")), QStringList{"A.1|Ada"});
}

// Coefficients 0,1234, 0,0004, 0,0025 and 1e-7 at prices 1.000, 1.000, 185.000 and 1.000 give
// 123,4 + 0,4 + 462,5 + 0,0001 = 586,3001, shown as "Rp 586,30". Renaming and saving keeps every
// coefficient as stored, 1e-7 included although its field reads "0,000", and the new-update flag
// stays 1.
void TestAnalysisPages::editKeepsUntouchedCoefficientAndFlag() {
    AnalysisFixture f;
    const qint64 u = f.unit("m2"), c = f.category("Material");
    const qint64 m = f.material("Semen", 1000, u, c);
    const qint64 tiny = f.material("Aditif", 1000, u, c);
    const qint64 mandor = f.material("Mandor", 185000, u, c);
    const qint64 trace = f.material("Pewarna", 1000, u, c);
    const qint64 id =
        f.analysis("A.1", "S.1", "Lama", true, {{m, 0.1234}, {tiny, 0.0004}, {mandor, 0.0025}, {trace, 1e-7}});
    f.open(QStringLiteral("/analysis/edit/%1").arg(id));
    WAIT_VERIFY(f.edit(QStringLiteral("analysisName")));
    QCOMPARE(f.text(QStringLiteral("analysisEstimate")), QStringLiteral("Rp 586,30"));
    // The rows the user sees: rows of an earlier build may still wait for their deletion.
    const auto shown = [&] {
        QStringList texts;
        for (QLineEdit* e : f.window.findChildren<QLineEdit*>(QStringLiteral("itemCoefficient")))
            if (e->isVisible()) texts << e->text();
        return texts;
    };
    // Each with its own decimals, as many as the field takes; a line's subtotal is its
    // coefficient times the price as shown (0,0025 x 185.000 = 462,50).
    WAIT_COMPARE(shown(), (QStringList{"0,1234", "0,0004", "0,0025", "0,000"}));
    QCOMPARE(f.window.findChildren<QLabel*>(QStringLiteral("itemSubtotal")).size(), 4);
    f.type(f.edit(QStringLiteral("analysisName")), QStringLiteral("Baru"));
    f.click(QStringLiteral("analysisSave"));
    // The form was the first route opened, so saving lands on "/home".
    WAIT_COMPARE(f.router->location(), QStringLiteral("/home"));
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    WAIT_COMPARE(raw.rows(QStringLiteral("SELECT name, is_new_update FROM analyses")), QStringList{"Baru|1"});
    WAIT_COMPARE(raw.rows(QStringLiteral("SELECT coefficient FROM analysis_items ORDER BY id")),
                 (QStringList{"0.1234", "0.0004", "0.0025", "1.0e-07"}));
}

// In "120.000,5o", the "." types the comma to give "120,", then "000" follows. The typed "," is a
// second separator and is dropped, then "5o" is added, giving "120,0005o". Likewise "1.250.000"
// reads "1,250000" and is stored as 1,25, while "1.234,5o" reads "1,2345o". Seven decimals exceed
// the six allowed.
void TestAnalysisPages::typedCoefficientIsStoredOrRefused_data() {
    QTest::addColumn<QString>("keys");  // typed over the coefficient 1,000
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("stored");  // none: refused
    QTest::addColumn<QString>("message");  // under the field when refused
    const QVariant refused;
    // The message for any text that reads as no number.
    const QString unreadable = QStringLiteral("Koefisien tidak valid: Angka tidak terbaca; tulis seperti 1.250.000,50");
    // The "." key types the decimal comma here, and a second separator is not typed.
    QTest::newRow("letter after the decimal") << "120.000,5o"
                                              << "120,0005o" << refused << unreadable;
    QTest::newRow("letter in the decimals") << "1.234,5o"
                                            << "1,2345o" << refused << unreadable;
    QTest::newRow("letters") << "abc"
                             << "abc" << refused << unreadable;
    QTest::newRow("emptied") << ""
                             << "" << refused << "Koefisien tidak valid: Wajib diisi";
    QTest::newRow("typed grouping") << "1.250.000"
                                    << "1,250000" << QVariant(1.25) << "";
    QTest::newRow("decimal") << "12,5"
                             << "12,5" << QVariant(12.5) << "";
    QTest::newRow("four decimals") << "0,0025"
                                   << "0,0025" << QVariant(0.0025) << "";
    QTest::newRow("seven decimals") << "0,0000001"
                                    << "0,0000001" << refused
                                    << "Koefisien tidak valid: Paling banyak 6 angka di belakang koma";
}

// A coefficient typed into the real form is stored as it reads, or refused with the reason
// under its field while the form stays open with the text as typed; never stored as 0.
void TestAnalysisPages::typedCoefficientIsStoredOrRefused() {
    // Types the keys over "1,000" in the edit form and saves. A stored value leaves for "/home"
    // with the coefficient written. A refused one shows the reason on the line's field frame,
    // keeps the route and the text, and leaves the stored 1.0.
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    AnalysisFixture f;
    const qint64 u = f.unit("OH"), c = f.category("Upah");
    const qint64 pekerja = f.material("Pekerja", 185000, u, c);
    const qint64 id = f.analysis("A.1", "S.1", "Galian", false, {{pekerja, 1.0}});
    const QString form = QStringLiteral("/analysis/edit/%1").arg(id);
    f.open(form);
    WAIT_VERIFY(f.edit(QStringLiteral("itemCoefficient")));
    QLineEdit* field = f.edit(QStringLiteral("itemCoefficient"));
    QCOMPARE(field->text(), QStringLiteral("1,000"));
    f.type(field, keys);
    QCOMPARE(field->text(), shown);
    f.click(QStringLiteral("analysisSave"));
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    // An invalid QVariant marks a refused row.
    if (stored.isValid()) {
        WAIT_COMPARE(f.router->location(), QStringLiteral("/home"));
        QCOMPARE(raw.column(QStringLiteral("SELECT coefficient FROM analysis_items")).value(0).toDouble(),
                 stored.toDouble());
        return;
    }
    // The error is looked up in this field's own card, so it belongs to this line.
    auto* frame = f.lineCardOf(field)->findChild<ui::FieldFrame*>();
    QVERIFY(frame);
    QCOMPARE(frame->errorText(), message);
    f.settle();
    QCOMPARE(f.router->location(), form);
    QCOMPARE(f.edit(QStringLiteral("itemCoefficient"))->text(), shown);
    // The store keeps 1.0, not 0.
    QCOMPARE(raw.column(QStringLiteral("SELECT coefficient FROM analysis_items")), QStringList{"1.0"});
}

// With a missing id, the load fails with a snack, and the form opens with save disabled. Even
// Return from the name field after filling every field stores nothing, and the route stays.
void TestAnalysisPages::editOfMissingAnalysisCannotSave() {
    AnalysisFixture f;
    f.open(QStringLiteral("/analysis/edit/77"));
    WAIT_VERIFY(f.snack().startsWith(QStringLiteral("Gagal memuat data: ")));
    WAIT_VERIFY(f.edit(QStringLiteral("analysisName")));
    auto* save = f.find<QAbstractButton>(QStringLiteral("analysisSave"));
    QVERIFY(!save->isEnabled());
    f.type(f.edit(QStringLiteral("analysisCode")), QStringLiteral("X"));
    f.type(f.edit(QStringLiteral("analysisSniCode")), QStringLiteral("X"));
    f.type(f.edit(QStringLiteral("analysisName")), QStringLiteral("X"));
    // Return is tried too, so saving is blocked from the keyboard as well as the button.
    QTest::keyClick(f.edit(QStringLiteral("analysisName")), Qt::Key_Return);
    f.settle();
    RawDb raw(f.dir.filePath(QStringLiteral("tarsimo.db")));
    QCOMPARE(raw.count(QStringLiteral("analyses")), 0);
    QCOMPARE(raw.count(QStringLiteral("analysis_items")), 0);
    QCOMPARE(f.router->location(), QStringLiteral("/analysis/edit/77"));
}

// Each row names the tile key (the tile's name is "analysisReport_" plus the key), the default
// file name offered to the save dialog, and texts the PDF must hold.
void TestAnalysisPages::reportTilesWriteRealPdfs_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("detailed") << "detailed"
                              << "Rincian_Analisa_HSP.pdf"
                              << QStringList{"DAFTAR RINCIAN ANALISA SATUAN PEKERJAAN", "10%", "Nama Perusahaan"};
    QTest::newRow("base recap") << "recap_base"
                                << "Rekapitulasi_Analisa.pdf" << QStringList{"DAFTAR REKAPITULASI HARGA ANALISA"};
    QTest::newRow("with overhead") << "recap_overhead"
                                   << "Daftar_Analisa_Overhead.pdf"
                                   << QStringList{"DAFTAR ANALISA HARGA SATUAN", "10%"};
}

// Two analyses use Semen at coefficients 2 and 1, and the fake desk's save dialog answers with
// savePath.
void TestAnalysisPages::reportTilesWriteRealPdfs() {
    QFETCH(QString, key);
    QFETCH(QString, fileName);
    QFETCH(QStringList, texts);
    AnalysisFixture f;
    const qint64 u = f.unit("m3"), c = f.category("Material");
    const qint64 m = f.material("Semen", 12500, u, c);
    f.analysis("A.1", "S.1", "Pasangan Bata", false, {{m, 2}});
    f.analysis("B.1", "S.2", "Galian Tanah", false, {{m, 1}});
    f.desk.savePath = f.dir.filePath(fileName);
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 2);
    // The report covers the whole store whatever the search shows.
    QTest::keyClicks(f.list()->searchField(), QStringLiteral("galian"));
    WAIT_COMPARE(f.titles().size(), 1);
    f.click(QStringLiteral("exportPdf"));
    WAIT_VERIFY(f.find(QStringLiteral("analysisReport_") + key));
    if (key == QLatin1String("detailed")) f.shot(QStringLiteral("analysis_report_sheet"));
    // reportFinished marks the end of the report's asynchronous run.
    QSignalSpy done(f.listPage(), &AnalysisListPage::reportFinished);
    QTest::mouseClick(f.find(QStringLiteral("analysisReport_") + key), Qt::LeftButton);
    WAIT_COMPARE(done.count(), 1);
    // The desk records each call: a save dialog with title, default name and filter, then opening
    // the saved file. Nothing is shared.
    QCOMPARE(f.desk.calls.value(0), QStringLiteral("save:Simpan Laporan Analisa|%1|PDF (*.pdf)").arg(fileName));
    QCOMPARE(f.desk.calls.value(1), QStringLiteral("open:") + *f.desk.savePath);
    QCOMPARE(f.desk.calls.size(), 2);
    QFile pdf(*f.desk.savePath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // pdfprobe pulls the text out of the written bytes; the names are matched without regard to
    // case.
    const QString text = pdfprobe::text(pdf.readAll());
    for (const QString& t : texts) QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
    QVERIFY2(text.contains(QLatin1String("Pasangan Bata"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Galian Tanah"), Qt::CaseInsensitive), qPrintable(text));
    WAIT_COMPARE(f.snack(), QStringLiteral("Laporan Berhasil Disimpan"));
    WAIT_COMPARE(f.overlays(), 0);
}

// Calls _generatePdf directly for each case and waits for reportFinished. The fake desk's save
// path, openFails and shareFails choose what happens after the PDF is built.
void TestAnalysisPages::reportSaveCancelledOrFailing() {
    AnalysisFixture f;
    f.analysis("A.1", "S.1", "Satu");
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 1);
    auto run = [&f](ReportKindId kind) {
        QSignalSpy done(f.listPage(), &AnalysisListPage::reportFinished);
        auto task = f.listPage()->_generatePdf(kind);
        WAIT_COMPARE(done.count(), 1);
    };
    // Cancelled: nothing written, no message, no share.
    run(ReportKindId::AnalysisDetailed);
    // The cancelled run called only the save dialog.
    QCOMPARE(f.desk.calls.size(), 1);
    QVERIFY(f.desk.calls[0].startsWith(QLatin1String("save:")));
    QCOMPARE(f.snack(), QString());
    // No PDF was written into the folder.
    QCOMPARE(QDir(f.dir.path()).entryList({"*.pdf"}), QStringList());

    // A file that cannot be written: the bytes are shared under the default name, and the page
    // says that saving failed, and why.
    f.desk.calls.clear();
    // A path inside folders that do not exist cannot be written.
    f.desk.savePath = f.dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    run(ReportKindId::AnalysisPriceRecap);
    QCOMPARE(f.desk.calls.size(), 2);
    // Sharing hands over the bytes under the report's default file name with type pdf.
    QCOMPARE(f.desk.calls[1], QStringLiteral("share:Rekapitulasi_Analisa.pdf|pdf"));
    const QString notSaved = QStringLiteral("Gagal export PDF: PDF tidak dapat disimpan di %1: ")
                                 .arg(QDir::toNativeSeparators(*f.desk.savePath));
    WAIT_VERIFY2(f.snack().startsWith(notSaved) && f.snack().size() > notSaved.size(), qPrintable(f.snack()));
    // The reason after the prefix is kept to be matched in the last case.
    const QString reason = f.snack().mid(notSaved.size());
    ui::SnackBarHost::of(&f.window)->dismissCurrent();

    // Saved, but the viewer does not start: the bytes are shared as well.
    f.desk.calls.clear();
    f.desk.savePath = f.dir.filePath(QStringLiteral("saved.pdf"));
    // The save works but opening fails, so the calls go save, open, share.
    f.desk.openFails = true;
    run(ReportKindId::AnalysisDetailed);
    QCOMPARE(f.desk.calls.value(2), QStringLiteral("share:Rincian_Analisa_HSP.pdf|pdf"));
    QVERIFY(QFile::exists(*f.desk.savePath));
    QCOMPARE(f.snack(), QString());

    // Saved, but neither the viewer nor the share service shows it: the page says where it is.
    f.desk.calls.clear();
    // Now the share fails too after the failed open, and the snack gives the saved path.
    f.desk.shareFails = true;
    run(ReportKindId::AnalysisDetailed);
    WAIT_COMPARE(f.snack(), QStringLiteral("PDF tersimpan di %1, tetapi tidak dapat dibuka: tidak ada aplikasi untuk "
                                           "membuka berkas PDF.")
                                .arg(QDir::toNativeSeparators(*f.desk.savePath)));
    ui::SnackBarHost::of(&f.window)->dismissCurrent();
    f.desk.shareFails = false;

    // The share fails too: its error is shown.
    f.desk.openFails = false;
    f.desk.savePath = f.dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    f.desk.calls.clear();
    f.desk.shareFails = true;
    // With an unwritable path and a failing share, the calls are save then share, and the snack
    // joins both errors.
    run(ReportKindId::AnalysisListWithOverhead);
    QCOMPARE(f.desk.calls.value(1), QStringLiteral("share:Daftar_Analisa_Overhead.pdf|pdf"));
    WAIT_COMPARE(f.snack(), notSaved + reason + QStringLiteral(". Berbagi PDF juga gagal: tidak ada aplikasi"));
}

// A workbook with one analysis is built. A cancelled file dialog still ends the import with
// nothing added. Choosing the file imports it, shows success and reloads the list with the new
// analysis after the existing one.
void TestAnalysisPages::workbookImportReloadsTheList() {
    AnalysisFixture f;
    f.analysis("X.1", "S", "Sudah Ada");
    const QString book = f.dir.filePath(QStringLiteral("sni.xlsx"));
    // The first row is the analysis header A.1 with its name. The next is a line of the same code
    // in group "Bahan": Bata merah in bh, coefficient 70 at 800, total 56000 (70 × 800).
    const QString error =
        xlsx_fixtures::makeWorkbook(QJsonDocument::fromJson(R"({"sheets": [{"name": "Analisa", "rows": [
        ["A.1", "Pemasangan 1 m2 dinding bata", null, null, null, null, null],
        ["A.1", "Bahan", "Bata merah", "bh", "70", "800", "56000"]]}]})")
                                        .object(),
                                    book);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.titles().size(), 1);

    // Cancelled: nothing happens.
    QSignalSpy done(f.listPage(), &AnalysisListPage::importFinished);
    // The first run is cancelled at the file dialog (its answer is given only afterwards) and
    // still emits importFinished once.
    f.click(QStringLiteral("importExcel"));
    WAIT_COMPARE(done.count(), 1);
    // The file dialog was asked for xlsx files.
    QCOMPARE(f.dialog->lastFilter, QStringLiteral("Excel (*.xlsx)"));
    QCOMPARE(f.overlays(), 0);

    f.dialog->answer = book;
    f.click(QStringLiteral("importExcel"));
    WAIT_COMPARE(done.count(), 2);
    WAIT_COMPARE(f.snack(), QStringLiteral("Berhasil import data Analisa SNI"));
    WAIT_COMPARE(f.titles(), (QStringList{"Sudah Ada", "Pemasangan 1 m2 dinding bata"}));
    QCOMPARE(f.overlays(), 0);
}

// A chosen file that does not exist ends with a "Gagal Import" dialog reading "File not found".
// Bytes that are no xlsx archive are refused with some reason, and the list stays empty.
void TestAnalysisPages::workbookImportFailures() {
    AnalysisFixture f;
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));
    QSignalSpy done(f.listPage(), &AnalysisListPage::importFinished);
    f.dialog->answer = f.dir.filePath(QStringLiteral("vanished.xlsx"));
    f.click(QStringLiteral("importExcel"));
    WAIT_COMPARE(done.count(), 1);
    WAIT_VERIFY(f.find(QStringLiteral("importFailedOk")));
    QCOMPARE(f.text(QStringLiteral("importFailedTitle")), QStringLiteral("Gagal Import"));
    QCOMPARE(f.text(QStringLiteral("importFailedText")), QStringLiteral("File not found"));
    QCOMPARE(f.overlays(), 1);  // the spinner is gone, the message stays
    f.click(QStringLiteral("importFailedOk"));
    WAIT_COMPARE(f.overlays(), 0);

    // A file the reader refuses.
    writeFile(f.dir.filePath(QStringLiteral("bad.xlsx")), "not a zip");
    // An xlsx file is a zip archive, so these bytes cannot be read.
    f.dialog->answer = f.dir.filePath(QStringLiteral("bad.xlsx"));
    f.click(QStringLiteral("importExcel"));
    WAIT_COMPARE(done.count(), 2);
    WAIT_VERIFY(f.find(QStringLiteral("importFailedText")));
    QVERIFY(!f.text(QStringLiteral("importFailedText")).isEmpty());
    QCOMPARE(f.list()->face(), QStringLiteral("empty"));
}

// Holds the import worker with a blocking job, then starts an import. The spinner must keep
// turning and a second start must do nothing; releasing the job lets the import finish.
void TestAnalysisPages::workbookImportKeepsTheWindowPainting() {
    AnalysisFixture f;
    const QString book = f.dir.filePath(QStringLiteral("sni.xlsx"));
    const QString error =
        xlsx_fixtures::makeWorkbook(QJsonDocument::fromJson(R"({"sheets": [{"name": "Analisa", "rows": [
        ["A.1", "Pemasangan 1 m2 dinding bata"],
        ["A.1", "Bahan", "Bata merah", "bh", "70", "800", "56000"]]}]})")
                                        .object(),
                                    book);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    f.open(QStringLiteral("/analysis"));
    WAIT_COMPARE(f.list()->face(), QStringLiteral("empty"));

    // The worker that decodes is held, so the import cannot get past its decoding until the
    // test lets it: meanwhile the window must go on turning its event loop.
    QSemaphore release;
    // Queued before the import, this job blocks on the semaphore until it is released.
    auto held = f.scope.read(importWorkerProvider)->run([&release] { release.acquire(); });
    QSignalSpy done(f.listPage(), &AnalysisListPage::importFinished);
    f.dialog->answer = book;
    auto* button = f.find<QToolButton>(QStringLiteral("importExcel"));
    QVERIFY(button);
    f.click(QStringLiteral("importExcel"));
    WAIT_VERIFY(f.find<ui::Spinner>(QStringLiteral("importProgressSpinner")));
    auto* spinner = f.find<ui::Spinner>(QStringLiteral("importProgressSpinner"));
    const int angle = spinner->angle();
    WAIT_VERIFY(spinner->angle() != angle);  // it turns: timers fire, the window repaints
    QVERIFY(spinner->isSpinning());

    // A second start is refused: the button is disabled and a direct call returns at once.
    QVERIFY(!button->isEnabled());
    // A click on the disabled button does nothing. Calling _importExcel directly returns at once,
    // without opening the file dialog or finishing an import.
    QTest::mouseClick(button, Qt::LeftButton);
    auto second = f.listPage()->_importExcel();
    QCoro::waitFor(second);
    QCOMPARE(f.dialog->opened, 1);
    QCOMPARE(done.count(), 0);
    // Nothing is written while decoding is held.
    QCOMPARE(wait(f.db->select(f.db->analyses())).size(), 0);

    // Releasing the semaphore lets the held job end and the import go on.
    release.release();
    WAIT_COMPARE(done.count(), 1);
    QCOMPARE(f.dialog->opened, 1);
    WAIT_COMPARE(f.snack(), QStringLiteral("Berhasil import data Analisa SNI"));
    WAIT_COMPARE(f.titles(), QStringList{"Pemasangan 1 m2 dinding bata"});
    // The button is enabled again once the import has finished.
    QVERIFY(button->isEnabled());
    QCOMPARE(f.overlays(), 0);
    // The blocking job has ended too.
    QVERIFY(held.isFinished());
}

// QTEST_MAIN builds a QApplication, which the widgets of these pages need.
QTEST_MAIN(TestAnalysisPages)
#include "test_analysis_pages.moc"
