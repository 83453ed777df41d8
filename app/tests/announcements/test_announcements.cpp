// The popup announcement (fetch, once-a-day rule, dialog) and the experts
// directory (list, states, chat links), against a fake web host on 127.0.0.1.
#include "core/providers/preferences_provider.h"
#include "core/services/announcement_service.h"
#include "core/widgets/announcement_dialog.h"
#include "features/experts/expert_list.h"
#include "features/experts/presentation/expert_list_page.h"
#include "net/tests/fake_http_server.h"
#include "os/plugin_services.h"
#include "state/scope.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/overlay_host.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;
using net::testing::FakeHttpServer;
using net::testing::FakeRequest;
using net::testing::FakeResponse;

namespace {

// Records every address it is asked to open and answers with `accept`, so tests can check what a
// dialog or page tried to open without starting any real application.
class FakeLauncher : public os::UrlLauncher {
public:
    // Set to false to make each open report failure, which drives the error paths of the dialog,
    // the chat links and the experts page.
    bool accept = true;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return accept;
    }
};

// A scope over a temporary preference file and the fake web host, attached to
// a window that stands for the menu page.
struct Fixture {
    // Declared before `store` because members are built in declaration order and the store's path
    // comes from this directory.
    QTemporaryDir dir;
    std::shared_ptr<prefs::Preferences> store =
        std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    FakeHttpServer server;
    // The clock the host reports; tests move it between checks to cross midnight without waiting.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30, 123));
    QByteArray announcement;
    // Served together with `announcement` for the popup path, so a test can pair any body with a
    // non-200 status.
    int announcementStatus = 200;
    state::Scope scope;
    QWidget window;

    Fixture() {
        // Only the popup path gets the configurable answer; every other path gets 404 with an
        // empty object.
        server.setHandler([this](const FakeRequest& r) {
            if (r.path() == QStringLiteral("/notifikasi/popupmenu.json"))
                return FakeResponse{announcementStatus, announcement, "application/json"};
            return FakeResponse{404, "{}", "application/json"};
        });
        server.start();
        auto host = std::make_shared<WebHost>();
        host->baseUrl = server.baseUrl();
        // Bounds how long a request may take, which is what lets a stalled request in the experts
        // test end at all.
        host->timeout = std::chrono::milliseconds(1500);
        // Captures `this`, so each later read of the host clock sees the current value of `now`
        // rather than a copy taken here.
        host->now = [this] { return now; };
        // Both overrides must be in place before the scope is attached, so that code given only
        // the window reads the fake host and the temporary store.
        scope.overrideWithValue(webHostProvider, host);
        scope.overrideWithValue(preferencesProvider, store);
        scope.attachTo(&window);
        window.resize(480, 800);
        window.show();
    }

    // Runs the menu page's check; true when it opened the dialog.
    bool check() {
        // Closing whatever is open and flushing posted events first means the count below reflects
        // only what this check opened, not a dialog left from an earlier call.
        ui::OverlayHost* host = ui::OverlayHost::of(&window);
        host->closeAll();
        QCoreApplication::sendPostedEvents();
        net::testing::waitFor(checkAnnouncement(QPointer<QWidget>(&window)));
        // True only if exactly one overlay is open and it is an announcement dialog.
        return host->count() == 1 && qobject_cast<AnnouncementDialog*>(host->topContent());
    }
    AnnouncementDialog* dialog() {
        return qobject_cast<AnnouncementDialog*>(ui::OverlayHost::of(&window)->topContent());
    }
    std::optional<QString> stored(const QString& id) {
        // Each announcement id has its own key, so showing one id does not block another on the
        // same day.
        return store->getString(QStringLiteral("last_shown_announcement_") + id);
    }
};

// Turns JSON written as text into the UTF-8 bytes the server and parsers take.
QByteArray doc(const QString& json) { return json.toUtf8(); }

}  // namespace

class TestAnnouncements : public QObject {
    Q_OBJECT
private slots:
    void shownOncePerCalendarDay();
    void documentsThatShowNothing_data();
    void documentsThatShowNothing();
    void dialogFaces();
    void unsafeAddressesAreNeverUsed();
    void expertListReading_data();
    void expertListReading();
    void chatLinks_data();
    void chatLinks();
    void expertPageStates();
    // Flushes events posted during a test before the next test starts.
    void cleanup() { QCoreApplication::sendPostedEvents(); }
};

void TestAnnouncements::shownOncePerCalendarDay() {
    Fixture f;
    f.announcement = doc(R"({"id":"a1","title":"Promo","message":"Diskon","isActive":true})");
    QVERIFY(f.check());
    // The stored value is the local date-time with milliseconds, taken from the fixture clock
    // rather than the system clock.
    QCOMPARE(f.stored("a1"), std::optional<QString>(QStringLiteral("2025-03-01T08:15:30.123")));

    f.now = QDateTime(QDate(2025, 3, 1), QTime(23, 59));
    // Later on the same day the dialog stays closed.
    QVERIFY(!f.check());
    f.now = QDateTime(QDate(2025, 3, 2), QTime(0, 1));
    // Just after midnight it shows again, under sixteen hours after the first showing, so the rule
    // compares calendar days, not elapsed time.
    QVERIFY(f.check());
    QCOMPARE(f.stored("a1"), std::optional<QString>(QStringLiteral("2025-03-02T00:01:00.000")));

    // Another id on a day the first was shown; a stored value with microseconds.
    f.announcement = doc(R"({"id":"b2","title":"Baru","message":"Info","isActive":true})");
    // A new id shows at once although another id was shown earlier that day.
    QVERIFY(f.check());
    QVERIFY(
        f.store->setString(QStringLiteral("last_shown_announcement_b2"), QStringLiteral("2025-03-02T07:00:00.123456")));
    // A stored value with six fractional digits is still read as the current day, so no dialog
    // opens.
    QVERIFY(!f.check());
    // A stored value that is no date-time ends the check without a dialog.
    QVERIFY(f.store->setString(QStringLiteral("last_shown_announcement_b2"), QStringLiteral("kemarin")));
    QVERIFY(!f.check());
}

void TestAnnouncements::documentsThatShowNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Each row is a response the check must ignore: isActive must be a JSON true, id and title
    // must be strings, the top level must be an object, and only a 200 status counts.
    QTest::newRow("inactive") << 200 << doc(R"({"id":"a","title":"t","message":"m","isActive":false})");
    QTest::newRow("isActive absent") << 200 << doc(R"({"id":"a","title":"t","message":"m"})");
    QTest::newRow("isActive null") << 200 << doc(R"({"id":"a","title":"t","message":"m","isActive":null})");
    QTest::newRow("isActive a string") << 200 << doc(R"({"id":"a","title":"t","message":"m","isActive":"true"})");
    QTest::newRow("id a number") << 200 << doc(R"({"id":1,"title":"t","message":"m","isActive":true})");
    QTest::newRow("title missing") << 200 << doc(R"({"id":"a","message":"m","isActive":true})");
    QTest::newRow("not an object") << 200 << doc(R"([{"id":"a","title":"t","message":"m","isActive":true}])");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    QTest::newRow("empty body") << 200 << QByteArray();
    QTest::newRow("404") << 404 << doc(R"({"id":"a","title":"t","message":"m","isActive":true})");
    // About three million characters in the message; the test expects a body this large to show
    // nothing.
    QTest::newRow("3 MiB") << 200
                           << (doc(R"({"id":"a","title":"t","message":")") + QByteArray(3 * 1024 * 1024, 'x') +
                               doc(R"(","isActive":true})"));
}

void TestAnnouncements::documentsThatShowNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Fixture f;
    f.announcementStatus = status;
    f.announcement = body;
    QVERIFY(!f.check());
    // Nothing was shown, so nothing may be recorded under the id either.
    QCOMPARE(f.stored("a"), std::nullopt);
}

void TestAnnouncements::dialogFaces() {
    Announcement plain;
    plain.id = QStringLiteral("x");
    plain.title = QStringLiteral("Judul <b>tebal</b>");
    plain.message = QStringLiteral("Pesan");
    plain.imageUrl = QString();
    plain.isActive = true;
    AnnouncementDialog d(plain);
    // With no image address the avatar falls back to the bell icon and loads no image.
    QCOMPARE(d.findChild<ui::Avatar*>(QStringLiteral("announcementImage"))->iconName(), QStringLiteral("bell"));
    QVERIFY(!d.findChild<ui::Avatar*>(QStringLiteral("announcementImage"))->hasImage());
    // When no button label is set, the main button uses its default label.
    QCOMPARE(d.findChild<ui::Button*>(QStringLiteral("announcementMainButton"))->text(), QStringLiteral("Lihat"));
    auto* title = d.findChild<QLabel*>(QStringLiteral("announcementTitle"));
    // Plain text format means the markup in the title is shown as typed, not rendered.
    QCOMPARE(title->textFormat(), Qt::PlainText);

    // The main button opens its address, then closes the dialog.
    Fixture f;
    Announcement linked = plain;
    linked.buttonLabel = QStringLiteral("Buka Promo");
    linked.buttonUrl = QStringLiteral("https://example.com/promo");
    auto* dialog = new AnnouncementDialog(linked);
    FakeLauncher launcher;
    dialog->setUrlLauncher(&launcher);
    ui::OverlayHost* host = ui::OverlayHost::of(&f.window);
    auto shown = host->showDialog(dialog);
    QCOMPARE(dialog->findChild<ui::Button*>(QStringLiteral("announcementMainButton"))->text(),
             QStringLiteral("Buka Promo"));
    QTest::mouseClick(dialog->findChild<ui::Button*>(QStringLiteral("announcementMainButton")), Qt::LeftButton);
    // Exactly one address was opened, the one from buttonUrl.
    QCOMPARE(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/promo"))});
    // Polled, because the test does not assume the dialog closes within the click itself.
    WAIT_COMPARE(host->count(), 0);

    // Without an address the button only closes.
    auto* closing = new AnnouncementDialog(plain);
    closing->setUrlLauncher(&launcher);
    auto shown2 = host->showDialog(closing);
    QTest::mouseClick(closing->findChild<ui::Button*>(QStringLiteral("announcementMainButton")), Qt::LeftButton);
    WAIT_COMPARE(host->count(), 0);
    // The count stays at one from the earlier click, so the button without an address opened
    // nothing.
    QCOMPARE(launcher.opened.size(), 1);
}

void TestAnnouncements::unsafeAddressesAreNeverUsed() {
    Fixture f;
    Announcement a;
    a.id = QStringLiteral("x");
    a.title = QStringLiteral("t");
    a.message = QStringLiteral("m");
    // A javascript address for the button and a file address for the image, neither of which may
    // reach the launcher or the avatar.
    a.buttonUrl = QStringLiteral("javascript:alert(1)");
    a.imageUrl = QStringLiteral("file:///etc/passwd");
    auto* dialog = new AnnouncementDialog(a);
    FakeLauncher launcher;
    dialog->setUrlLauncher(&launcher);
    ui::OverlayHost* host = ui::OverlayHost::of(&f.window);
    auto shown = host->showDialog(dialog);
    // The file image address is refused, so the bell icon shows as if there were no image.
    QCOMPARE(dialog->findChild<ui::Avatar*>(QStringLiteral("announcementImage"))->iconName(), QStringLiteral("bell"));
    QTest::mouseClick(dialog->findChild<ui::Button*>(QStringLiteral("announcementMainButton")), Qt::LeftButton);
    WAIT_COMPARE(host->count(), 0);
    // The click still closes the dialog but never hands the javascript address to the launcher.
    QVERIFY(launcher.opened.isEmpty());

    // https passes; http passes only with allowHttp; the file and whatsapp schemes fail even when
    // http is allowed.
    QVERIFY(isSafeWebUrl(QUrl(QStringLiteral("https://example.com/a.png"))));
    QVERIFY(!isSafeWebUrl(QUrl(QStringLiteral("http://example.com/a.png"))));
    QVERIFY(isSafeWebUrl(QUrl(QStringLiteral("http://example.com/a")), /*allowHttp=*/true));
    QVERIFY(!isSafeWebUrl(QUrl(QStringLiteral("file:///tmp/a.png")), true));
    QVERIFY(!isSafeWebUrl(QUrl(QStringLiteral("whatsapp://send")), true));
}

void TestAnnouncements::expertListReading_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");  // empty with `error` set: the list fails
    QTest::addColumn<bool>("error");
    // The second element lacks most fields and has an unknown one; it still parses, and order
    // follows the array.
    QTest::newRow("two in order") << doc(R"([{"id":"1","nama":"Ir. Budi","lokasi":"Bandung","whatsapp":"0812",
        "keahlian":"Struktur","deskripsi":"d","foto_url":""},{"id":"2","nama":"Sari","extra":5}])")
                                  << QStringList{QStringLiteral("Ir. Budi"), QStringLiteral("Sari")} << false;
    QTest::newRow("empty") << doc("[]") << QStringList{} << false;
    // A null name gives a null string rather than a failure, while a numeric id in the next row
    // fails the whole list.
    QTest::newRow("name absent") << doc(R"([{"id":"1","nama":null}])") << QStringList{QString()} << false;
    QTest::newRow("number as text") << doc(R"([{"id":1,"nama":"x"}])") << QStringList{} << true;
    QTest::newRow("element not an object") << doc(R"(["x"])") << QStringList{} << true;
    QTest::newRow("object at the top") << doc(R"({"nama":"x"})") << QStringList{} << true;
    QTest::newRow("not JSON") << doc("nope") << QStringList{} << true;
}

void TestAnnouncements::expertListReading() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QFETCH(bool, error);
    QStringList got;
    bool failed = false;
    // The parser reports a bad document by throwing, so the test turns any std::exception into
    // `failed`.
    try {
        for (const Expert& e : parseExpertList(body)) got << e.nama;
    } catch (const std::exception&) {
        failed = true;
    }
    QCOMPARE(failed, error);
    // Names are compared only when success was expected, since `got` is partial after a throw.
    if (!error) QCOMPARE(got, names);
}

void TestAnnouncements::chatLinks_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("link");
    // The greeting is added to every link, with spaces encoded as %20 in the fully encoded form.
    const QString q = QStringLiteral("?text=Halo%20Venkora,%20saya%20ingin%20berkonsultasi.");
    // Everything but the digits is dropped: "+62 (812) 345-678" becomes 62812345678.
    QTest::newRow("notation") << QStringLiteral("+62 (812) 345-678") << QStringLiteral("https://wa.me/62812345678") + q;
    // No country code is added, so "0812-1111" keeps its leading zero as 08121111.
    QTest::newRow("leading 0 kept") << QStringLiteral("0812-1111") << QStringLiteral("https://wa.me/08121111") + q;
    // An empty number still yields a link with just the greeting.
    QTest::newRow("empty") << QString() << QStringLiteral("https://wa.me/") + q;
}

void TestAnnouncements::chatLinks() {
    QFETCH(QString, number);
    QFETCH(QString, link);
    QCOMPARE(whatsAppChatUrl(QStringLiteral("https://wa.me"), number).toString(QUrl::FullyEncoded), link);
    FakeLauncher refusing;
    refusing.accept = false;
    QString error;
    try {
        // With a launcher that refuses, launchWhatsApp throws, and every row expects the same
        // message, the empty number included.
        launchWhatsApp(&refusing, QStringLiteral("https://wa.me"), number);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, QStringLiteral("Tidak bisa membuka WhatsApp"));
}

void TestAnnouncements::expertPageStates() {
    Fixture f;
    int status = 404;
    QByteArray body = "[]";
    bool stall = false;
    // Replaces the fixture handler for every path; the locals are captured by reference, so
    // changing them changes the answer to the next request.
    f.server.setHandler([&](const FakeRequest&) {
        FakeResponse r{status, body, "application/json"};
        r.stall = stall;
        return r;
    });
    auto* page = new ExpertListPage(f.scope, &f.window);
    page->resize(480, 800);
    page->show();
    auto* error = page->findChild<QLabel*>(QStringLiteral("expertsError"));
    // The first load meets the 404, and the page shows this fixed text with an "Exception: "
    // prefix.
    WAIT_COMPARE(error->text(), QStringLiteral("Gagal memuat data: Exception: Gagal memuat daftar ahli"));
    QVERIFY(error->isVisible());

    // "Coba Lagi" keeps the error on screen while the list is fetched again.
    status = 200;
    body = doc(R"([{"id":"1","nama":"Ir. Budi","lokasi":"Bandung","whatsapp":"0812","keahlian":"Struktur",
                   "deskripsi":"Konsultan","foto_url":""},{"id":"2","nama":"Sari","foto_url":"file:///etc/passwd"}])");
    auto* retry = page->findChild<ui::Button*>(QStringLiteral("expertsRetry"));
    QTest::mouseClick(retry, Qt::LeftButton);
    // Checked right after the click, before the new list can arrive, so the old error is still on
    // screen.
    QVERIFY(error->isVisible());
    WAIT_COMPARE(venkora::testing::shownInOrder(page, QStringLiteral("expertCard")).size(), 2);
    auto avatars = page->findChildren<ui::Avatar*>(QStringLiteral("expertAvatar"));
    QCOMPARE(avatars.size(), 2);
    // The first expert has an empty photo address and gets the person icon.
    QCOMPARE(avatars[0]->iconName(), QStringLiteral("person"));
    // The second expert's file photo address is not loaded as an image.
    QVERIFY(!avatars[1]->hasImage());
    QCOMPARE(venkora::testing::shownInOrder(page, QStringLiteral("expertCard"))[0]
                 ->findChild<QLabel*>(QStringLiteral("expertName"))
                 ->text(),
             QStringLiteral("Ir. Budi"));

    // A chat that cannot open shows the red message instead of failing.
    FakeLauncher refusing;
    refusing.accept = false;
    page->setUrlLauncher(&refusing);
    QTest::mouseClick(venkora::testing::shownInOrder(page, QStringLiteral("expertCard"))[0]->findChild<ui::Button*>(
                          QStringLiteral("expertChat")),
                      Qt::LeftButton);
    // The chat link reached the launcher once; its refusal is handled by the page instead of
    // escaping the click.
    QCOMPARE(refusing.opened.size(), 1);
    delete page;

    // Opening the page again fetches again; [] gives the empty text; a hanging host the error view.
    const int before = int(f.server.requests.size());
    body = "[]";
    auto* again = new ExpertListPage(f.scope, &f.window);
    again->show();
    WAIT_VERIFY(again->findChild<QLabel*>(QStringLiteral("expertsEmpty"))->isVisible());
    // A second page does not reuse the first page's list; it fetches once more.
    QCOMPARE(int(f.server.requests.size()), before + 1);
    delete again;
    // From here the server never answers, so the page depends on the fixture's 1500 ms host
    // timeout to reach the error view.
    stall = true;
    auto* hanging = new ExpertListPage(f.scope, &f.window);
    hanging->show();
    WAIT_VERIFY(hanging->findChild<QLabel*>(QStringLiteral("expertsError"))->isVisible());
    // Only the prefix is checked, since the text after it comes from the timeout failure.
    QVERIFY(hanging->findChild<QLabel*>(QStringLiteral("expertsError"))
                ->text()
                .startsWith(QStringLiteral("Gagal memuat data: ")));
    delete hanging;
}

// Builds a main that runs each private slot as a test; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestAnnouncements)
#include "test_announcements.moc"
