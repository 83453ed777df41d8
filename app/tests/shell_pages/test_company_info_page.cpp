// The company page over a real database file: defaults, one profile row with
// a new id per save, rates kept, the filled fields, and a failed save.
#include "features/company_info/company_info_controller.h"
#include "features/company_info/presentation/company_info_page.h"
#include "shell_fixture.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "common/wait.h"

#include <QCoro/QCoroTask>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace venkora;
using venkora::testing::ShellFixture;
using venkora::testing::wait;

namespace {

struct Shown : venkora::testing::PageWindow<CompanyInfoPage> {
    explicit Shown(state::Scope& scope) : PageWindow(scope, QSize(700, 900)) {}
    template <class T>
    T* field(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* name() const { return field<QLineEdit>("companyName"); }
    QPushButton* save() const { return field<QPushButton>("companySave"); }
    QString header() const { return field<QLabel>("companyHeaderName")->text(); }
    bool formShown() const { return field<QWidget>("companyContent")->isVisible(); }
    ui::SnackBarHost* snacks() const { return ui::SnackBarHost::of(page); }
};

QList<CompanyProfile> rows(ShellFixture& f) { return wait(f.db->select(f.db->companies())); }

}  // namespace

class TestCompanyInfoPage : public QObject {
    Q_OBJECT
private slots:
    void firstSaveUsesDefaultRates();
    void eachSaveReplacesTheRowAndKeepsRates();
    void storedProfileFillsTheFieldsOnce();
    void headerShowsMarkupAsText();
    void emptyNameIsRequired();
    void addressBeyondTheStoredLengthIsRefused();
    void failedSaveKeepsTheForm();
    void storedSaveWithFailedReloadIsReportedAsSaved();
    void collapsingHeaderStaysLegible();
};

void TestCompanyInfoPage::firstSaveUsesDefaultRates() {
    ShellFixture f;
    Shown s(f.scope);
    WAIT_VERIFY(s.formShown());
    QCOMPARE(s.header(), QStringLiteral("Nama Perusahaan"));
    QVERIFY(s.name()->text().isEmpty());

    s.name()->setText(QStringLiteral("CV Maju"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    QVERIFY(!s.save()->isEnabled());  // no second save while this one runs
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Data perusahaan tersimpan!"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Default);
    QVERIFY(s.save()->isEnabled());

    const auto stored = rows(f);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QStringLiteral("CV Maju"));
    QCOMPARE(stored[0].address, std::optional<QString>(QString()));
    QCOMPARE(stored[0].phone, std::optional<QString>(QString()));
    QCOMPARE(stored[0].email, std::optional<QString>(QString()));
    QCOMPARE(stored[0].ppnRate, 11.0);
    QCOMPARE(stored[0].overheadRate, 10.0);
    WAIT_COMPARE(s.header(), QStringLiteral("CV Maju"));
    QVERIFY(s.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/shell_company_info.png")));
}

// The settings page set 12 / 15; a save here keeps them, under a new id.
void TestCompanyInfoPage::eachSaveReplacesTheRowAndKeepsRates() {
    ShellFixture f;
    auto controller = f.scope.read(companyInfoControllerProvider);
    QVERIFY(QCoro::waitFor(controller->saveProfile(QStringLiteral("PT Lama"), QStringLiteral("Jl. A"), QString(),
                                                   std::nullopt, 12.0, 15.0)));
    const qint64 firstId = rows(f).at(0).id;

    Shown s(f.scope);
    WAIT_COMPARE(s.name()->text(), QStringLiteral("PT Lama"));
    s.name()->setText(QStringLiteral("PT Baru"));
    s.field<QLineEdit>("companyEmail")->setText(QStringLiteral("info@baru.id"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_COMPARE(s.snacks()->currentText(), QStringLiteral("Data perusahaan tersimpan!"));

    const auto stored = rows(f);
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored[0].id != firstId);
    QCOMPARE(stored[0].name, QStringLiteral("PT Baru"));
    QCOMPARE(stored[0].address, std::optional<QString>(QStringLiteral("Jl. A")));
    QCOMPARE(stored[0].email, std::optional<QString>(QStringLiteral("info@baru.id")));
    QCOMPARE(stored[0].ppnRate, 12.0);
    QCOMPARE(stored[0].overheadRate, 15.0);
    WAIT_COMPARE(s.header(), QStringLiteral("PT Baru"));
    QCOMPARE(s.name()->text(), QStringLiteral("PT Baru"));
    QCOMPARE(s.field<QPlainTextEdit>("companyAddress")->toPlainText(), QStringLiteral("Jl. A"));
}

// A save from elsewhere after the fields were filled leaves the typed texts.
void TestCompanyInfoPage::storedProfileFillsTheFieldsOnce() {
    ShellFixture f;
    auto controller = f.scope.read(companyInfoControllerProvider);
    QVERIFY(QCoro::waitFor(
        controller->saveProfile(QStringLiteral("PT Satu"), std::nullopt, QStringLiteral("021"), std::nullopt)));
    Shown s(f.scope);
    WAIT_COMPARE(s.name()->text(), QStringLiteral("PT Satu"));
    QCOMPARE(s.field<QLineEdit>("companyPhone")->text(), QStringLiteral("021"));
    s.name()->setText(QStringLiteral("sedang diketik"));
    QVERIFY(QCoro::waitFor(
        controller->saveProfile(QStringLiteral("PT Dua"), std::nullopt, std::nullopt, std::nullopt, 11.0, 10.0)));
    WAIT_COMPARE(s.header(), QStringLiteral("PT Dua"));
    QCOMPARE(s.name()->text(), QStringLiteral("sedang diketik"));
}

// A stored name that looks like markup is shown as the characters it holds.
void TestCompanyInfoPage::headerShowsMarkupAsText() {
    ShellFixture f;
    auto controller = f.scope.read(companyInfoControllerProvider);
    QVERIFY(QCoro::waitFor(
        controller->saveProfile(QStringLiteral("<b>PT</b> Satu"), std::nullopt, std::nullopt, std::nullopt)));
    Shown s(f.scope);
    WAIT_COMPARE(s.header(), QStringLiteral("<b>PT</b> Satu"));
    QCOMPARE(s.field<QLabel>("companyHeaderName")->textFormat(), Qt::PlainText);
}

void TestCompanyInfoPage::emptyNameIsRequired() {
    ShellFixture f;
    Shown s(f.scope);
    WAIT_VERIFY(s.formShown());
    QTest::mouseClick(s.save(), Qt::LeftButton);
    auto* error = s.field<QLabel>("companyNameError");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Wajib diisi"));
    QVERIFY(venkora::testing::settle(f.scope, *f.db));  // a save the click had started would be done
    QVERIFY(rows(f).isEmpty());
    QVERIFY(!s.snacks()->isShowing());
}

// More than a restore of a backup takes (32,767 characters): refused at the field, nothing saved.
void TestCompanyInfoPage::addressBeyondTheStoredLengthIsRefused() {
    ShellFixture f;
    Shown s(f.scope);
    WAIT_VERIFY(s.formShown());
    s.name()->setText(QStringLiteral("CV Maju"));
    s.field<QPlainTextEdit>("companyAddress")->setPlainText(QString(32768, u'j'));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    QStringList errors;
    for (auto* frame : s.page->findChildren<ui::FieldFrame*>())
        if (!frame->errorText().isEmpty()) errors << frame->errorText();
    QCOMPARE(errors, QStringList{"Terlalu panjang: 32.768 karakter, paling banyak 32.767"});
    QVERIFY(venkora::testing::settle(f.scope, *f.db));
    QVERIFY(rows(f).isEmpty());

    s.field<QPlainTextEdit>("companyAddress")->setPlainText(QString(32767, u'j'));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_COMPARE(rows(f).size(), 1);
    QCOMPARE(rows(f)[0].address, std::optional<QString>(QString(32767, u'j')));
}

// The store refuses the write: the red failure text, the form back with what
// was typed, and the earlier profile still stored.
void TestCompanyInfoPage::failedSaveKeepsTheForm() {
    ShellFixture f;
    auto controller = f.scope.read(companyInfoControllerProvider);
    QVERIFY(
        QCoro::waitFor(controller->saveProfile(QStringLiteral("PT Tetap"), std::nullopt, std::nullopt, std::nullopt)));
    Shown s(f.scope);
    WAIT_COMPARE(s.name()->text(), QStringLiteral("PT Tetap"));
    // Every write to the table now fails inside the store.
    wait(f.db->customStatement(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON companies BEGIN SELECT RAISE(ABORT, 'penyimpanan ditolak'); END")));
    s.name()->setText(QStringLiteral("PT Gagal"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    WAIT_VERIFY(s.snacks()->isShowing());
    QCOMPARE(s.snacks()->currentText(), QStringLiteral("Gagal menyimpan: penyimpanan ditolak"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Error);
    QVERIFY(s.formShown());
    QCOMPARE(s.name()->text(), QStringLiteral("PT Gagal"));
    QCOMPARE(s.header(), QStringLiteral("PT Tetap"));
    QVERIFY(s.save()->isEnabled());
    const auto stored = rows(f);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QStringLiteral("PT Tetap"));
}

// The row is stored but reading it back fails (a second row appears beside
// it): the save is reported as done and the reload error as a load error.
void TestCompanyInfoPage::storedSaveWithFailedReloadIsReportedAsSaved() {
    ShellFixture f;
    Shown s(f.scope);
    WAIT_VERIFY(s.formShown());
    wait(f.db->customStatement(
        QStringLiteral("CREATE TRIGGER twice AFTER INSERT ON companies WHEN (SELECT COUNT(*) FROM companies) = 1 "
                       "BEGIN INSERT INTO companies (name) VALUES (NEW.name); END")));
    // The database's worker is held, so the save is certainly still running when the form is
    // looked at.
    QSemaphore hold;
    QFuture<void> holding = f.db->run([&hold](orm::Session&) { hold.acquire(); });
    s.name()->setText(QStringLiteral("PT Tersimpan"));
    QTest::mouseClick(s.save(), Qt::LeftButton);
    // The form stays on screen while the save runs.
    const bool shownWhileSaving = s.formShown();
    hold.release();
    wait(holding);
    QVERIFY(shownWhileSaving);
    WAIT_VERIFY(s.snacks()->isShowing());
    QCOMPARE(s.snacks()->currentText(), QStringLiteral("Data perusahaan tersimpan!"));
    QCOMPARE(s.snacks()->currentKind(), ui::SnackKind::Default);
    auto* error = s.field<QLabel>("companyError");
    WAIT_VERIFY(error->isVisible());
    QVERIFY2(error->text().startsWith(QStringLiteral("Error: ")), qPrintable(error->text()));
    QVERIFY(!s.formShown());
    const auto stored = rows(f);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].name, QStringLiteral("PT Tersimpan"));
}

// At every height of the collapsing header, each of its texts and its icon
// is either shown whole or not at all, and the title always is.
void TestCompanyInfoPage::collapsingHeaderStaysLegible() {
    ShellFixture f;
    venkora::testing::PageWindow<CompanyInfoPage> w(f.scope, QSize(700, 420));
    auto* page = w.page.data();
    WAIT_VERIFY(page->findChild<QWidget*>("companyContent")->isVisible());
    auto* header = page->findChild<QWidget*>("companyHeader");
    auto* scroll = page->findChild<QScrollArea*>();
    QVERIFY(scroll->verticalScrollBar()->maximum() >= 144);
    QSet<int> heights;
    for (int v : {0, 20, 60, 90, 110, 125, 135, 144, 200}) {
        scroll->verticalScrollBar()->setValue(v);
        QApplication::processEvents();
        heights << header->height();
        QVERIFY(header->height() >= 56 && header->height() <= 200);
        for (const char* name : {"companyTitle", "companyHeaderIcon", "companyHeaderName"}) {
            auto* label = header->findChild<QLabel*>(name);
            const QString where = QStringLiteral("%1 at scroll %2").arg(name).arg(v);
            if (QByteArray(name) == "companyTitle") QVERIFY2(label->isVisible(), qPrintable(where));
            if (!label->isVisible()) continue;
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(where));
            QVERIFY2(header->rect().contains(label->geometry()), qPrintable(where));
        }
    }
    QVERIFY(heights.contains(200) && heights.contains(56));
    QVERIFY(!header->findChild<QLabel*>("companyHeaderIcon")->isVisible());  // collapsed: the title alone fits
}

QTEST_MAIN(TestCompanyInfoPage)
#include "test_company_info_page.moc"
