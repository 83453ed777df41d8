// The backup page offscreen over a temporary database, a fake Drive and the
// shared sign-in with stored credentials; dialogs and the restart are fakes.

#include "backup_fixture.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "core/config/app_config.h"
#include "core/services/google_sign_in_service.h"
#include "features/backup/backup_providers.h"
#include "features/backup/presentation/backup_page.h"
#include "router/router.h"
#include "signin/signin_fixture.h"
#include "ui/button.h"
#include "ui/dialog_frame.h"
#include "ui/lazy_column.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/switch.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <ctime>

using namespace backup_test;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

namespace {

// Builds on the database fixture, so the page runs against a real database in a temporary folder
// with three units already in it. Each test builds a fresh one, and with it a new fake Drive
// server, window and provider scope.
struct PageFixture : Fixture {
    signin_test::Fixture signIn;
    FakeHttpServer drive;
    // The fake Drive's reply to every request unless a test replaces it. By default it returns an
    // empty `files` list, so Drive has no backups.
    std::function<FakeResponse(const FakeRequest&)> answer = [](const FakeRequest&) {
        return FakeResponse::json(200, {{"files", QJsonArray()}});
    };
    state::Scope scope;
    QWidget window;
    QPointer<BackupPage> page;

    // `googleConfigured` false: no OAuth client id or secret set, as on a
    // build whose secrets were not given.
    explicit PageFixture(bool googleConfigured = true) {
        // The handler calls `answer` on each request rather than a copy of it, so a test can swap
        // the reply after the server has started.
        drive.setHandler([this](const FakeRequest& r) { return answer(r); });
        drive.start();
        // A stored token lets the Drive login succeed without a browser. When unconfigured, no
        // token is stored and the sign-in provider is replaced below.
        if (googleConfigured) signIn.storeToken(signin_test::Fixture::sampleToken());
        signIn.overrideIn(scope);
        if (!googleConfigured) {
            // Builds the sign-in client from a config loaded with no values, so it has no OAuth
            // client id or secret. The browser callback goes to the sign-in fixture's fake, which
            // the test checks was never used.
            auto client = std::make_shared<GoogleDesktopClient>(
                SharedGoogleSignIn::defaultOptions(AppConfig::load({}, QString())), signIn.prefs, signIn.protector,
                [this](const QUrl& u) { return signIn.browser.open(u); });
            auto unconfigured = std::make_shared<SharedGoogleSignIn>(client);
            // Replaces the provider only when unconfigured, after `overrideIn` has set the
            // configured sign-in. The later override is the one the page sees.
            scope.overrideWith(googleSignInProvider, [unconfigured](state::Ref&) { return unconfigured; });
        }
        auto desktopFake = desktop.desktop();
        // The service uses the base fixture's default clock, which always returns the same fixed
        // time.
        auto backup = Fixture::service();
        scope.overrideWithValue(backupDesktopProvider, desktopFake);
        scope.overrideWithValue(backupServiceProvider, backup);
        const QUrl base(drive.baseUrl());
        // The Drive service is rebuilt from whatever sign-in the provider watches and is pointed
        // at the fake server's base URL, not at the real API.
        scope.overrideWith(googleDriveServiceProvider, [backup, base](state::Ref& ref) {
            return std::make_shared<GoogleDriveService>(ref.watch(googleSignInProvider), backup, base);
        });
        scope.attachTo(&window);
        window.resize(720, 900);
        // Both hosts must be installed on the window before the page opens, because `overlays()`
        // and `snacks()` look them up from the window.
        ui::OverlayHost::install(&window);
        ui::SnackBarHost::install(&window);
        window.show();
        // The constructor ends with a page already shown, so every test starts on the
        // not-connected backup page.
        open();
    }
    void open() {
        // `page` is a QPointer, so it is null after the first delete or after something else
        // destroys the page. This also lets `open()` be called again to get a page built from
        // scratch over the same scope.
        delete page;
        page = new BackupPage(scope, &window);
        page->resize(window.size());
        page->show();
        // QVERIFY in a void helper only returns from `open()` on failure. The test itself keeps
        // running.
        QVERIFY(QTest::qWaitForWindowExposed(&window, venkora::testing::kWaitMs));
    }

    template <class T = QWidget>
    T* find(const QString& name) const {
        // Searches the whole window by object name, so widgets inside overlays and sheets are
        // found as well as those on the page.
        return venkora::testing::find<T>(&window, name);
    }
    void click(const QString& name) { venkora::testing::click<QWidget>(&window, name); }
    QString text(const QString& name) const {
        auto* l = find<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // While a backup or restore runs the rows show spinners and the Drive button takes no click.
    bool busy() const { return !find<QPushButton>(QStringLiteral("driveButton"))->isEnabled(); }
    ui::SnackBarHost* snacks() const { return ui::SnackBarHost::of(&window); }
    // The next snack bar's text and kind; it is dismissed so the next one shows.
    std::pair<QString, ui::SnackKind> nextSnack() {
        // Returns a placeholder when no snack bar appears in time, so the QCOMPARE that follows
        // fails with a readable value.
        if (!venkora::testing::waitUntil([&] { return snacks()->isShowing(); }))
            return {QStringLiteral("<no message>"), {}};
        const auto out = std::make_pair(snacks()->currentText(), snacks()->currentKind());
        // Dismissing the current message lets any queued one show. Otherwise the next call would
        // read the same message again.
        snacks()->dismissCurrent();
        return out;
    }
    int overlays() const { return ui::OverlayHost::of(&window)->count(); }
    // Needs the stored token from the constructor. With it, clicking "Login" succeeds, shows a
    // success snack, and switches the card to its connected face.
    void connectDrive() {
        click(QStringLiteral("driveButton"));
        QCOMPARE(nextSnack(), std::make_pair(QStringLiteral("Login berhasil!"), ui::SnackKind::Success));
        WAIT_COMPARE(text(QStringLiteral("driveTitle")), QStringLiteral("Terhubung"));
    }
    void screenshot(const QString& name) {
        // Screenshots go under the build directory. Each name gets a "backup_" prefix.
        QDir().mkpath(QStringLiteral(VENKORA_BINARY_DIR "/screenshots"));
        window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/backup_%1.png").arg(name));
    }
};

}  // namespace

class TestBackupPage : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all the tests.
    void initTestCase() {
        ui::theme::install();
        // Fixes the local zone at UTC+7 so displayed times do not depend on the machine. For
        // example, a Drive time of 07:07:09Z shows as 14:07. `tzset()` makes the C runtime read
        // the new TZ.
        qputenv("TZ", "Asia/Jakarta");
        tzset();
    }

    // Without its sign-in secrets the Drive login cannot start: the button
    // says why instead of doing nothing.
    void loginWithoutSecretsSaysWhy() {
        // Built without client id or secret, so nothing can log in.
        PageFixture f(/*googleConfigured=*/false);
        QCOMPARE(f.find<QPushButton>(QStringLiteral("driveButton"))->text(), QStringLiteral("Login"));
        // What to set, and where, goes to standard error; the user reads plain Indonesian.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("VENKORA_GOOGLE_CLIENT_SECRET")));
        // The expected warning must be registered before the click that logs it, or the test fails
        // on an unexpected message.
        f.click(QStringLiteral("driveButton"));
        WAIT_VERIFY(f.snacks()->isShowing());
        const QString text = f.snacks()->currentText();
        QVERIFY2(text.startsWith(QStringLiteral("Login gagal: Exception: Login Google belum dikonfigurasi")),
                 qPrintable(text));
        // The snack must not leak setup details. Environment variable names and the word "secrets"
        // appear only in the warning.
        QVERIFY2(!text.contains(QStringLiteral("VENKORA_")) && !text.contains(QStringLiteral("secrets")),
                 qPrintable(text));
        QCOMPARE(f.snacks()->currentKind(), ui::SnackKind::Error);
        f.screenshot(QStringLiteral("login_not_configured"));
        f.snacks()->dismissCurrent();
        QCOMPARE(f.text(QStringLiteral("driveTitle")), QStringLiteral("Belum Terhubung"));
        QVERIFY(!f.busy());
        // The login stopped before any browser was opened.
        QVERIFY(f.signIn.browser.opened.isEmpty());
    }

    void signInShowsTheDriveSectionAndEmptyListMessage() {
        PageFixture f;
        QCOMPARE(f.text(QStringLiteral("driveTitle")), QStringLiteral("Belum Terhubung"));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("driveButton"))->text(), QStringLiteral("Login"));
        // The Drive restore row and the auto-backup switch exist only once Drive is connected.
        QVERIFY(!f.find(QStringLiteral("restoreFromDriveRow")));
        QVERIFY(!f.find(QStringLiteral("autoBackupSwitch")));
        f.screenshot(QStringLiteral("not_connected"));

        f.connectDrive();
        QCOMPARE(f.find<QPushButton>(QStringLiteral("driveButton"))->text(), QStringLiteral("Keluar"));
        QVERIFY(f.find(QStringLiteral("autoBackupSwitch")));
        f.screenshot(QStringLiteral("connected"));

        // With the default empty listing, the restore row shows a message and opens no sheet.
        f.click(QStringLiteral("restoreFromDriveRow"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Tidak ada backup di Drive"));
        QCOMPARE(f.overlays(), 0);
        QVERIFY(!f.busy());
        // Exactly one Drive request was made, which is the listing; connecting itself sends
        // nothing to the fake server.
        QCOMPARE(f.drive.requests.size(), 1);
    }

    void dismissedConfirmationStartsNothing() {
        PageFixture f;
        f.desktop.openAnswer = f.otherDatabase(QStringLiteral("good.db"), 5);
        // Tries three ways to dismiss the confirmation: its cancel button, the Escape key, and a
        // tap on the scrim behind it. Each must close the overlay without starting a restore.
        for (const QString& how : {QStringLiteral("Batal"), QStringLiteral("Escape"), QStringLiteral("scrim")}) {
            f.click(QStringLiteral("restoreFromLocalRow"));
            WAIT_COMPARE(f.overlays(), 1);
            auto* dialog = f.find<ui::DialogFrame>(QStringLiteral("localRestoreConfirmation"));
            QVERIFY(dialog);
            QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Restore Database?"));
            if (how == QLatin1String("Batal")) {
                f.screenshot(QStringLiteral("local_confirmation"));
                for (auto* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == how) QTest::mouseClick(b, Qt::LeftButton);
            } else if (how == QLatin1String("Escape")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                ui::OverlayHost::of(&f.window)->tapScrim();
            }
            WAIT_COMPARE(f.overlays(), 0);
            QVERIFY(!f.busy());
        }
        // The confirmation comes before the file choice. After all three dismissals, `openFile`
        // was never called, so its filter was never recorded.
        QVERIFY(f.desktop.openFilter.isEmpty());  // the file choice never opened
        // Still the three units the base fixture inserted, so the live database was not touched.
        QCOMPARE(f.unitCount(), 3);
    }

    void localBackupMessages() {
        PageFixture f;
        // A null save answer acts as a cancelled save dialog. The service turns it into an
        // exception, and the page shows that exception's text after its prefix.
        f.desktop.saveAnswer = std::nullopt;
        f.click(QStringLiteral("backupToLocalRow"));
        QCOMPARE(f.nextSnack(),
                 std::make_pair(QStringLiteral("Backup gagal: Exception: Backup dibatalkan"), ui::SnackKind::Error));
        QVERIFY(!f.busy());

        f.desktop.saveAnswer = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.click(QStringLiteral("backupToLocalRow"));
        QCOMPARE(f.nextSnack(), std::make_pair(QStringLiteral("Backup berhasil disimpan!"), ui::SnackKind::Success));
        // Compared by content read through SQLite, not by bytes, because a backup is copied
        // through SQLite.
        QCOMPARE(contentOf(f.dir.filePath(QStringLiteral("out/copy.db"))), contentOf(f.livePath));
    }

    // A database holding a value a restore refuses: both backups are made, neither is called
    // good; a dialog names what a restore would refuse and how to mend it.
    void unrestorableBackupIsNotCalledGood() {
        PageFixture f;
        // Written straight to the file beside the app's own connection. A price of 1.25e16 is
        // above the limit of 10^15 that the notice quotes, so a restore would refuse this row.
        QVERIFY(
            RawDb(f.livePath)
                .exec(QStringLiteral("INSERT INTO categories (name) VALUES ('Material'); INSERT INTO materials "
                                     "(name, price, unit_id, category_id) VALUES ('Uji Titik Lebih', 1.25e16, 1, 1)")));
        auto noticeText = [&f]() -> QString {
            auto* notice = f.find<ui::DialogFrame>(QStringLiteral("unrestorableBackupNotice"));
            if (!notice) return QStringLiteral("<none>");
            for (auto* l : notice->findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("Backup disimpan"))) return l->text();
            return QStringLiteral("<no text>");
        };
        const QString expected = QString::fromUtf8(
            "Backup disimpan, tetapi belum dapat dipulihkan: tabel materials, baris id 1 (\"Uji Titik Lebih\"), "
            "kolom price berisi nilai yang ditolak saat restore (angka lebih dari 1.000.000.000.000.000, teks lebih "
            "dari 32.767 karakter, atau nilai yang bukan angka). Ubah atau hapus material itu di Menu → Material, lalu "
            "buat backup lagi.");

        f.desktop.saveAnswer = f.dir.filePath(QStringLiteral("out/copy.db"));
        f.click(QStringLiteral("backupToLocalRow"));
        // The local backup is still written, but a notice dialog takes the place of the success
        // snack.
        WAIT_COMPARE(noticeText(), expected);
        QCOMPARE(f.find<ui::DialogFrame>(QStringLiteral("unrestorableBackupNotice"))->titleLabel()->text(),
                 QStringLiteral("Backup Belum Dapat Dipulihkan"));
        QVERIFY(!f.snacks()->isShowing());
        QCOMPARE(contentOf(f.dir.filePath(QStringLiteral("out/copy.db"))), contentOf(f.livePath));
        f.screenshot(QStringLiteral("unrestorable_notice"));
        // Return goes to whichever widget has focus in the notice, which closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        WAIT_COMPARE(f.overlays(), 0);
        WAIT_VERIFY(!f.busy());

        f.connectDrive();
        // Every Drive request now succeeds with an id. The Drive backup gets the same notice even
        // though its single upload went through.
        f.answer = [](const FakeRequest&) { return FakeResponse::json(200, {{"id", "new-id"}}); };
        f.click(QStringLiteral("backupToDriveRow"));
        WAIT_COMPARE(noticeText(), expected);
        QVERIFY(!f.snacks()->isShowing());
        QCOMPARE(f.drive.requestsTo(QStringLiteral("/upload/drive/v3/files")).size(), 1);
    }

    void localRestoreRestartsAfterTwoSeconds() {
        PageFixture f;
        const QString good = f.otherDatabase(QStringLiteral("good.db"), 7);
        f.desktop.openAnswer = good;
        f.click(QStringLiteral("restoreFromLocalRow"));
        WAIT_COMPARE(f.overlays(), 1);
        // Started before confirming, so the elapsed time covers the whole restore plus the restart
        // delay.
        QElapsedTimer clock;
        clock.start();
        f.click(QStringLiteral("localRestoreConfirmationRestore"));
        QCOMPARE(f.nextSnack(),
                 std::make_pair(QStringLiteral("Restore berhasil! Restarting app..."), ui::SnackKind::Success));
        // The restored live file is byte-for-byte equal to the chosen file, unlike a backup, which
        // is equal only in content.
        QCOMPARE(sha256(f.livePath), sha256(good));
        QVERIFY(f.busy());
        QVERIFY(f.find(QStringLiteral("rowSpinner")));
        QVERIFY(!f.find<QPushButton>(QStringLiteral("driveButton"))->isEnabled());
        f.screenshot(QStringLiteral("restoring"));
        // The success snack shows before the relaunch. The relaunch comes only after the page's
        // restart delay.
        QCOMPARE(f.desktop.relaunches, 0);
        WAIT_COMPARE(f.desktop.relaunches, 1);
        QVERIFY2(clock.elapsed() >= BackupPage::kRestartDelayMs, qPrintable(QString::number(clock.elapsed())));
        // The fake relaunch only counts calls and never exits, so the page stays busy afterwards.
        QVERIFY(f.busy());
    }

    // The restore must fail because the download is cut off, and it must leave the live database,
    // its connection and its units as they were.
    void driveRestoreFromTheSheet() {
        PageFixture f;
        const QByteArray good = readFile(f.otherDatabase(QStringLiteral("drive.db"), 9));
        bool cut = true;
        // The listing path returns two backups with the older first. Every other path is the
        // download, which returns the other database's bytes.
        f.answer = [good, &cut](const FakeRequest& r) {
            if (r.path() == QLatin1String("/drive/v3/files"))
                return FakeResponse::json(200,
                                          {{"files", QJsonArray{QJsonObject{{"id", "older"},
                                                                            {"name", "a.db"},
                                                                            {"createdTime", "2025-03-01T01:00:00.000Z"},
                                                                            {"size", "2048"}},
                                                                QJsonObject{{"id", "newer"},
                                                                            {"name", "b.db"},
                                                                            {"createdTime", "2025-03-05T07:07:09.000Z"},
                                                                            {"size", "1048576"}}}}});
            FakeResponse body{200, good, "application/octet-stream"};
            // `cutAfter` set to a third of the file makes the download stop partway, so a restore
            // receives an incomplete file.
            if (cut) body.cutAfter = int(good.size() / 3);
            return body;
        };
        f.connectDrive();
        const QString liveSha = sha256(f.livePath);

        f.click(QStringLiteral("restoreFromDriveRow"));
        WAIT_COMPARE(f.overlays(), 1);
        QCOMPARE(f.text(QStringLiteral("driveBackupSheetTitle")), QStringLiteral("Pilih Backup untuk Restore"));
        // The sheet's rows get their widgets as it is laid out.
        WAIT_COMPARE(f.window.findChildren<ui::ListRow*>(QStringLiteral("driveBackupRow")).size(), 2);
        auto rows = f.window.findChildren<ui::ListRow*>(QStringLiteral("driveBackupRow"));
        QCOMPARE(rows.size(), 2);
        // The newer backup is listed first, even though the fake sent it second. Its time of
        // 07:07:09Z is shown in UTC+7 as 14:07, without seconds.
        QCOMPARE(rows[0]->headline(), QStringLiteral("05 Mar 2025, 14:07"));
        // 1048576 bytes shows as "1.0 MB", and 2048 bytes as "2.0 KB" in the next row.
        QCOMPARE(rows[0]->supportingText(), QStringLiteral("1.0 MB"));
        QCOMPARE(rows[1]->supportingText(), QStringLiteral("2.0 KB"));
        f.screenshot(QStringLiteral("drive_sheet"));
        // Picks the newer backup. The confirmation below must name its date and time.
        QTest::mouseClick(rows[0], Qt::LeftButton);

        WAIT_VERIFY(f.find<ui::DialogFrame>(QStringLiteral("driveRestoreConfirmation")));
        auto* dialog = f.find<ui::DialogFrame>(QStringLiteral("driveRestoreConfirmation"));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Restore dari Drive?"));
        bool mentionsDate = false;
        for (auto* l : dialog->findChildren<QLabel*>())
            mentionsDate |= l->text().startsWith(QStringLiteral("Restore backup dari 05 Mar 2025, 14:07?"));
        QVERIFY(mentionsDate);
        f.screenshot(QStringLiteral("drive_confirmation"));
        f.click(QStringLiteral("driveRestoreConfirmationRestore"));
        const auto failure = f.nextSnack();
        QVERIFY2(failure.first.startsWith(QStringLiteral("Restore gagal: ")), qPrintable(failure.first));
        QCOMPARE(failure.second, ui::SnackKind::Error);
        // The failed restore left the live file's bytes and its connection unchanged.
        QCOMPARE(sha256(f.livePath), liveSha);
        QVERIFY(!f.busy());
        QCOMPARE(f.unitCount(), 3);
        // The chosen backup was downloaded exactly once, by its id.
        QVERIFY(f.drive.requestsTo(QStringLiteral("/drive/v3/files/newer")).size() == 1);
        QCOMPARE(f.desktop.relaunches, 0);
    }

    // A Drive of 20,000 backups: the sheet shows the first page at once with a widget only for
    // the rows near its view, reads the next page when it is scrolled to its end, and shows a
    // page that fails to arrive as a message while keeping what it has.
    void driveSheetReadsPagesAsItIsScrolled() {
        PageFixture f;
        constexpr int kBackups = 20000;
        const QDateTime newest(QDate(2025, 3, 5), QTime(7, 7), Qt::UTC);
        bool failNext = false;
        f.answer = [&](const FakeRequest& r) {
            // Once `failNext` is set, every request gets an HTTP 500 with an error message.
            if (failNext) return FakeResponse::json(500, {{"error", QJsonObject{{"message", "Backend Error"}}}});
            // The fake treats `pageToken` as the index of the first backup in the page. An absent
            // token reads as 0.
            const int size = r.query().queryItemValue("pageSize").toInt();
            const int from = r.query().queryItemValue("pageToken").toInt();
            QJsonArray files;
            // Backup i is i hours older than the newest and `1024 * i` bytes in size. The `min`
            // stops the last page at 20,000.
            for (int i = from; i < std::min(kBackups, from + size); ++i)
                files.append(QJsonObject{{"id", QString("b%1").arg(i)},
                                         {"name", "x.db"},
                                         {"createdTime", newest.addSecs(-3600 * i).toString(Qt::ISODateWithMs)},
                                         {"size", QString::number(1024 * i)}});
            QJsonObject page{{"files", files}};
            // Gives the next page a token only while backups remain after this one. For example,
            // from 0 with size 100 it gives "100", and the last page gives none.
            if (from + size < kBackups) page.insert("nextPageToken", QString::number(from + size));
            return FakeResponse::json(200, page);
        };
        f.connectDrive();
        const qsizetype before = f.drive.requests.size();
        f.click(QStringLiteral("restoreFromDriveRow"));
        WAIT_COMPARE(f.overlays(), 1);
        auto* list = f.find<ui::LazyColumn>(QStringLiteral("driveBackupList"));
        QVERIFY(list);
        // The sheet opens with the first page of 100 rows, read with a single request.
        QCOMPARE(list->count(), 100);
        QCOMPARE(f.drive.requests.size(), before + 1);
        auto rows = [&] {
            QList<ui::ListRow*> out;
            for (QWidget* w : list->madeWidgets()) out << static_cast<ui::ListRow*>(w);
            return out;
        };
        WAIT_VERIFY(rows().size() >= 5 && rows()[0]->isVisible());
        // Fewer than 40 of the 100 rows have widgets, because the list makes widgets only near its
        // view.
        QVERIFY2(rows().size() < 40, qPrintable(QString::number(rows().size())));
        QCOMPARE(rows()[0]->headline(), QStringLiteral("05 Mar 2025, 14:07"));
        // Row 0 is 0 bytes, shown as "0 B". Row 1, an hour older at 1024 bytes, shows 13:07 and
        // "1.0 KB".
        QCOMPARE(rows()[0]->supportingText(), QStringLiteral("0 B"));
        QCOMPARE(rows()[1]->headline(), QStringLiteral("05 Mar 2025, 13:07"));
        QCOMPARE(rows()[1]->supportingText(), QStringLiteral("1.0 KB"));

        // Down to the end of what the sheet holds, once its scroll bar has taken in the last rows.
        QScrollBar* bar = f.find<QScrollArea>(QStringLiteral("overlayScroll"))->verticalScrollBar();
        int shownEnd = 0;
        // Waits until the scroll bar's maximum has grown past the end it last scrolled to.
        // Otherwise it would scroll to an old end that loads nothing new.
        auto toEnd = [&] {
            WAIT_VERIFY(bar->maximum() > shownEnd);
            shownEnd = bar->maximum();
            bar->setValue(bar->maximum());
        };
        toEnd();
        // Reaching the end read the second page, asked for from index 100, so the list now holds
        // 200 rows.
        WAIT_COMPARE(list->count(), 200);
        QCOMPARE(f.drive.requests.size(), before + 2);
        QCOMPARE(f.drive.requests.last().query().queryItemValue("pageToken"), QStringLiteral("100"));
        // Still fewer than 60 widgets for 200 rows.
        QVERIFY(rows().size() < 60);
        // The rows go on newest first across the pages.
        auto* row150 = static_cast<ui::ListRow*>(list->widget(150));
        // Row 150 is 150 hours older than the newest. Its expected text is formatted in local time
        // with an English month name, as the sheet shows it.
        QCOMPARE(row150->headline(),
                 QLocale(QLocale::English, QLocale::UnitedStates)
                     .toString(newest.addSecs(-3600 * 150).toLocalTime(), QStringLiteral("dd MMM yyyy, HH:mm")));

        // The next page now fails. The sheet must show a message and keep its 200 rows and stay
        // open.
        failNext = true;
        toEnd();
        const auto failure = f.nextSnack();
        QVERIFY2(failure.first.startsWith(QStringLiteral("Gagal memuat backup: ")), qPrintable(failure.first));
        QCOMPARE(list->count(), 200);
        QCOMPARE(f.overlays(), 1);
        QVERIFY(!f.busy());
        f.screenshot(QStringLiteral("drive_sheet_paged"));
    }

    void driveUploadMessages() {
        PageFixture f;
        int status = 200;
        // Every request gets the same error body, with only the status changing. At 200 the upload
        // counts as a success; at 500 the body's message appears in the snack.
        f.answer = [&status](const FakeRequest&) {
            return FakeResponse::json(status, {{"error", QJsonObject{{"code", status}, {"message", "Backend Error"}}}});
        };
        f.connectDrive();
        f.click(QStringLiteral("backupToDriveRow"));
        QCOMPARE(f.nextSnack(),
                 std::make_pair(QStringLiteral("Backup berhasil diupload ke Drive!"), ui::SnackKind::Success));
        status = 500;
        f.click(QStringLiteral("backupToDriveRow"));
        QCOMPARE(f.nextSnack(),
                 std::make_pair(QStringLiteral("Upload gagal: Google Drive API error (HTTP 500): Backend Error"),
                                ui::SnackKind::Error));
        QVERIFY(!f.busy());
        // Both uploads reached the fake Drive, the failed one included.
        QCOMPARE(f.drive.requestsTo(QStringLiteral("/upload/drive/v3/files")).size(), 2);
    }

    // The switch only changes its state and shows a message. No Drive request is ever made for it.
    void autoBackupSwitchOnlyTalks() {
        PageFixture f;
        f.connectDrive();
        f.click(QStringLiteral("autoBackupSwitch"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Backup otomatis diaktifkan"));
        QVERIFY(f.find<ui::Switch>(QStringLiteral("autoBackupSwitch"))->isChecked());
        f.click(QStringLiteral("autoBackupSwitch"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Backup otomatis dinonaktifkan"));
        f.click(QStringLiteral("autoBackupSwitch"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Backup otomatis diaktifkan"));
        // A new page starts with it off; the Drive card keeps its state.
        f.open();
        QVERIFY(!f.find<ui::Switch>(QStringLiteral("autoBackupSwitch"))->isChecked());
        QVERIFY(!f.find<ui::Switch>(QStringLiteral("autoBackupSwitch"))->isChecked());
        QCOMPARE(f.text(QStringLiteral("driveTitle")), QStringLiteral("Terhubung"));
        // No request reached the fake Drive at any point, neither for connecting nor for the
        // switch.
        QVERIFY(f.drive.requests.isEmpty());
    }

    // "Login" and "Keluar" from the keyboard: the button is disabled while
    // they run, and the focus is back on it once the card shows the other
    // face, not on the control after it or beyond the page.
    void focusStaysOnTheDriveButton() {
        PageFixture f;
        // Keyboard focus can be checked only once the window is active.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* button = f.find<QPushButton>(QStringLiteral("driveButton"));
        button->setFocus(Qt::TabFocusReason);
        for (const QString& face : {QStringLiteral("Terhubung"), QStringLiteral("Belum Terhubung")}) {
            // Space presses the focused button: the first pass logs in, and the second signs out.
            QTest::keyClick(button, Qt::Key_Space);
            // Dismisses the result message without checking it, so the next pass sees its own
            // message.
            f.nextSnack();
            WAIT_COMPARE(f.text(QStringLiteral("driveTitle")), face);
            WAIT_COMPARE(QApplication::focusWidget(), button);
        }
    }

    void signOutSignsTheApplicationOut() {
        PageFixture f;
        f.connectDrive();
        f.click(QStringLiteral("driveButton"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Global Logout berhasil! Keluar dari aplikasi..."));
        WAIT_COMPARE(f.text(QStringLiteral("driveTitle")), QStringLiteral("Belum Terhubung"));
        // Signing out removes the stored token from the preferences, not only from the page.
        QVERIFY(!f.signIn.prefs->getString(QStringLiteral("token")).has_value());
        // A new page reads the signed-out state, so it shows the card's Login face.
        f.open();
        QCOMPARE(f.text(QStringLiteral("driveTitle")), QStringLiteral("Belum Terhubung"));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("driveButton"))->text(), QStringLiteral("Login"));
    }

    // Reached through a router: "Keluar" lands on the login page, which takes
    // the backup page's place (back does not return to it).
    void signOutLandsOnTheLoginPage() {
        PageFixture f;
        // Removes the fixture's page so that only the router's page exists.
        delete f.page;
        router::RouterConfig c;
        c.initialLocation = QStringLiteral("/home");
        c.routes = {
            router::Route{QStringLiteral("/home"), [](const router::RouteState&) { return new QLabel("home"); }},
            router::Route{QStringLiteral("/backup"),
                          [&f](const router::RouteState&) { return (f.page = new BackupPage(f.scope)).data(); }},
            router::Route{QStringLiteral("/google-login"),
                          [](const router::RouteState&) { return new QLabel("login"); }},
        };
        router::Router r(std::move(c));
        r.attachTo(&f.window);
        // Puts the router's view in the window, so lookups by name that start at the window reach
        // it.
        r.view()->setParent(&f.window);
        r.view()->resize(f.window.size());
        r.view()->show();
        r.start();
        WAIT_COMPARE(r.location(), QStringLiteral("/home"));
        auto pushed = r.push(QStringLiteral("/backup"));
        WAIT_VERIFY(f.page && f.page->isVisible());
        f.connectDrive();
        f.click(QStringLiteral("driveButton"));
        QCOMPARE(f.nextSnack().first, QStringLiteral("Global Logout berhasil! Keluar dari aplikasi..."));
        WAIT_COMPARE(r.location(), QStringLiteral("/google-login"));
        // Home, then the login page, which replaced the backup page, makes a depth of 2.
        QCOMPARE(r.rootNavigator()->depth(), 2);  // home, then the login page in the backup page's place
        // Disposes the router while the window and scope it uses still exist.
        r.dispose();
    }
};

// Creates the application object and runs every private slot of the test class.
QTEST_MAIN(TestBackupPage)
#include "test_backup_page.moc"
