// Every page built so far, in the running application at 1280 × 720 and at
// 800 × 720, saved as PNGs under the build folder (screenshots/pages/), with
// the layout facts the look depends on: one rail width on every branch, the
// calculator fields ending at one x, the company header legible when
// collapsed, the converter's result beside its to-unit selector, grey texts
// readable on what stands behind them; and no icon missing anywhere.
#include "core/database/database_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/services/app_paths.h"
#include "core/widgets/smart_rating_dialog.h"
#include "features/company_info/presentation/company_info_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/splash/presentation/splash_loading_page.h"
#include "features/splash/splash_seeding.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "router/navigator.h"
#include "router/router.h"
#include "ui/card.h"
#include "ui/overlay_host.h"
#include "ui/text_field.h"
#include "ui/theme.h"
#include "venkora_app.h"
#include "common/readable_text.h"
#include "common/wait.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFuture>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace venkora;

namespace {

// Filled by the message handler during both rows and checked at the end of each pages() run.
QStringList g_missingIcons;
QtMessageHandler g_previous = nullptr;

// Matching messages are recorded and then passed on to the previous handler, so the usual output
// still appears.
void watchIcons(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (msg.startsWith(QLatin1String("unknown icon"))) g_missingIcons << msg;
    if (g_previous) g_previous(type, ctx, msg);
}

QString shotDir() {
    const QString dir = QStringLiteral(VENKORA_BINARY_DIR "/screenshots/pages");
    QDir().mkpath(dir);
    return dir;
}

QRect geometryIn(const QWidget* w, const QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

// The right edges of the visible fields that have no field to their right
// (the last field of each row); one x for the whole page.
QSet<int> rowEnds(QWidget* page) {
    // Each visible field's box is taken in page coordinates. A box is a row end when no other box
    // starts to its right while overlapping it vertically. Example: boxes at x 0–199 and 210–399
    // on one row and 0–399 below give ends {399}, a single x.
    QList<QRect> boxes;
    for (auto* f : page->findChildren<ui::FieldFrame*>())
        if (f->isVisible()) boxes << geometryIn(f->box(), page);
    QSet<int> ends;
    for (const QRect& b : boxes) {
        bool last = true;
        for (const QRect& o : boxes)
            if (o != b && o.left() > b.right() && o.top() < b.bottom() && b.top() < o.bottom()) last = false;
        if (last) ends << b.right();
    }
    return ends;
}

// The real seeder, then held until `release` has finished: the splash stays on screen, full,
// until its picture is taken, however long a loaded machine takes to get there.
QCoro::Task<std::optional<QString>> seedThenHold(
    std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<AppDatabase>, SplashSeeding::Progress)> seed,
    QFuture<void> release, std::shared_ptr<AppDatabase> db, SplashSeeding::Progress report) {
    // The seeder's result is awaited first and the release future after it. The failure value
    // passes through unchanged, so the splash sees the real outcome once the shot has been taken.
    auto seeding = seed(std::move(db), std::move(report));
    const std::optional<QString> failure = co_await std::move(seeding);
    co_await release;
    co_return failure;
}

// Whether a tile of the tools page still fades in (or is missing).
bool tilesFading(const QWidget* tools, int count) {
    // A missing tile counts as fading too, so the wait also covers tiles not yet built.
    for (int i = 0; i < count; ++i) {
        auto* tile = tools->findChild<QWidget*>(QStringLiteral("tile.%1").arg(i));
        if (!tile || qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect())) return true;
    }
    return false;
}

}  // namespace

class TestPageScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::theme::install();
        AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
        // Installed once for the whole class and restored in cleanupTestCase.
        g_previous = qInstallMessageHandler(watchIcons);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void pages_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void pages();
};

void TestPageScreenshots::pages() {
    QFETCH(int, width);
    const QString suffix = QStringLiteral("_%1.png").arg(width);
    // A fresh temporary folder per row, so each width starts from its own empty database and
    // preferences, removed when the test returns.
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("tarsimo.db"));
    auto store = std::make_shared<prefs::Preferences>(dir.filePath(QStringLiteral("preferences.json")));
    // The flag marks the reference data as seeded, which is what lets the splash be full at once.
    store->setBool(QStringLiteral("sni_data_seeded_v6"), true);
    auto scope = std::make_unique<state::Scope>();
    scope->overrideWithValue(preferencesProvider, store);
    auto appDb = std::make_shared<AppDatabase>(dbPath);
    scope->overrideWithValue(databaseProvider, appDb);
    QList<std::shared_ptr<AppDatabase>> splashDbs;
    SplashSeeding seeding;
    // Each call opens another connection on the same file and keeps it, so all of them can be
    // closed after the application is gone.
    seeding.openDatabase = [&] {
        splashDbs << std::make_shared<AppDatabase>(dbPath);
        return splashDbs.last();
    };
    // The promise is started but not finished; its future holds seedThenHold until finish() after
    // the splash shot.
    QPromise<void> splashShot;
    splashShot.start();
    seeding.seed = [seed = dataSeederFor(store), shot = splashShot.future()](std::shared_ptr<AppDatabase> db,
                                                                             SplashSeeding::Progress report) {
        return seedThenHold(seed, shot, std::move(db), std::move(report));
    };
    scope->overrideWithValue(splashSeedingProvider, std::make_shared<SplashSeeding>(seeding));
    {
        VenkoraApp app(std::move(scope));
        app.resize(width, 720);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        WAIT_VERIFY(app.router() && app.router()->location() == QStringLiteral("/splash"));
        // Seeded already: the page is full at once and shows its version.
        auto* splash = app.findChild<SplashLoadingPage*>();
        QVERIFY(splash);
        WAIT_COMPARE(splash->findChild<QLabel*>(QStringLiteral("splashPercent"))->text(), QStringLiteral("100%"));
        WAIT_VERIFY(!splash->findChild<QLabel*>(QStringLiteral("splashVersion"))->text().isEmpty());
        QVERIFY(app.grab().save(shotDir() + QStringLiteral("/splash") + suffix));
        splashShot.finish();  // on to the pause and the dashboard
        WAIT_VERIFY(app.router()->location() == QStringLiteral("/dashboard"));
        auto* dashboard = app.findChild<DashboardPage*>();
        QVERIFY(dashboard);
        WAIT_VERIFY(dashboard->findChild<QWidget*>(QStringLiteral("dashboardContent"))->isVisible());
        router::Router* r = app.router();
        // At 800 the rail is hidden. shoot checks this and collects widths only when wide.
        const bool wide = width > 800;

        // Everything the page started has finished and it is laid out.
        auto settle = [&] { return venkora::testing::settle(app.scope(), *appDb); };
        QList<int> railWidths;
        // Each shot settles the page, saves the grab, demands that no grey text is unreadable, and
        // checks the rail's visibility against the width.
        auto shoot = [&](const QString& name) {
            QVERIFY(settle());
            QVERIFY(app.grab().save(shotDir() + QLatin1Char('/') + name + suffix));
            const QStringList unreadable = venkora::testing::unreadableGreyTexts(&app);
            QVERIFY2(unreadable.isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + unreadable.join(QStringLiteral("; "))));
            QWidget* rail = app.findChild<QWidget*>(QStringLiteral("navigationRail"));
            QVERIFY(rail);
            QCOMPARE(rail->isVisible(), wide);
            if (wide) railWidths << rail->width();
        };
        shoot(QStringLiteral("dashboard"));

        // The rating prompt as it opens over the dashboard.
        auto* overlays = ui::OverlayHost::of(&app);
        // Opened directly over the dashboard and grabbed without the shoot checks, then closed
        // with the count waited to zero before navigating.
        auto rating = overlays->showDialog(new SmartRatingDialog);
        WAIT_VERIFY(overlays->topContent() && overlays->topContent()->isVisible());
        QVERIFY(settle());
        QVERIFY(app.grab().save(shotDir() + QStringLiteral("/rating") + suffix));
        overlays->closeTop();
        WAIT_COMPARE(overlays->count(), 0);

        r->go(QStringLiteral("/menu"));
        WAIT_COMPARE(r->location(), QStringLiteral("/menu"));
        shoot(QStringLiteral("menu"));

        r->go(QStringLiteral("/company-info"));
        WAIT_COMPARE(r->location(), QStringLiteral("/company-info"));
        auto* company = app.findChild<CompanyInfoPage*>();
        QVERIFY(company);
        WAIT_VERIFY(company->findChild<QWidget*>(QStringLiteral("companyContent"))->isVisible());
        shoot(QStringLiteral("company"));
        // Collapsed: scrolled to the end, every text of the header still fits.
        auto* header = company->findChild<QWidget*>(QStringLiteral("companyHeader"));
        auto* scroll = company->findChild<QScrollArea*>();
        QVERIFY(header && scroll);
        // Scrolling to the end is what collapses the header.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QVERIFY(settle());
        QVERIFY(app.grab().save(shotDir() + QStringLiteral("/company_collapsed") + suffix));
        // Each visible, non-empty header label must lie inside the header and be at least one font
        // line tall.
        for (auto* label : header->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const QRect g = geometryIn(label, header);
            QVERIFY2(QRect(QPoint(0, 0), header->size()).contains(g), qPrintable(label->objectName()));
            QVERIFY2(label->height() >= label->fontMetrics().height(), qPrintable(label->objectName()));
        }

        // mid(1) drops the slash, so the shots are named "settings" and "backup".
        for (const QString& location : {QStringLiteral("/settings"), QStringLiteral("/backup")}) {
            r->go(location);
            WAIT_COMPARE(r->location(), location);
            shoot(location.mid(1));
        }

        r->go(QStringLiteral("/structural"));
        WAIT_COMPARE(r->location(), QStringLiteral("/structural"));
        auto* tools = app.findChild<StructuralAnalysisPage*>();
        QVERIFY(tools);
        const auto& entries = StructuralAnalysisPage::calculators();
        // The tiles' entry animation: set up on the page's first turn, over once no tile fades.
        QVERIFY(settle());
        WAIT_VERIFY(!tilesFading(tools, int(entries.size())));
        shoot(QStringLiteral("structural"));
        // When wide, every shot so far (dashboard, menu, company, settings, backup, structural)
        // must show one rail width, so the set has one element. When narrow, nothing was collected
        // and the set is empty.
        QCOMPARE(QSet<int>(railWidths.begin(), railWidths.end()).size(), wide ? 1 : 0);

        // Every calculator, opened from its tile as a user does.
        for (int i = 0; i < int(entries.size()); ++i) {
            router::Navigator* nav = router::Navigator::of(tools);
            QVERIFY(nav);
            // The depth before the click is also the index of the calculator page pushed by it.
            const int depth = nav->depth();
            QWidget* tile = tools->findChild<QWidget*>(QStringLiteral("tile.%1").arg(i));
            QVERIFY(tile);
            // Invoked by name, since only the tile's QWidget interface is known here.
            QMetaObject::invokeMethod(tile, "clicked");
            WAIT_COMPARE(nav->depth(), depth + 1);
            QWidget* page = nav->pageAt(depth);
            WAIT_VERIFY(page->isVisible());
            QVERIFY(settle());
            // An entry with an empty id is saved under the name kolom_praktis.
            const QString id =
                entries[size_t(i)].id.isEmpty() ? QStringLiteral("kolom_praktis") : entries[size_t(i)].id;
            QVERIFY(app.grab().save(shotDir() + QStringLiteral("/calc_") + id + suffix));
            const QStringList unreadable = venkora::testing::unreadableGreyTexts(&app);
            QVERIFY2(unreadable.isEmpty(),
                     qPrintable(id + QStringLiteral(": ") + unreadable.join(QStringLiteral("; "))));
            // The further tabs of a calculator, and the open list of its first selector.
            if (auto* tabs = page->findChild<QTabBar*>()) {
                // Tabs from index 1 on are shot and checked, then tab 0 is restored and settled,
                // so the geometry checks below see the first tab.
                for (int t = 1; t < tabs->count(); ++t) {
                    tabs->setCurrentIndex(t);
                    QVERIFY(settle());
                    const QString name = QStringLiteral("/calc_%1_tab%2").arg(id).arg(t);
                    QVERIFY(app.grab().save(shotDir() + name + suffix));
                    QVERIFY2(venkora::testing::unreadableGreyTexts(&app).isEmpty(), qPrintable(name));
                }
                tabs->setCurrentIndex(0);
                QVERIFY(settle());
            }
            if (auto* selector = page->findChild<QComboBox*>(); selector && selector->isVisible()) {
                // The popup list is grabbed from its own window, since it is not inside the
                // application's grab.
                selector->showPopup();
                WAIT_VERIFY(selector->view()->isVisible());
                QVERIFY(selector->view()->window()->grab().save(shotDir() + QStringLiteral("/calc_") + id +
                                                                QStringLiteral("_list") + suffix));
                selector->hidePopup();
            }
            QWidget* rail = app.findChild<QWidget*>(QStringLiteral("navigationRail"));
            // Each calculator must keep the rail width of the first shot.
            if (wide) QCOMPARE(rail->width(), railWidths.first());
            // The last field of every row ends at the column's right edge.
            const QSet<int> ends = rowEnds(page);
            // Zero ends is accepted, for a page with no visible field.
            QVERIFY2(ends.size() <= 1, qPrintable(id + QStringLiteral(": %1 right edges").arg(ends.size())));
            // Units stand inside their fields.
            for (auto* f : page->findChildren<ui::FieldFrame*>()) {
                if (!f->isVisible() || f->suffix().isEmpty()) continue;
                // The unit label's geometry is compared with the box's own rectangle.
                QVERIFY2(QRect(QPoint(0, 0), f->box()->size()).contains(f->suffixLabel()->geometry()), qPrintable(id));
            }
            // Only the converter is checked here. Its result box must lie left of the to-unit
            // selector, overlapping it vertically and below the from-unit selector. The input
            // arrow's centre must be within 2 pixels of the column's centre.
            if (id == QStringLiteral("konversi")) {
                auto* box = page->findChild<QWidget*>(QStringLiteral("resultBox"));
                auto* to = page->findChild<QComboBox*>(QStringLiteral("selector.to"));
                auto* from = page->findChild<QComboBox*>(QStringLiteral("selector.from"));
                auto* arrow = page->findChild<QWidget*>(QStringLiteral("inputArrow"));
                QVERIFY(box && to && from && arrow);
                const QRect b = geometryIn(box, page), t = geometryIn(to, page), f = geometryIn(from, page);
                QVERIFY2(b.right() < t.left(), "the result box stands left of the to-unit selector");
                QVERIFY(b.top() < t.bottom() && t.top() < b.bottom());
                QVERIFY(b.top() > f.bottom());
                auto* column = page->findChild<QWidget*>(QStringLiteral("calculatorColumn"));
                QVERIFY(qAbs(geometryIn(arrow, page).center().x() - geometryIn(column, page).center().x()) <= 2);
            }
            // Back to the tools page, waiting for the depth to return so the next tile is found on
            // it.
            r->pop();
            WAIT_COMPARE(nav->depth(), depth);
        }
    }
    // Both the test's database and every splash connection are closed and waited on after the
    // application is destroyed.
    appDb->close().waitForFinished();
    for (auto& d : splashDbs) d->close().waitForFinished();
    // Checked last, so an unknown icon logged on any page or dialog above fails the row.
    QVERIFY2(g_missingIcons.isEmpty(), qPrintable(g_missingIcons.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestPageScreenshots)
#include "test_page_screenshots.moc"
