// The report launcher over a real store: the sheet's kinds and the rates they get, the offered
// total, the offer-letter dialog, and the save, open, share and failure paths with a fake desktop.
#include "common/pdf_probe.h"
#include "common/small_file_system.h"
#include "common/wait.h"
#include "core/providers/preferences_provider.h"
#include "core/widgets/smart_rating_dialog.h"
#include "features/projects/presentation/report_launcher.h"
#include "projects/projects_fixture.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

using namespace venkora;
using namespace venkora::testing;

namespace {

// Stands in for the launcher's ReportDesktop. Each call is logged in `calls` as a "kind:argument"
// string, and each answer comes from a field, so a test sets the fields first and then reads back
// what the launcher asked for and what it handed over.
struct FakeDesktop {
    // The save dialog's answer. Reset to no value, it acts as a cancelled dialog:
    // cancelledSaveWritesNothing then sees only the "save" call.
    std::optional<QString> chosenPath;
    // Returned by writeFile when realWrite is off. aFailedWriteSharesTheBytes shows that a
    // non-empty text makes the launcher report this reason and fall back to sharing the bytes.
    QString writeError;
    bool realWrite = false;  // the desktop's own write instead of writeError
    // When false, the save succeeds but the viewer does not open. aViewerThatFailsIsNoSaveFailure
    // uses this to check that the page words it as a saved file, not a failure.
    bool openWorks = true;
    // What share answers. Tests switch it to successAt(path) or failure(reason) to pick the
    // wording of the follow-up message.
    os::ServiceResult shareResult;
    // Ordered log of every desktop call. Tests compare it whole to pin the save, write, open
    // sequence.
    QStringList calls;
    // The bytes given to writeFile and to share, kept so a test can compare them or read the PDF
    // text.
    QByteArray written, shared;
    // The file name offered to the save dialog, and the name given to share.
    QString suggested, sharedName;

    // Each lambda captures `this`, so the fake must stay at the same address while the launcher
    // holds the returned desktop; World keeps it as a member for that reason.
    ReportDesktop desktop() {
        ReportDesktop d;
        // Logs the title and filter as one "save:title|filter" string, keeps the suggested name,
        // and answers with chosenPath at once.
        d.saveFile = [this](QString title, QString name, QString filter) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("save:") + title + QLatin1Char('|') + filter;
            suggested = name;
            // Copied into a local first, so the answer is the path as it stood when the dialog was
            // asked.
            const std::optional<QString> answer = chosenPath;
            co_return answer;
        };
        d.writeFile = [this](const QString& path, const QByteArray& bytes) {
            calls << QStringLiteral("write:") + path;
            written = bytes;
            // With realWrite on, the write goes to the platform's own writer, so real disk errors
            // such as a full tmpfs or a read-only folder reach the launcher. `written` is recorded
            // either way.
            return realWrite ? defaultReportSaveDesktop(nullptr).writeFile(path, bytes) : writeError;
        };
        d.openFile = [this](const QString& path) {
            calls << QStringLiteral("open:") + path;
            return openWorks;
        };
        d.share = [this](const QByteArray& bytes, const QString& name) {
            calls << QStringLiteral("share:") + name;
            shared = bytes;
            sharedName = name;
            return shareResult;
        };
        // A fixed day, so the offer letter's default date is always "1 Januari 2024", as
        // offerLetterDialog expects.
        d.today = [] { return QDate(2024, 1, 1); };
        return d;
    }
};

// Pulls the PDF's text out through pdfprobe and squeezes it, so multi-word phrases like "PPN (12%)
// Rp 120.000" can be matched as one string.
QString flat(const QByteArray& pdf) { return pdfprobe::squeezed(pdfprobe::text(pdf)); }

}  // namespace

// Each test builds a World: a real store with one client, one project and one task, a shown
// window, and a launcher wired to a FakeDesktop. It then drives the launcher's sheet, dialog or
// export coroutine and checks the desktop log, the PDF text, the snack bar and the overlay stack.
class TestReportLauncher : public QObject {
    Q_OBJECT

    struct World {
        // The fixture owns the temporary folder, the repository and the provider scope that the
        // launcher reads.
        ProjectsFixture f;
        std::shared_ptr<prefs::Preferences> store;
        QWidget window;
        QWidget* page = nullptr;
        FakeDesktop desk;
        ReportLauncher* launcher = nullptr;
        qint64 projectId = 0;

        // `rates` is (ppn, overhead) in percent. When given, a company profile with them is saved;
        // without it, the report falls back to reportRates' defaults of 11 and 10.
        explicit World(std::optional<std::pair<double, double>> rates = std::nullopt) {
            // The preferences file sits in the fixture's folder. It is put in place of the
            // provider before the scope is attached, so the launcher reads this store, including
            // the rating-answered flag.
            store = prefs::Preferences::open(f.dir.filePath(QStringLiteral("prefs.json")));
            f.scope.overrideWithValue(preferencesProvider, store);
            const qint64 client = f.client(QStringLiteral("PT Maju"));
            projectId = f.project(client, QStringLiteral("Gedung A/B"));
            // One task of 4 units at 250 000 each, so the base total G is 1 000 000, which keeps
            // the rate arithmetic in the expected texts round.
            f.task(projectId, f.analysis(QStringLiteral("Pondasi"), 250000), 4);  // G = 1 000 000
            if (rates)
                wait(f.repo()->saveCompanyProfile(CompaniesCompanion::insert(
                    {.name = QStringLiteral("CV Karya"), .ppnRate = rates->first, .overheadRate = rates->second})));
            // The scope is attached to the window before the launcher is made on `page`, a child
            // of the window.
            f.scope.attachTo(&window);
            window.resize(900, 700);
            page = new QWidget(&window);
            page->resize(900, 700);
            // The window is shown so overlays get laid out and become visible; overlayPlaced
            // depends on that.
            window.show();
            // By default the save dialog answers with a path inside the fixture's folder, so a
            // plain export runs save, write, open.
            desk.chosenPath = f.dir.filePath(QStringLiteral("out.pdf"));
            launcher = new ReportLauncher(page, projectId);
            launcher->setDesktop(desk.desktop());
        }
        // `key` is the kind's sheet entry.
        void exportKind(const QString& key, std::optional<OfferLetterData> data = std::nullopt) {
            // The key is the sheet entry's key, as listed in pureRules. An unknown key aborts the
            // run rather than passing a null kind on.
            const ReportKind* kind = reportKindByKey(key);
            if (!kind) qFatal("no report kind %s", qPrintable(key));
            // Runs the export coroutine to its end, turning the event loop meanwhile. Only the
            // offer letter uses `data`.
            QCoro::waitFor(launcher->_generateAndShowPdf(kind->id, data));
        }
        // The text of the snack now showing on the page, read after an export to check its outcome
        // message.
        QString snack() { return ui::SnackBarHost::of(page)->currentText(); }
        ui::OverlayHost* overlays() { return ui::OverlayHost::of(page); }
        // The top dialog or sheet stands in its place on the scrim, its content shown: what a
        // picture of the window should show.
        bool overlayPlaced() {
            QWidget* top = overlays()->topContent();
            // Needs all three: a top widget, that it is visible, and a non-empty area on the
            // scrim. Only then is a screenshot worth taking.
            return top && top->isVisible() && !overlays()->topArea().isEmpty();
        }
    };

private slots:
    // The launcher's pure helpers, checked without any UI.
    void pureRules() {
        // Both rates are taken on the base, not compounded: 1 000 000 + 11% (110 000) + 10% (100
        // 000) = 1 210 000.
        QCOMPARE(offeredTotal(1000000, {11, 10}), 1210000.0);
        QCOMPARE(offeredTotal(1000000, {0, 0}), 1000000.0);
        QCOMPARE(offeredTotal(1000, {11, 10}), 1000 + 0.11 * 1000 + 0.10 * 1000);
        QCOMPARE(reportRates(std::nullopt).ppn, 11.0);
        QCOMPARE(reportRates(std::nullopt).overhead, 10.0);
        // Spaces, including leading, trailing and doubled ones, are kept as they are; only "RAB-"
        // and ".pdf" are added around the name.
        QCOMPARE(suggestedReportFileName(QStringLiteral(" Rumah  Pak Budi ")),
                 QStringLiteral("RAB- Rumah  Pak Budi .pdf"));
        QCOMPARE(suggestedReportFileName(QStringLiteral("A/B\\C:D*E?F\"G<H>I|J\tK")),
                 QStringLiteral("RAB-A_B_C_D_E_F_G_H_I_J_K.pdf"));
        const OfferLetterData d = defaultOfferLetter(QDate(2024, 1, 1));
        QCOMPARE(d.letterDate, QStringLiteral("1 Januari 2024"));
        QCOMPARE(d.city, QStringLiteral("Jakarta"));
        QCOMPARE(d.letterNumber, QString());
        QCOMPARE(d.signerName, QString());
        const QStringList keys = [] {
            QStringList k;
            for (const ReportKind& r : reportKinds()) k << r.key;
            return k;
        }();
        // This order is the sheet's order, and keyboardPicksTheFocusedReport counts Down presses
        // against it.
        QCOMPARE(keys, (QStringList{"detail", "recap", "material", "resource_recap", "offer_letter"}));
    }

    // The letter's date as its field's hint writes one: day, Indonesian month, year.
    void defaultDateIsIndonesian_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        QTest::newRow("December") << QDate(2026, 12, 17) << "17 Desember 2026";
        QTest::newRow("January") << QDate(2024, 1, 1) << "1 Januari 2024";
        QTest::newRow("August") << QDate(2025, 8, 5) << "5 Agustus 2025";
        QTest::newRow("May") << QDate(2027, 5, 31) << "31 Mei 2027";
    }
    void defaultDateIsIndonesian() {
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QCOMPARE(defaultOfferLetter(today).letterDate, text);
    }

    // With the profile, the rates are 12 and 5: PPN 120 000, overhead 50 000, total 1 170 000.
    // Without it, 11 and 10 give 1 210 000. The offer-letter row also checks the total spelled out
    // in words.
    void eachKindGetsItsReportAndRates_data() {
        QTest::addColumn<bool>("withProfile");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("detail, profile") << true << "detail"
                                         << QStringList{"RENCANA ANGGARAN BIAYA (RAB)", "PPN (12%) Rp 120.000",
                                                        "Overhead & Profit (5%) Rp 50.000", "GRAND TOTAL Rp 1.170.000"};
        QTest::newRow("detail, no profile")
            << false << "detail"
            << QStringList{"PPN (11%) Rp 110.000", "Overhead & Profit (10%) Rp 100.000", "GRAND TOTAL Rp 1.210.000"};
        QTest::newRow("recap") << true << "recap"
                               << QStringList{"REKAPITULASI RENCANA ANGGARAN BIAYA", "PPN (12%)", "(5%)"};
        QTest::newRow("material") << true << "material" << QStringList{"DAFTAR KEBUTUHAN BAHAN (RAB PECAH)"};
        QTest::newRow("resource, profile")
            << true << "resource_recap" << QStringList{"REKAPITULASI SUMBER DAYA PROYEK", "OVERHEAD & PROFIT (5%)"};
        QTest::newRow("resource, no profile") << false << "resource_recap" << QStringList{"OVERHEAD & PROFIT (10%)"};
        QTest::newRow("offer letter") << false << "offer_letter"
                                      << QStringList{"Rp 1.210.000", "SATU JUTA DUA RATUS SEPULUH RIBU RUPIAH"};
    }
    void eachKindGetsItsReportAndRates() {
        QFETCH(bool, withProfile);
        QFETCH(QString, kind);
        QFETCH(QStringList, texts);
        // Rows marked withProfile get a profile with PPN 12% and overhead 5%.
        World w(withProfile ? std::optional(std::pair(12.0, 5.0)) : std::nullopt);
        OfferLetterData letter = defaultOfferLetter(QDate(2024, 1, 1));
        letter.letterNumber = QStringLiteral("1/SPH");
        letter.signerName = QStringLiteral("Budi");
        // Only the offer letter receives letter data; every other kind is given no value.
        w.exportKind(kind, kind == QLatin1String("offer_letter") ? std::optional(letter) : std::nullopt);
        const QString path = w.desk.chosenPath.value_or(QStringLiteral("<none>"));
        // One dialog, one write to the chosen path, one open of that same path, in that order and
        // nothing else.
        QCOMPARE(w.desk.calls, (QStringList{"save:Simpan PDF RAB Asli|PDF (*.pdf)", "write:" + path, "open:" + path}));
        // "Gedung A/B" has its slash replaced, as in pureRules.
        QCOMPARE(w.desk.suggested, QStringLiteral("RAB-Gedung A_B.pdf"));
        const QString t = flat(w.desk.written);
        // On a miss, the message prints the whole flattened text next to the phrase that was
        // sought.
        for (const QString& text : texts) QVERIFY2(t.contains(text), qPrintable(text + " in\n" + t));
        QCOMPARE(w.snack(), QStringLiteral("PDF Berhasil Disimpan"));
        QCOMPARE(ui::SnackBarHost::of(w.page)->currentKind(), ui::SnackKind::Success);
        // The rating question follows, not waited for.
        QCOMPARE(w.overlays()->count(), 1);
        QVERIFY(qobject_cast<SmartRatingDialog*>(w.overlays()->topContent()));
    }

    void aViewerThatFailsIsNoSaveFailure() {
        World w;
        // Marking the rating as answered keeps the rating question away, so the overlay count of 0
        // below holds.
        w.store->setBool(QString::fromLatin1(rating::kAnsweredKey), true);
        w.desk.openWorks = false;
        // The launcher's "could not open" warning is expected here and kept out of the test
        // output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not open")));
        w.exportKind(QStringLiteral("recap"));
        // The file is there: the page says where, and that it could not be opened.
        QCOMPARE(w.snack(), QStringLiteral("PDF tersimpan di %1, tetapi tidak dapat dibuka: tidak ada aplikasi untuk "
                                           "membuka berkas PDF.")
                                .arg(QDir::toNativeSeparators(*w.desk.chosenPath)));
        // A viewer failure does not fall back to sharing, because the file is already saved.
        QVERIFY(!w.desk.calls.join(' ').contains(QLatin1String("share")));
        QCOMPARE(w.overlays()->count(), 0);  // answered: no rating question
    }

    void cancelledSaveWritesNothing() {
        World w;
        w.desk.chosenPath.reset();
        w.exportKind(QStringLiteral("detail"));
        // A cancelled dialog stops the export before any write, and no snack is shown.
        QCOMPARE(w.desk.calls, (QStringList{"save:Simpan PDF RAB Asli|PDF (*.pdf)"}));
        QCOMPARE(w.snack(), QString());
        QCOMPARE(w.overlays()->count(), 1);  // the progress dialog closed; the rating question shows
        QVERIFY(qobject_cast<SmartRatingDialog*>(w.overlays()->topContent()));
    }

    void aFailedWriteSharesTheBytes() {
        World w;
        // Any non-empty reason makes the write fail without touching the disk.
        w.desk.writeError = QStringLiteral("Access is denied");
        w.exportKind(QStringLiteral("detail"));
        // The share fallback names the copy "RAB-Report.pdf", not the project name suggested to
        // the save dialog.
        QCOMPARE(w.desk.calls.last(), QStringLiteral("share:RAB-Report.pdf"));
        QCOMPARE(w.desk.shared, w.desk.written);
        // The bytes shared are the same full PDF that failed to write.
        QVERIFY(w.desk.shared.startsWith("%PDF"));
        // The failure is told with its reason, although the share took the bytes.
        QCOMPARE(w.snack(), QStringLiteral("Gagal export PDF: Access is denied"));
        QCOMPARE(w.overlays()->count(), 0);  // no progress dialog left, no rating question
        // The share says where its copy is: so does the message.
        ui::SnackBarHost::of(w.page)->dismissCurrent();
        // A successful share adds where its copy lives, in native separators, after the write
        // failure.
        w.desk.shareResult = os::ServiceResult::successAt(QStringLiteral("/run/user/1000/venkora/RAB-Report.pdf"));
        w.exportKind(QStringLiteral("detail"));
        WAIT_COMPARE(w.snack(), QStringLiteral("Gagal export PDF: Access is denied. Salinan PDF ada di ") +
                                    QDir::toNativeSeparators(QStringLiteral("/run/user/1000/venkora/RAB-Report.pdf")));
        // The share fails too: the first failure is shown, then the share's.
        ui::SnackBarHost::of(w.page)->dismissCurrent();
        // A failing share appends its own reason after the first failure, so both are told.
        w.desk.shareResult = os::ServiceResult::failure(QStringLiteral("tidak ada"));
        w.exportKind(QStringLiteral("detail"));
        WAIT_COMPARE(w.snack(),
                     QStringLiteral("Gagal export PDF: Access is denied. Berbagi PDF juga gagal: tidak ada"));
    }

    // The chosen file is a report made before, on a disk that is full (or in a folder that
    // cannot be written): the old report stays whole and the page says why, and where the
    // shared copy is.
    void aReportThatCannotBeWrittenKeepsTheOldOne_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("full tmpfs") << "tmpfs";
        QTest::newRow("read-only folder") << "read-only";
    }
    // Saves over an existing file in a folder where the write must fail. The old bytes must
    // survive, no stray files may be left behind, and the snack must give the system's reason and
    // where the shared copy is.
    void aReportThatCannotBeWrittenKeepsTheOldOne() {
        QFETCH(QString, where);
        SmallFileSystem small;
        QTemporaryDir plain;
        QString folder;
        if (where == "tmpfs") {
            // The tmpfs row needs a small mountable file system; without one it is skipped with
            // the helper's reason.
            if (!small.available()) QSKIP(qPrintable(small.why()));
            folder = small.path();
        } else {
            // Root ignores the folder's missing write bit, so the read-only row would not fail;
            // the tmpfs row still covers the case.
            if (::geteuid() == 0) QSKIP("file permissions do not bind the root user; the tmpfs row covers it");
            folder = plain.path();
        }
        const QString target = QDir(folder).filePath(QStringLiteral("RAB-Gedung.pdf"));
        // An old file of about 6 000 bytes with a PDF header and end marker, so a truncated or
        // partly overwritten copy is easy to tell from it.
        const QByteArray old = QByteArray("%PDF-1.4\n") + QByteArray(6000, 'o') + "\n%%EOF";
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        // The file system is filled only after the old report is in place, so any new write runs
        // out of space.
        if (where == "tmpfs") small.fill();
        // Kept to give the folder back its write bit after the export, so the temporary folder can
        // be removed.
        const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        if (where == "read-only")
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        World w;
        w.store->setBool(QString::fromLatin1(rating::kAnsweredKey), true);
        w.desk.chosenPath = target;
        // The real writer runs, so its error text comes from the operating system.
        w.desk.realWrite = true;
        const QString copy = w.f.dir.filePath(QStringLiteral("share/RAB-Report.pdf"));
        w.desk.shareResult = os::ServiceResult::successAt(copy);
        w.exportKind(QStringLiteral("detail"));
        // The write bit is restored as soon as the export ends, before the checks, so a failing
        // QVERIFY still leaves the folder removable.
        if (where == "read-only") QFile::setPermissions(folder, writable);

        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == old);
        // Hidden files are listed too, so a leftover temporary file from the write would show up.
        // The "filler" file is the one the small file system uses to fill itself, and it is taken
        // out of the list.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{"RAB-Gedung.pdf"});
        QCOMPARE(w.desk.calls.last(), QStringLiteral("share:RAB-Report.pdf"));
        const QString start =
            QStringLiteral("Gagal export PDF: PDF tidak dapat disimpan di %1: ").arg(QDir::toNativeSeparators(target));
        const QString end = QStringLiteral(". Salinan PDF ada di ") + QDir::toNativeSeparators(copy);
        WAIT_VERIFY2(w.snack().startsWith(start) && w.snack().endsWith(end), qPrintable(w.snack()));
        // The reason is the part between the fixed prefix and the share suffix. For a full tmpfs
        // it must read "No space left on device".
        const QString reason = w.snack().mid(start.size(), w.snack().size() - start.size() - end.size());
        QCOMPARE(reason,
                 where == "tmpfs" ? QStringLiteral("No space left on device") : QStringLiteral("Permission denied"));
        QCOMPARE(ui::SnackBarHost::of(w.page)->currentKind(), ui::SnackKind::Error);
    }

    void aProjectWithoutItsClientCannotBeExported() {
        World w;
        // Deleting the project's client, which is client 1, makes the export fail before the
        // desktop is ever asked for anything.
        wait(w.f.repo()->deleteClient(1));
        w.exportKind(QStringLiteral("detail"));
        QVERIFY(w.desk.calls.isEmpty());
        // "Gagal export PDF: " has 18 characters, so a size above 18 requires a non-empty reason
        // after it.
        QVERIFY2(w.snack().startsWith(QLatin1String("Gagal export PDF: ")) && w.snack().size() > 18,
                 qPrintable(w.snack()));
        QCOMPARE(w.overlays()->count(), 0);
    }

    void offerLetterDialog() {
        World w;
        bool done = false;
        std::optional<OfferLetterData> result;
        // The dialog is awaited inside a task that `task` keeps alive. `done` tells the test when
        // the dialog has returned.
        auto run = [&]() -> QCoro::Task<> {
            result = co_await w.launcher->_showOfferLetterInput();
            done = true;
        };
        auto task = run();
        WAIT_COMPARE(w.overlays()->count(), 1);
        QWidget* dialog = w.overlays()->topContent();
        WAIT_VERIFY(w.overlayPlaced());
        // A picture of the window with the dialog placed, written to the build folder.
        w.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/report_launcher_offer_letter.png"));
        auto field = [&](const char* name) { return dialog->findChild<QLineEdit*>(QLatin1String(name)); };
        QCOMPARE(field("letterNumber")->text(), QString());
        QCOMPARE(field("letterDate")->text(), QStringLiteral("1 Januari 2024"));
        QCOMPARE(field("city")->text(), QStringLiteral("Jakarta"));
        QCOMPARE(field("subject")->text(), QStringLiteral("Penawaran Harga"));
        QCOMPARE(field("attachment")->text(), QStringLiteral("1 (satu) Berkas RAB"));
        QCOMPARE(field("validityPeriod")->text(), QStringLiteral("14 (empat belas) hari kalender"));
        QCOMPARE(dialog->findChild<QPlainTextEdit*>("paymentTerms")->toPlainText(),
                 QStringLiteral("DP 30%, Termin I 30%, Pelunasan 40%"));
        QCOMPARE(field("signerName")->text(), QString());
        QCOMPARE(field("signerPosition")->text(), QStringLiteral("Direktur"));
        auto* create = dialog->findChild<QPushButton*>("createOfferLetter");
        // Both required texts are checked for being empty only.
        field("letterNumber")->setText(QStringLiteral("12/SPH"));
        create->click();
        QCOMPARE(w.snack(), QStringLiteral("Nomor Surat & Nama Penandatangan wajib diisi"));
        QCOMPARE(w.overlays()->count(), 1);
        // A signer of spaces passes, since only emptiness is checked. The values come back
        // untrimmed, as the city shows.
        field("signerName")->setText(QStringLiteral("  "));
        field("city")->setText(QStringLiteral(" Bandung "));
        create->click();
        WAIT_VERIFY(done);
        QVERIFY(result);
        QCOMPARE(result->letterNumber, QStringLiteral("12/SPH"));
        QCOMPARE(result->signerName, QStringLiteral("  "));
        QCOMPARE(result->city, QStringLiteral(" Bandung "));
        QCOMPARE(result->paymentTerms, QStringLiteral("DP 30%, Termin I 30%, Pelunasan 40%"));
    }

    void cancellingTheLetterBuildsNothing() {
        World w;
        QSignalSpy finished(w.launcher, &ReportLauncher::exportFinished);
        // The sheet's task is held in `sheet` so it keeps running while the test drives the
        // overlays.
        auto sheet = w.launcher->_showPdfOptions();
        WAIT_COMPARE(w.overlays()->count(), 1);
        auto* row = w.overlays()->topContent()->findChild<QWidget*>("reportKind_offer_letter");
        QVERIFY(row);
        row->setFocus();
        // Return on the offer_letter row opens the letter dialog instead of exporting.
        QTest::keyClick(row, Qt::Key_Return);
        WAIT_VERIFY(w.overlays()->topContent() &&
                    w.overlays()->topContent()->objectName() == QLatin1String("offerLetterDialog"));
        w.overlays()->topContent()->findChild<QPushButton*>("cancelOfferLetter")->click();
        WAIT_COMPARE(w.overlays()->count(), 0);
        // Pending work is let to run out, so a late export would have shown in the spy or the log.
        w.f.settle();
        QCOMPARE(finished.count(), 0);
        QVERIFY(w.desk.calls.isEmpty());
    }

    void aSheetEntryStartsItsExport() {
        World w;
        QSignalSpy finished(w.launcher, &ReportLauncher::exportFinished);
        auto sheet = w.launcher->_showPdfOptions();
        WAIT_COMPARE(w.overlays()->count(), 1);
        QWidget* content = w.overlays()->topContent();
        // All five kinds appear as entries named "reportKind_" plus their key.
        for (const char* key : {"detail", "recap", "material", "resource_recap", "offer_letter"})
            QVERIFY(content->findChild<QWidget*>(QStringLiteral("reportKind_") + QLatin1String(key)));
        WAIT_VERIFY(w.overlayPlaced());
        w.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/report_launcher_sheet.png"));
        // A click on an entry starts that kind's export; exportFinished fires once it is done.
        QTest::mouseClick(content->findChild<QWidget*>("reportKind_resource_recap"), Qt::LeftButton);
        WAIT_COMPARE(finished.count(), 1);
        QVERIFY(flat(w.desk.written).contains(QLatin1String("REKAPITULASI SUMBER DAYA PROYEK")));
    }

    // The Down count follows the sheet order from pureRules: 0 is detail and 4 is the offer
    // letter.
    void keyboardPicksTheFocusedReport_data() {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");  // in the PDF, or the dialog that opens
        QTest::newRow("Enter at once") << 0 << "detail"
                                       << "RENCANA ANGGARAN BIAYA (RAB)";
        QTest::newRow("Down once") << 1 << "recap"
                                   << "REKAPITULASI RENCANA ANGGARAN BIAYA";
        QTest::newRow("Down twice") << 2 << "material"
                                    << "DAFTAR KEBUTUHAN BAHAN";
        QTest::newRow("Down three times") << 3 << "resource_recap"
                                          << "REKAPITULASI SUMBER DAYA PROYEK";
        QTest::newRow("to the letter") << 4 << "offer_letter"
                                       << "offerLetterDialog";
    }

    // From the keyboard: the sheet opens with its first entry focused and
    // showing it, Down moves, and Enter generates the entry that shows.
    void keyboardPicksTheFocusedReport() {
        QFETCH(int, downs);
        QFETCH(QString, key);
        QFETCH(QString, title);
        World w;
        QSignalSpy finished(w.launcher, &ReportLauncher::exportFinished);
        auto sheet = w.launcher->_showPdfOptions();
        WAIT_COMPARE(w.overlays()->count(), 1);
        QWidget* content = w.overlays()->topContent();
        auto* heading = content->findChild<QLabel*>(QStringLiteral("sheetTitle"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("Pilih Jenis Laporan PDF"));
        QVERIFY(heading->font().bold() || heading->font().weight() >= QFont::Bold);
        WAIT_COMPARE(QApplication::focusWidget(), content->findChild<QWidget*>(QStringLiteral("reportKind_detail")));
        for (int i = 0; i < downs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("reportKind_") + key);
        // Only the Down-once row saves a screenshot of the sheet with its second entry focused.
        if (downs == 1) {
            WAIT_VERIFY(w.overlayPlaced());
            w.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/report_launcher_sheet_keyboard.png"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The offer letter opens its dialog; cancelling it ends this row without an export.
        if (key == QLatin1String("offer_letter")) {
            WAIT_VERIFY(w.overlays()->topContent() && w.overlays()->topContent()->objectName() == title);
            w.overlays()->topContent()->findChild<QPushButton*>("cancelOfferLetter")->click();
            WAIT_COMPARE(w.overlays()->count(), 0);
            return;
        }
        WAIT_COMPARE(finished.count(), 1);
        QVERIFY2(flat(w.desk.written).contains(title), qPrintable(key));
        // The recap's heading also contains "RENCANA ANGGARAN BIAYA" but not "(RAB)", so finding
        // the detail heading here would mean the wrong report was made.
        if (key == QLatin1String("recap"))
            QVERIFY(!flat(w.desk.written).contains(QLatin1String("RENCANA ANGGARAN BIAYA (RAB)")));
    }
};

// QTEST_MAIN makes the QApplication that the shown window and the keyboard focus need.
QTEST_MAIN(TestReportLauncher)
#include "test_report_launcher.moc"
