// The splash page: seeding progress, the pause before /dashboard, failures
// shown on the page, its own database closed in every case, and two pages at
// once importing the reference data only once.
#include "common/page_router.h"
#include "common/seeded_database.h"
#include "common/test_support.h"
#include "core/database/app_database.h"
#include "core/services/app_paths.h"
#include "features/splash/presentation/splash_loading_page.h"
#include "features/splash/splash_seeding.h"
#include "prefs/preferences.h"
#include "router/router.h"
#include "state/scope.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace venkora;
using namespace std::chrono_literals;

namespace {

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg) { g_log << msg; }

QString percentOf(QWidget* page) { return page->findChild<QLabel*>(QStringLiteral("splashPercent"))->text(); }

struct Fixture {
    QTemporaryDir dir;
    state::Scope scope;
    QList<std::shared_ptr<AppDatabase>> opened;
    SplashSeeding seeding;

    Fixture() {
        seeding.openDatabase = [this] {
            auto db = std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("tarsimo.db")));
            opened << db;
            return db;
        };
    }
    void install() { scope.overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding)); }

    std::unique_ptr<router::Router> router() {
        router::RouterConfig c;
        c.initialLocation = QStringLiteral("/splash");
        c.routes.push_back(venkora::testing::appPageRoute(scope, routes::Page::Splash));
        c.routes.push_back({QStringLiteral("/dashboard"), [](const router::RouteState&) {
                                auto* l = new QLabel(QStringLiteral("dashboard"));
                                l->setObjectName(QStringLiteral("dashboard"));
                                return l;
                            }});
        auto r = std::make_unique<router::Router>(c);
        r->view()->resize(500, 800);
        r->view()->show();
        r->start();
        return r;
    }
};

}  // namespace

class TestSplashPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void progressThenDashboardAfterPause();
    void alreadySeededShowsFullAtOnce();
    void failedSeedingStaysWithMessage_data();
    void failedSeedingStaysWithMessage();
    void unreadablePreferencesShowTheFile();
    void twoPagesImportOnce();
    void replacedPageStillClosesItsDatabase();
    void percentDropsTheFraction_data();
    void percentDropsTheFraction();
};

void TestSplashPage::init() {
    prefs::Preferences::open()->clear();
    g_log.clear();
}

void TestSplashPage::progressThenDashboardAfterPause() {
    Fixture f;
    QStringList shown;
    QElapsedTimer sinceLast;
    QPointer<QWidget> page;
    f.seeding.seed = [&](std::shared_ptr<AppDatabase>,
                         SplashSeeding::Progress report) -> QCoro::Task<std::optional<QString>> {
        for (double p : {0.3, 0.6, 1.0}) {
            co_await QCoro::sleepFor(30ms);
            report(p);
            shown << percentOf(page);
        }
        sinceLast.start();
        co_return std::nullopt;
    };
    f.install();
    auto r = f.router();
    WAIT_COMPARE(r->location(), QStringLiteral("/splash"));
    page = r->rootNavigator()->top();
    QCOMPARE(percentOf(page), QStringLiteral("0%"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("splashStatus"))->text(),
             QStringLiteral("Menyiapkan database..."));

    WAIT_COMPARE(r->location(), QStringLiteral("/dashboard"));
    QVERIFY2(sinceLast.elapsed() >= 500, qPrintable(QString::number(sinceLast.elapsed())));
    QCOMPARE(shown, (QStringList{"30%", "60%", "100%"}));
    QCOMPARE(f.opened.size(), 1);
    WAIT_VERIFY(f.opened[0]->isClosed());
}

// The real seeder with the flag already set over a database holding its data: 100 % and the
// sync text at once.
void TestSplashPage::alreadySeededShowsFullAtOnce() {
    prefs::Preferences::open()->setBool(QStringLiteral("sni_data_seeded_v6"), true);
    Fixture f;
    {
        AppDatabase db(f.dir.filePath(QStringLiteral("tarsimo.db")));
        venkora::testing::holdReferenceData(db);
        db.close().waitForFinished();
    }
    f.seeding.seed = dataSeederFor(prefs::Preferences::open());
    f.install();
    auto r = f.router();
    WAIT_COMPARE(r->location(), QStringLiteral("/splash"));
    auto* page = qobject_cast<SplashLoadingPage*>(r->rootNavigator()->top());
    QVERIFY(page);
    WAIT_COMPARE(percentOf(page), QStringLiteral("100%"));
    QCOMPARE(venkora::testing::labelText(page, QStringLiteral("splashStatus")),
             QStringLiteral("Sedang mensinkronkan data Analisa SNI..."));
    WAIT_COMPARE(page->findChild<QLabel*>(QStringLiteral("splashVersion"))->text(), QStringLiteral("v4.2.0"));
    QCOMPARE(r->location(), QStringLiteral("/splash"));  // still pausing
    WAIT_COMPARE(r->location(), QStringLiteral("/dashboard"));
    QVERIFY(!g_log.contains(QStringLiteral("Loading SNI JSON data from assets...")));
    WAIT_VERIFY(f.opened[0]->isClosed());
}

void TestSplashPage::failedSeedingStaysWithMessage_data() {
    QTest::addColumn<bool>("throws");
    QTest::addColumn<double>("reached");
    QTest::addColumn<QString>("percent");  // "" when hidden
    QTest::newRow("seeder reports its failure") << false << 0.4 << "40%";
    QTest::newRow("error escapes the seeder") << true << 0.4 << "40%";
    QTest::newRow("fails after the import's last report") << false << 1.0 << "";
}

void TestSplashPage::failedSeedingStaysWithMessage() {
    QFETCH(bool, throws);
    QFETCH(double, reached);
    QFETCH(QString, percent);
    Fixture f;
    f.seeding.seed = [throws, reached](std::shared_ptr<AppDatabase>,
                                       SplashSeeding::Progress report) -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(10ms);
        report(reached);
        if (throws) throw std::runtime_error("berkas preferensi tidak terbaca");
        co_return QStringLiteral("berkas preferensi tidak terbaca");
    };
    f.install();
    auto r = f.router();
    WAIT_COMPARE(r->location(), QStringLiteral("/splash"));
    auto* page = qobject_cast<SplashLoadingPage*>(r->rootNavigator()->top());
    WAIT_COMPARE(venkora::testing::labelText(page, QStringLiteral("splashStatus")),
                 QStringLiteral("Gagal memuat data: berkas preferensi tidak terbaca"));
    WAIT_VERIFY(f.opened[0]->isClosed());
    // Closing its database is the page's last step, after the pause and the move a success
    // makes: once what is queued has run, nothing is left that could leave the splash.
    QVERIFY(venkora::testing::settle(f.scope, *f.opened[0]));
    QCOMPARE(r->location(), QStringLiteral("/splash"));
    QCOMPARE(venkora::testing::labelText(page, QStringLiteral("splashStatus")),
             QStringLiteral("Gagal memuat data: berkas preferensi tidak terbaca"));
    auto* percentLabel = page->findChild<QLabel*>(QStringLiteral("splashPercent"));
    if (percent.isEmpty())
        QVERIFY(!percentLabel->isVisible());
    else
        QCOMPARE(percentOf(page), percent);  // the last progress stays
}

// The real seeder over a preference file that cannot be read: the page names
// the file, nothing is imported and the file keeps its bytes.
void TestSplashPage::unreadablePreferencesShowTheFile() {
    Fixture f;
    const QString path = f.dir.filePath(QStringLiteral("preferences.json"));
    const QByteArray broken = QByteArray("{\"app_pin\": ") + QByteArray("\0\1\xfe", 3);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    f.seeding.seed = dataSeederFor(std::make_shared<prefs::Preferences>(path));
    f.install();
    auto r = f.router();
    WAIT_COMPARE(r->location(), QStringLiteral("/splash"));
    auto* page = qobject_cast<SplashLoadingPage*>(r->rootNavigator()->top());
    WAIT_VERIFY(venkora::testing::labelText(page, QStringLiteral("splashStatus"))
                    .startsWith(QStringLiteral("Gagal memuat data: ")));
    QVERIFY2(venkora::testing::labelText(page, QStringLiteral("splashStatus")).contains(QDir::toNativeSeparators(path)),
             qPrintable(venkora::testing::labelText(page, QStringLiteral("splashStatus"))));
    WAIT_VERIFY(f.opened[0]->isClosed());
    QVERIFY(venkora::testing::settle(f.scope, *f.opened[0]));  // the page's task has ended
    QCOMPARE(r->location(), QStringLiteral("/splash"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("tarsimo.db"))));
}

// Two splash pages in quick succession (a rebuilt router) over the real
// seeder: the reference data is imported once and both pages finish.
void TestSplashPage::twoPagesImportOnce() {
    QTemporaryDir assets;
    QDir().mkpath(assets.filePath(QStringLiteral("assets/data")));
    QFile file(assets.filePath(QStringLiteral("assets/data/sni_analysis.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kSmallReferenceJson);
    file.close();
    AppPaths::setAssetFolder(assets.path());

    Fixture f;
    f.seeding.seed = dataSeederFor(prefs::Preferences::open());
    f.install();
    auto previous = qInstallMessageHandler(captureLog);
    SplashLoadingPage first(f.scope);
    SplashLoadingPage second(f.scope);
    // This asset folder holds no logo: the calculator glyph stands in.
    QCOMPARE(first.findChild<QLabel*>(QStringLiteral("app_logo"))->property("logoLoaded"), QVariant(false));
    WAIT_VERIFY2(percentOf(&first) == QStringLiteral("100%"),
                 qPrintable(venkora::testing::labelText(&first, QStringLiteral("splashStatus"))));
    WAIT_VERIFY2(percentOf(&second) == QStringLiteral("100%"),
                 qPrintable(venkora::testing::labelText(&second, QStringLiteral("splashStatus"))));
    QCOMPARE(f.opened.size(), 2);
    WAIT_VERIFY(f.opened[0]->isClosed() && f.opened[1]->isClosed());
    qInstallMessageHandler(previous);

    QCOMPARE(g_log.count(QStringLiteral("Loading SNI JSON data from assets...")), 1);
    QCOMPARE(g_log.count(QStringLiteral("SNI 2026 Data seeded successfully via JSON")), 1);
    QCOMPARE(prefs::Preferences::open()->getBool(QStringLiteral("sni_data_seeded_v6")), std::optional<bool>(true));
    AppDatabase check(f.dir.filePath(QStringLiteral("tarsimo.db")));
    QCOMPARE(check.select(check.analyses()).result().size(), 2);
    QCOMPARE(check.select(check.materials()).result().size(), 2);
    check.close().waitForFinished();
}

// The router moves on while the seeding runs: the seeding ends unseen, the
// page neither reports nor navigates, and its database is closed.
void TestSplashPage::replacedPageStillClosesItsDatabase() {
    Fixture f;
    bool finished = false;
    f.seeding.seed = [&](std::shared_ptr<AppDatabase>,
                         SplashSeeding::Progress report) -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(150ms);
        report(0.5);
        finished = true;
        co_return QStringLiteral("gagal");
    };
    f.install();
    auto r = f.router();
    WAIT_COMPARE(r->location(), QStringLiteral("/splash"));
    QPointer<QWidget> page = r->rootNavigator()->top();
    r->go(QStringLiteral("/dashboard"));
    WAIT_VERIFY(!page);  // deleted while its seeding still runs
    QVERIFY(!finished);
    WAIT_VERIFY(finished);
    WAIT_VERIFY(f.opened[0]->isClosed());
    QCOMPARE(r->location(), QStringLiteral("/dashboard"));
}

void TestSplashPage::percentDropsTheFraction_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("percent");
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("50/120") << 50.0 / 120.0 << 41;
    QTest::newRow("0.57") << 0.57 << 57;
    QTest::newRow("0.999") << 0.999 << 99;
    QTest::newRow("1.0") << 1.0 << 100;
}

void TestSplashPage::percentDropsTheFraction() {
    QFETCH(double, progress);
    QFETCH(int, percent);
    QCOMPARE(splashPercent(progress), percent);
}

QTEST_MAIN(TestSplashPage)
#include "test_splash_page.moc"
