// The dashboard's figures over a real database file, its compact amounts, its
// six months, and the rating question that comes at the fifth creation.
#include "core/providers/service_registry_provider.h"
#include "core/widgets/smart_rating_dialog.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "os/plugin_names.h"
#include "os/plugin_services.h"
#include "prefs/preferences.h"
#include "shell_fixture.h"
#include "ui/chart_view.h"
#include "ui/overlay_host.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QCoro/QCoroTask>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

using namespace venkora;
using venkora::testing::ShellFixture;
using venkora::testing::wait;

namespace {

// Builds a local date-time at 10:00 on the given day. The tests use it only for project creation
// times, which decide the month each project's cost falls into.
QDateTime localAt(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }

// Replaces the dashboard clock in the fixture's scope with one that returns the captured date on
// every call. The six-month window and "this month" then follow that date instead of the wall
// clock. figuresFromTheStore calls it before any page is built.
void setToday(ShellFixture& f, QDate today) {
    f.scope.overrideWithValue(dashboardClockProvider,
                              std::make_shared<DashboardClock>(DashboardClock{[today] { return today; }}));
}

// Keeps each URL it is asked to open and reports success without opening anything. The rating test
// reads it to see whether an answer led to a chat link.
class FakeLauncher : public os::UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    // URLs in the order openUrl received them; stays empty unless something opens a link.
    QList<QUrl> opened;
};

// A window holding one dashboard page, as the shell would.
struct Shown : venkora::testing::PageWindow<DashboardPage> {
    // A 900 by 900 window, large enough for the figures and the chart to be laid out for the
    // screenshot.
    explicit Shown(state::Scope& scope) : PageWindow(scope, QSize(900, 900)) {}
};

}  // namespace

class TestDashboardPage : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row. Each rating row therefore
    // starts with no open count and no answered flag from an earlier row.
    void init() { prefs::Preferences::open()->clear(); }
    void figuresFromTheStore();
    void compactAmounts_data();
    void compactAmounts();
    void sixMonthsEndingToday_data();
    void sixMonthsEndingToday();
    void failedReadShowsError();
    void appBarFloatsBackOnScrollUp();
    void ratingQuestionAtFifthCreation_data();
    void ratingQuestionAtFifthCreation();
};

// Snapshot prices, a deleted client with its project, a deleted analysis and
// a project from the same month one year earlier.
void TestDashboardPage::figuresFromTheStore() {
    ShellFixture f;
    setToday(f, QDate(2026, 2, 15));
    const qint64 m = f.material(QStringLiteral("Semen"), 10000);
    const qint64 a = f.analysis(QStringLiteral("A.1"), m, 2.0);  // 20 000
    const qint64 b = f.analysis(QStringLiteral("B.1"), m, 1.0);  // 10 000
    const qint64 c1 = f.client(QStringLiteral("Budi"));
    const qint64 c2 = f.client(QStringLiteral("Sari"));
    const qint64 gone = f.client(QStringLiteral("Hilang"));

    // Traced: A costs 2 × 10 000 = 20 000 per unit and B costs 10 000. p1 gives 3 × 20 000 = 60
    // 000 in February. p2 keeps only its A task, worth 20 000, once B is deleted. p3 adds 20 000
    // to the total but lies outside the chart window. p4 goes with its client.
    const qint64 p1 = f.project(c1, localAt(2026, 2, 3));
    f.task(p1, a, 3.0);  // 60 000 this month
    const qint64 p2 = f.project(c2, localAt(2025, 12, 10));
    f.task(p2, a, 1.0);  // 20 000 in Dec
    f.task(p2, b, 2.0);  // analysis deleted below
    const qint64 p3 = f.project(c1, localAt(2025, 2, 10));
    f.task(p3, a, 1.0);  // a year old: estimate only
    const qint64 p4 = f.project(gone, localAt(2026, 1, 5));
    f.task(p4, a, 10.0);  // client deleted below

    wait(f.repo()->deleteAnalysis(b));
    wait(f.repo()->deleteClient(gone));
    // A later price change leaves the snapshots, and so the figures, as they were.
    auto mat = wait(f.repo()->getAllMaterials()).first();
    // Five times the old price. If the figures used current prices, the total would come to 500
    // 000 instead of 100 000.
    mat.price = 50000;
    QVERIFY(wait(f.repo()->updateMaterial(mat)));

    Shown s(f.scope);
    // WAIT_COMPARE because the page loads its figures asynchronously. The next two checks use
    // QCOMPARE, so they rely on all three values being in place once the first one shows.
    WAIT_COMPARE(venkora::testing::labelText(s.page, QStringLiteral("statValue:Total Proyek")), QStringLiteral("3"));
    // 60 000 + 20 000 + 20 000 = 100 000. Below one million the amount is written in full with dot
    // grouping, as compactAmounts checks.
    QCOMPARE(venkora::testing::labelText(s.page, QStringLiteral("statValue:Total Estimasi")),
             QStringLiteral("100.000"));
    // Budi and Sari. Hilang was deleted along with its project.
    QCOMPARE(venkora::testing::labelText(s.page, QStringLiteral("statValue:Klien Aktif")), QStringLiteral("2"));

    auto* chart = venkora::testing::find<ui::ChartView>(s.page, QStringLiteral("costChart"));
    QVERIFY(chart);
    const auto& series = chart->series();
    QCOMPARE(series.size(), size_t(1));
    QCOMPARE(series[0].type, ui::ChartSeries::Type::SplineArea);
    QList<double> ys;
    QStringList labels;
    for (const auto& p : series[0].points) {
        ys << p.y();
        labels << chart->xAxis().label(p.x());
    }
    // The six months ending with the clock's February 2026, starting in September 2025.
    QCOMPARE(labels, (QStringList{"Sep", "Oct", "Nov", "Dec", "Jan", "Feb"}));
    // December holds p2's surviving 20 000. January is zero because p4's client is gone. February
    // holds p1's 60 000.
    QCOMPARE(ys, (QList<double>{0, 0, 0, 20000, 0, 60000}));
    // Hovers at the pixel of the last point, February. The tooltip writes that point's value with
    // the currency prefix and full grouping.
    chart->hoverAt(chart->toPixel(series[0].points.back()));
    QCOMPARE(chart->tooltipText(), QStringLiteral("Rp 60.000"));
    // QWidget::grab renders the window, and save returns false if the file cannot be written,
    // which fails the test.
    QVERIFY(s.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/shell_dashboard_figures.png")));
}

void TestDashboardPage::compactAmounts_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // Below one million, amounts are shown whole with dots every three digits.
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("950 000") << 950000.0 << "950.000";
    QTest::newRow("999 999") << 999999.0 << "999.999";
    // From one million up, amounts are in millions with one decimal and the "jt" suffix.
    QTest::newRow("1 000 000") << 1000000.0 << "1.0 jt";
    QTest::newRow("1 234 567") << 1234567.0 << "1.2 jt";
    // 1.15 million: a decimal half, a hair below it in doubles.
    QTest::newRow("1 150 000") << 1150000.0 << "1.2 jt";
    QTest::newRow("1 149 999") << 1149999.0 << "1.1 jt";
    // Just under a billion it stays on the million branch. It rounds to 1000.0 rather than moving
    // up to the "M" form.
    QTest::newRow("999 999 999") << 999999999.0 << "1000.0 jt";
    // From one billion up, amounts are in billions with one decimal and "M".
    QTest::newRow("1 000 000 000") << 1000000000.0 << "1.0 M";
    QTest::newRow("2 500 000 000") << 2500000000.0 << "2.5 M";
}

void TestDashboardPage::compactAmounts() {
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(formatCompactCurrency(amount), text);
}

void TestDashboardPage::sixMonthsEndingToday_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("months");
    // Today sits at both the first and the last day of a month in different rows. The window is
    // six calendar months ending with today's month, whatever the day, and it crosses the year
    // boundary in the first two rows.
    QTest::newRow("January") << QDate(2026, 1, 31) << QStringList{"Aug", "Sep", "Oct", "Nov", "Dec", "Jan"};
    QTest::newRow("February") << QDate(2026, 2, 1) << QStringList{"Sep", "Oct", "Nov", "Dec", "Jan", "Feb"};
    QTest::newRow("June") << QDate(2026, 6, 30) << QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    QTest::newRow("December") << QDate(2026, 12, 1) << QStringList{"Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

// An empty store: three zeros and six zero points named after the months.
void TestDashboardPage::sixMonthsEndingToday() {
    QFETCH(QDate, today);
    QFETCH(QStringList, months);
    ShellFixture f;
    // Calls the stats computation directly on the empty repository, with no page. QCoro::waitFor
    // blocks until the coroutine has finished.
    const auto stats = QCoro::waitFor(computeDashboardStats(f.repo(), today));
    QCOMPARE(stats.totalProjects, 0);
    QCOMPARE(stats.totalEstimate, 0.0);
    QCOMPARE(stats.clientCount, 0);
    QStringList got;
    for (const auto& m : stats.monthlyCosts) {
        got << m.month;
        QCOMPARE(m.cost, 0.0);
    }
    QCOMPARE(got, months);
}

void TestDashboardPage::failedReadShowsError() {
    ShellFixture f;
    // Dropping the clients table makes the dashboard's read fail, so the page must take its error
    // path.
    wait(f.db->customStatement(QStringLiteral("DROP TABLE clients")));
    Shown s(f.scope);
    auto* error = s.page->findChild<QLabel*>(QStringLiteral("dashboardError"));
    // Waits because the failure only arrives after the asynchronous read, which the page starts
    // when it is built.
    WAIT_VERIFY(error->isVisible());
    QVERIFY2(error->text().startsWith(QStringLiteral("Error: ")), qPrintable(error->text()));
    QVERIFY2(error->text().contains(QStringLiteral("clients")), qPrintable(error->text()));
}

// Pinned and floating: down to a toolbar, and back by as much as the user
// scrolls up, long before the top; the version badge in it.
void TestDashboardPage::appBarFloatsBackOnScrollUp() {
    ShellFixture f;
    // A small 600 by 360 window, so the content overflows and the scroll range exceeds 250, as the
    // check below requires.
    venkora::testing::PageWindow<DashboardPage> w(f.scope, QSize(600, 360));
    auto* page = w.page.data();
    auto* bar = page->findChild<QWidget*>("dashboardAppBar");
    auto* scroll = page->findChild<QScrollArea*>("dashboardScroll")->verticalScrollBar();
    WAIT_VERIFY(page->findChild<QWidget*>("dashboardContent")->isVisible());
    WAIT_COMPARE(page->findChild<QLabel*>("versionBadge")->text(), QStringLiteral("v4.2.0"));
    // Fully expanded at the top: 120 pixels.
    QCOMPARE(bar->height(), 120);
    QVERIFY2(scroll->maximum() > 250, qPrintable(QString::number(scroll->maximum())));
    // Scrolls in steps of 40 and processes events after each step. The bar sees a series of scroll
    // changes rather than one jump.
    for (int v = 0; v <= 400; v += 40) {
        scroll->setValue(v);
        QApplication::processEvents();
    }
    QCOMPARE(bar->height(), 56);  // pinned: a toolbar stays
    const int down = scroll->value();
    // Scrolling back up 30 pixels grows the bar from 56 to 56 + 30 = 86.
    scroll->setValue(down - 30);
    QApplication::processEvents();
    QCOMPARE(bar->height(), 86);  // floating: back by what was scrolled up
    // A further 100 pixels up would give 186, but the bar stops at its full 120.
    scroll->setValue(down - 30 - 100);
    QApplication::processEvents();
    QCOMPARE(bar->height(), 120);
    QVERIFY(scroll->value() > 0);  // far from the top
    // Scrolling down 20 pixels from full height shrinks it to 120 − 20 = 100.
    scroll->setValue(scroll->value() + 20);
    QApplication::processEvents();
    QCOMPARE(bar->height(), 100);
}

void TestDashboardPage::ratingQuestionAtFifthCreation_data() {
    QTest::addColumn<bool>("positive");
    QTest::newRow("Sangat Terbantu") << true;
    QTest::newRow("Ada Masalah") << false;
}

void TestDashboardPage::ratingQuestionAtFifthCreation() {
    QFETCH(bool, positive);
    ShellFixture f;
    // Registers the recording launcher under the URL-opening plugin name. The rating dialog's link
    // then lands in launcher->opened.
    auto registry = std::make_shared<os::ServiceRegistry>();
    auto launcher = std::make_shared<FakeLauncher>();
    registry->registerPlugin(QString::fromLatin1(os::plugins::kUrlOpening), launcher);
    f.scope.overrideWithValue(serviceRegistryProvider, registry);
    // The same preference store that init cleared, read to follow the open count and the answered
    // flag.
    auto store = prefs::Preferences::open();

    // Each of the first four creations raises app_open_count to n, and no overlay appears.
    for (int n = 1; n <= 4; ++n) {
        Shown s(f.scope);
        f.scope.attachTo(&s.window);
        WAIT_COMPARE(store->getInt(QStringLiteral("app_open_count")), std::optional<qint64>(n));
        QVERIFY(venkora::testing::settle(f.scope, *f.db));  // a dialog it asked for would be open now
        QCOMPARE(ui::OverlayHost::of(s.page)->count(), 0);
    }

    // The fifth creation makes the count 5, and the rating dialog is placed on the page's overlay
    // host.
    Shown s(f.scope);
    f.scope.attachTo(&s.window);
    auto* host = ui::OverlayHost::of(s.page);
    WAIT_COMPARE(host->count(), 1);
    auto* dialog = qobject_cast<SmartRatingDialog*>(host->topContent());
    QVERIFY(dialog);
    // The chat link for a negative answer is built from this base and number: the base, a slash,
    // the number, then a text query with the encoded message.
    dialog->setSupportChat(QStringLiteral("https://wa.me"), QStringLiteral("6281234567890"));
    if (positive) QVERIFY(s.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/shell_rating_dialog.png")));
    host->tapScrim();  // not dismissible
    QVERIFY(venkora::testing::settle(f.scope, *f.db));
    QCOMPARE(host->count(), 1);
    // Unanswered, the dialog has not yet recorded that the prompt was shown.
    QVERIFY(!store->getBool(QStringLiteral("has_shown_rating_prompt")).value_or(false));

    auto* button =
        dialog->findChild<QPushButton*>(positive ? QStringLiteral("ratingPositive") : QStringLiteral("ratingNegative"));
    QTest::mouseClick(button, Qt::LeftButton);
    WAIT_COMPARE(host->count(), 0);
    // Either answer closes the dialog and sets the flag to true.
    WAIT_COMPARE(store->getBool(QStringLiteral("has_shown_rating_prompt")), std::optional<bool>(true));
    if (positive) {
        // Only the negative answer opens a link, and it opens exactly one.
        QVERIFY(launcher->opened.isEmpty());
    } else {
        QCOMPARE(launcher->opened.size(), 1);
        QCOMPARE(
            launcher->opened[0].toString(QUrl::FullyEncoded),
            QStringLiteral("https://wa.me/"
                           "6281234567890?text=Halo%20tim%20Tarsimo,%20saya%20menemukan%20masalah%20di%20aplikasi..."));
    }

    // Answered: later creations count on but never ask again.
    Shown again(f.scope);
    f.scope.attachTo(&again.window);
    // The sixth creation still counts, up to 6.
    WAIT_COMPARE(store->getInt(QStringLiteral("app_open_count")), std::optional<qint64>(6));
    QVERIFY(venkora::testing::settle(f.scope, *f.db));
    // With the flag set, no dialog is opened.
    QCOMPARE(ui::OverlayHost::of(again.page)->count(), 0);
}

// QTEST_MAIN creates the QApplication that the widgets need and runs each slot.
QTEST_MAIN(TestDashboardPage)
#include "test_dashboard_page.moc"
