// The redirect gate over every combination of its inputs, the order of the
// route table, and the inputs read from the preference store.
#include "core/router/app_redirect.h"
#include "core/router/route_paths.h"
#include "core/services/auth_service.h"
#include "prefs/preferences.h"
#include "router/route.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using venkora::RedirectInputs;

// Registers RedirectInputs with Qt's meta-type system so that QTest::addColumn<RedirectInputs> and
// QFETCH can carry whole input sets through the data rows of table_data and table.
Q_DECLARE_METATYPE(RedirectInputs)

namespace {
// The order is binding: table() reads expected[i] for kLocations[i], so each GateRow::expected
// list must give its five targets in this same order, and a location added here needs a column in
// every row of kGate.
const QStringList kLocations = {"/splash", "/dashboard", "/auth", "/pin-setup", "/google-login"};
}

class TestRedirect : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void chainsEndOnTheLockPage();
    void readsThePreferenceStore();
    void routeMatching_data();
    void routeMatching();
};

// The gate's rules as a table: each row gives the inputs (0, 1, or * for
// either) and the target for each location of kLocations ("-" is none).
// Rule 1: not seeded holds everything on /splash. Rule 2: signed in at
// /google-login goes to /dashboard. Rule 3, lock on: with a PIN and unlocked
// /auth goes to /dashboard; with a PIN and locked, and without a PIN, every
// page but the lock pages goes to /auth or /pin-setup.
namespace {

// One row of the gate table. Each input cell holds "0", "1" or "*", and valuesOf expands "*" to
// both values, so one row can stand for up to 16 of the 32 input combinations.
struct GateRow {
    const char* seeded;
    const char* signedIn;
    const char* lock;
    const char* pin;
    const char* unlocked;
    QStringList expected;  // /splash /dashboard /auth /pin-setup /google-login
};
// The nine rows must cover the 32 combinations exactly once: 16 (not seeded, four wildcards) + 4 +
// 4 (lock off, signed out or in, two wildcards each) + 1 + 1 + 1 + 1 (lock on with a PIN) + 2 + 2
// (lock on without a PIN, unlocked free) = 32, which table_data checks.
const GateRow kGate[] = {
    {"0", "*", "*", "*", "*", {"-", "/splash", "/splash", "/splash", "/splash"}},
    {"1", "0", "0", "*", "*", {"-", "-", "-", "-", "-"}},
    {"1", "1", "0", "*", "*", {"-", "-", "-", "-", "/dashboard"}},
    {"1", "0", "1", "1", "1", {"-", "-", "/dashboard", "-", "-"}},
    {"1", "1", "1", "1", "1", {"-", "-", "/dashboard", "-", "/dashboard"}},
    {"1", "0", "1", "1", "0", {"/auth", "/auth", "-", "-", "/auth"}},
    {"1", "1", "1", "1", "0", {"/auth", "/auth", "-", "-", "/dashboard"}},
    {"1", "0", "1", "0", "*", {"/pin-setup", "/pin-setup", "-", "-", "/pin-setup"}},
    {"1", "1", "1", "0", "*", {"/pin-setup", "/pin-setup", "-", "-", "/dashboard"}},
};

// Yields both values for "*", and otherwise one value that is true only for "1". A mistyped cell
// such as "2" therefore counts as "0" rather than failing.
QList<bool> valuesOf(const char* cell) {
    if (QByteArray(cell) == "*") return {false, true};
    return {QByteArray(cell) == "1"};
}

}  // namespace

void TestRedirect::table_data() {
    QTest::addColumn<RedirectInputs>("in");
    QTest::addColumn<QStringList>("expected");
    // The generated row names double as keys for spotting overlaps: if two kGate rows cover the
    // same combination, the same name comes up twice.
    QSet<QString> seen;
    for (const GateRow& row : kGate) {
        for (bool seeded : valuesOf(row.seeded))
            for (bool signedIn : valuesOf(row.signedIn))
                for (bool lock : valuesOf(row.lock))
                    for (bool pin : valuesOf(row.pin))
                        for (bool unlocked : valuesOf(row.unlocked)) {
                            // Initialised by position, so the order seeded, signedIn, lock, PIN,
                            // unlocked must follow the declaration order of the RedirectInputs
                            // fields.
                            const RedirectInputs in{seeded, signedIn, lock, pin, unlocked};
                            const QString name = QStringLiteral("seeded=%1 signedIn=%2 lock=%3 pin=%4 unlocked=%5")
                                                     .arg(seeded)
                                                     .arg(signedIn)
                                                     .arg(lock)
                                                     .arg(pin)
                                                     .arg(unlocked);
                            // Fails on the first combination produced twice, naming it, so a table
                            // whose rows overlap never gets as far as registering duplicate row
                            // names.
                            QVERIFY2(!seen.contains(name), qPrintable(name));
                            seen.insert(name);
                            QTest::newRow(qPrintable(name)) << in << row.expected;
                        }
    }
    // Since no name repeats, reaching 32 = 2^5 distinct names also proves the table has no gaps:
    // every combination of the five inputs has exactly one expected row.
    QCOMPARE(seen.size(), 32);  // every combination of the five inputs, once
}

void TestRedirect::table() {
    QFETCH(RedirectInputs, in);
    QFETCH(QStringList, expected);
    // Each combination is checked at all five locations. For example, seeded=1 signedIn=1 lock=0
    // expects no redirect anywhere except /google-login, which goes to /dashboard.
    for (int i = 0; i < kLocations.size(); ++i) {
        const auto got = venkora::appRedirect(in, kLocations[i]);
        // value_or("-") turns "no redirect" into the table's "-" marker, so one comparison covers
        // both a target and its absence.
        QCOMPARE(got.value_or("-"), expected[i]);
    }
}

void TestRedirect::chainsEndOnTheLockPage() {
    // Signed in, locked, at the sign-in page: dashboard, then the PIN page,
    // then nothing more: two hops, within the router's limit of 5.
    RedirectInputs in{true, true, true, true, false};
    // Traced hop by hop: /google-login goes to /dashboard (signed in), /dashboard goes to /auth
    // (lock on, PIN set, locked), and /auth gives nothing, ending the loop.
    QString at = "/google-login";
    QStringList hops;
    while (auto next = venkora::appRedirect(in, at)) {
        hops << *next;
        at = *next;
        // Checked inside the loop so that a redirect cycle fails at the sixth hop instead of
        // spinning forever. The bound of 5 matches the redirectLimit asserted in
        // tableRowsFollowTheRouteOrder.
        QVERIFY(hops.size() <= 5);
    }
    QCOMPARE(hops, (QStringList{"/dashboard", "/auth"}));
    // Paths outside the gate's own pages follow the same rules.
    QCOMPARE(venkora::appRedirect(in, "/projects/5").value_or("-"), QStringLiteral("/auth"));
    // Unlocked with a PIN, an ordinary page is left alone, just as the table row with all inputs
    // set gives "-" for /dashboard.
    in.unlocked = true;
    QVERIFY(!venkora::appRedirect(in, "/projects/5"));
}

void TestRedirect::readsThePreferenceStore() {
    QTemporaryDir dir;
    // The store's file lives in a fresh temporary directory and does not exist yet, so the first
    // read sees only defaults.
    auto store = std::make_shared<prefs::Preferences>(dir.filePath("preferences.json"));
    const venkora::AuthService auth(store, nullptr);
    // signedIn and unlocked are passed straight through to readRedirectInputs, while the seeded,
    // lock and PIN flags come from the store. QCoro::waitFor runs the task to completion before
    // returning.
    auto read = [&](bool signedIn, bool unlocked) {
        return QCoro::waitFor(venkora::readRedirectInputs(store, auth, signedIn, unlocked));
    };
    auto in = read(false, false);
    // With an empty store, all three store-backed flags read as false.
    QVERIFY(!in.seeded && !in.lockEnabled && !in.hasPin);
    store->setBool("sni_data_seeded_v6", true);
    store->setBool("app_lock_enabled", true);
    store->setString("app_pin", "");
    in = read(true, true);
    // Setting the seeded and lock keys is enough to turn those flags on, and the caller's signedIn
    // and unlocked arrive unchanged.
    QVERIFY(in.seeded && in.lockEnabled && in.signedIn && in.unlocked);
    QVERIFY(!in.hasPin);  // an empty value is no PIN
    store->setString("app_pin", "$argon2id$v=19$...");
    // Any non-empty app_pin value counts as a PIN. Reading again with signedIn and unlocked both
    // false shows that hasPin does not depend on them.
    QVERIFY(read(false, false).hasPin);
}

// An empty pattern and id mean that no route matched. This happens for "/projects/abc", where
// :id(int) refuses non-digits, and for "/", which no pattern covers.
void TestRedirect::routeMatching_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("templateId");  // "<none>" when absent
    // The query string takes no part in matching: the location still matches "/projects/add", and
    // templateId is read from its query.
    QTest::newRow("add with template") << "/projects/add?templateId=3"
                                       << "/projects/add"
                                       << ""
                                       << "3";
    QTest::newRow("add without template") << "/projects/add"
                                          << "/projects/add"
                                          << ""
                                          << "<none>";
    QTest::newRow("edit") << "/projects/edit/5"
                          << "/projects/edit/:id(int)"
                          << "5"
                          << "<none>";
    QTest::newRow("detail") << "/projects/12"
                            << "/projects/:id(int)"
                            << "12"
                            << "<none>";
    // The deeper "/projects/:id(int)/schedule" must win over "/projects/:id(int)" for a path with
    // an extra segment.
    QTest::newRow("schedule") << "/projects/12/schedule"
                              << "/projects/:id(int)/schedule"
                              << "12"
                              << "<none>";
    QTest::newRow("not an integer") << "/projects/abc"
                                    << ""
                                    << ""
                                    << "<none>";
    QTest::newRow("material edit") << "/master/materials/edit/7"
                                   << "/master/materials/edit/:id(int)"
                                   << "7"
                                   << "<none>";
    QTest::newRow("material add") << "/master/materials/add"
                                  << "/master/materials/add"
                                  << ""
                                  << "<none>";
    QTest::newRow("root") << "/"
                          << ""
                          << ""
                          << "<none>";
    // "/structural" is matched among the shell branch routes, not the top-level ones, so this row
    // needs the shell built in routeMatching.
    QTest::newRow("menu branch") << "/structural"
                                 << "/structural"
                                 << ""
                                 << "<none>";
}

void TestRedirect::routeMatching() {
    QFETCH(QString, location);
    QFETCH(QString, pattern);
    QFETCH(QString, id);
    QFETCH(QString, templateId);
    std::vector<router::Route> routes;
    // Builds routes from the pattern list alone, with empty builders, since only matching is
    // exercised here.
    for (const QString& p : venkora::routes::topLevelPatterns()) routes.push_back({p, {}});
    // Pins the size of the top-level route list: adding or removing a top-level pattern means
    // updating this count.
    QCOMPARE(int(routes.size()), 21);
    router::ShellRoute shell;
    const auto branches = venkora::routes::shellBranchPatterns();
    for (int b = 0; b < branches.size(); ++b) {
        // Labels and patterns are paired by index, so shellBranchLabels and shellBranchPatterns
        // must have the same length and order. Each branch starts at its first pattern.
        router::ShellBranch br{venkora::routes::shellBranchLabels()[b], branches[b].first(), {}};
        for (const QString& p : branches[b]) br.routes.push_back({p, {}});
        shell.branches.push_back(br);
    }
    const auto m = router::matchLocation(routes, &shell, location);
    QCOMPARE(m.state.pattern, pattern);
    QCOMPARE(m.state.param("id"), id);
    QCOMPARE(m.state.queryValue("templateId").value_or("<none>"), templateId);
    // Ties matchLocation to pathOf: the matched path must be exactly what pathOf gives for the raw
    // location, query included in the input.
    QCOMPARE(m.state.path, router::pathOf(location));
}

// A GUI-less main is enough here, since none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestRedirect)
#include "test_redirect.moc"
