// The tools page and the calculator page pattern on screen (offscreen).

#include "features/structural/presentation/calculator_page.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "core/router/app_router.h"
#include "features/structural/wall_calculator.h"
#include "router/navigator.h"
#include "common/wait.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace venkora;

namespace {

// Returns a marker naming the missing label instead of failing on null, so a QCOMPARE failure
// shows which object was absent.
QString textOf(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Input fields are found by object name, which is "field." followed by the field key. The result
// is null when no such field exists.
QLineEdit* field(QWidget* root, const QString& key) {
    return root->findChild<QLineEdit*>(QStringLiteral("field.") + key);
}

// A tools page whose tiles hand their pages to the test.
struct ToolsFixture {
    // The pusher wraps each pushed page in a unique_ptr, so the test owns it: the page is
    // destroyed when pushed is cleared or the fixture ends. The fixed 420x800 size gives the
    // layout that the geometry checks compare against.
    ToolsFixture() {
        page.resize(420, 800);
        page.setPagePusher([this](QWidget* p) { pushed.emplace_back(p); });
        page.show();
    }
    // Tiles are named tile.0, tile.1 and so on. The lookup returns null past the last tile, which
    // ends the loops that walk them.
    QWidget* tile(int i) { return page.findChild<QWidget*>(QStringLiteral("tile.%1").arg(i)); }

    StructuralAnalysisPage page;
    std::vector<std::unique_ptr<QWidget>> pushed;
};

}  // namespace

class TestStructuralPages : public QObject {
    Q_OBJECT

private slots:
    void showsTwentyTilesInOrder();
    void onlyFirstFrameTilesAnimate();
    void tilesOpenTheirPages_data();
    void tilesOpenTheirPages();
    void infoIconOpensOnlyTheDialog();
    void beamTileOpensThePlaceholder();
    void pushesOntoItsNavigatorAndBackReturns();
    void routeTableBuildsTheToolsPageInTheMenuBranch();
    void recomputesOnEveryKeystroke();
    void reopeningStartsAgain();
    void leavingATabDiscardsIt();
};

void TestStructuralPages::showsTwentyTilesInOrder() {
    ToolsFixture f;
    QCOMPARE(textOf(&f.page, QStringLiteral("appBarTitle")), QStringLiteral("Menu Kebutuhan Material & Tenaga Kerja"));
    const QStringList expected = {"Dinding",       "Lantai",         "Beton",          "Atap",       "Besi/Tulangan",
                                  "Pondasi",       "Cat Dinding",    "Plafond",        "Tangga",     "Bekisting",
                                  "Galian",        "Konversi Sipil", "Paving Block",   "Pagar",      "Septic Tank",
                                  "Kolom Praktis", "Balok/Sloof",    "Jml Bata (Rev)", "Kemiringan", "Air Beton"};
    QStringList shown;
    // Walks tiles until tile(i) returns null, so an extra or missing tile changes the list length
    // and fails the comparison.
    for (int i = 0; f.tile(i); ++i) shown << f.tile(i)->findChild<QLabel*>(QStringLiteral("tileTitle"))->text();
    QCOMPARE(shown, expected);

    // Two columns, square tiles, 16 px apart.
    QWidget *a = f.tile(0), *b = f.tile(1), *c = f.tile(2);
    QCOMPARE(a->width(), a->height());
    QCOMPARE(b->x() - a->x() - a->width(), 16);
    QCOMPARE(c->x(), a->x());
    // The row gap is waited for because first-frame tiles may still be moving while they animate
    // in.
    QVERIFY(venkora::testing::waitUntil([&] { return c->y() - a->y() - a->height() == 16; }));

    const auto& entries = StructuralAnalysisPage::calculators();
    QCOMPARE(entries.size(), size_t(20));
    // Entry 15 has an empty id yet still opens a calculator, as tilesOpenTheirPages shows. Entry
    // 16 carries the id balok and opens a placeholder.
    QVERIFY(entries[15].id.isEmpty());
    QCOMPARE(entries[16].id, QStringLiteral("balok"));
}

void TestStructuralPages::onlyFirstFrameTilesAnimate() {
    ToolsFixture f;
    const auto fading = [&f](int i) {
        return qobject_cast<QGraphicsOpacityEffect*>(f.tile(i)->graphicsEffect()) != nullptr;
    };
    // The page sets the animation up on its first event-loop turn. A zero-time timer started
    // after the page was made fires right after that, long before a tile has faded in.
    QList<bool> firstTurn;  // tiles 0, 1, 18 and 19 fading
    QTimer::singleShot(0, &f.page, [&] { firstTurn = {fading(0), fading(1), fading(18), fading(19)}; });
    WAIT_VERIFY(!firstTurn.isEmpty());
    // The last rows lie below the first frame: shown at once, in place.
    QCOMPARE(firstTurn, (QList<bool>{true, true, false, false}));
    // Once the fade ends, the opacity effects are removed. The second row then sits exactly 16 px
    // below the first.
    WAIT_VERIFY(!fading(0) && !fading(1));
    QCOMPARE(f.tile(2)->y(), f.tile(0)->y() + f.tile(0)->height() + 16);
}

void TestStructuralPages::tilesOpenTheirPages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::newRow("Dinding") << 0 << "Hitung Material Dinding";
    QTest::newRow("Lantai") << 1 << "Hitung Keramik Lantai";
    QTest::newRow("Beton") << 2 << "Beton Cor";
    QTest::newRow("Cat Dinding") << 6 << "Hitung Cat Dinding";
    QTest::newRow("Plafond") << 7 << "Hitung Plafond";
    QTest::newRow("Bekisting") << 9 << "Hitung Bekisting";
    // Index 15 is included to show that a tile opens its page without relying on the entry id.
    QTest::newRow("Kolom Praktis, the entry without id") << 15 << "Hitung Kolom Praktis";
    QTest::newRow("Air Beton") << 19 << "Kebutuhan Air Beton";
}

void TestStructuralPages::tilesOpenTheirPages() {
    QFETCH(int, index);
    QFETCH(QString, title);
    ToolsFixture f;
    // One click must push exactly one page through the pusher. The app bar title shows which
    // calculator opened.
    QTest::mouseClick(f.tile(index), Qt::LeftButton);
    QCOMPARE(f.pushed.size(), size_t(1));
    QCOMPARE(textOf(f.pushed[0].get(), QStringLiteral("appBarTitle")), title);
}

void TestStructuralPages::infoIconOpensOnlyTheDialog() {
    ToolsFixture f;
    // The info button sits inside the tile, but clicking it must not open the tile's page: nothing
    // is pushed, and only the dialog under the page appears.
    auto* info = f.tile(2)->findChild<QAbstractButton*>(QStringLiteral("tileInfo"));
    QVERIFY(info);
    QCOMPARE(info->accessibleName(), QStringLiteral("Info Beton"));
    QTest::mouseClick(info, Qt::LeftButton);
    QVERIFY(f.pushed.empty());
    auto* dialog = f.page.findChild<QWidget*>(QStringLiteral("infoDialog"));
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(textOf(dialog, QStringLiteral("infoDialogTitle")), QStringLiteral("Beton"));
    QCOMPARE(textOf(dialog, QStringLiteral("infoDialogText")),
             QStringLiteral("Hitung volume beton cor dan campuran material (K225)."));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("infoDialogClose"));
    QCOMPARE(close->text(), QStringLiteral("Tutup"));
    // Closing deletes the dialog rather than hiding it. The QPointer turns null on destruction,
    // and WAIT_VERIFY allows that deletion to happen after the click returns.
    QPointer<QWidget> guard(dialog);
    QTest::mouseClick(close, Qt::LeftButton);
    WAIT_VERIFY(guard.isNull());
    QVERIFY(f.pushed.empty());
}

void TestStructuralPages::beamTileOpensThePlaceholder() {
    ToolsFixture f;
    // Tile 16 opens a placeholder page with no input fields instead of a calculator.
    QTest::mouseClick(f.tile(16), Qt::LeftButton);
    QCOMPARE(f.pushed.size(), size_t(1));
    QWidget* page = f.pushed[0].get();
    QCOMPARE(textOf(page, QStringLiteral("appBarTitle")), QStringLiteral("Balok/Sloof"));
    QCOMPARE(textOf(page, QStringLiteral("comingSoon")), QStringLiteral("Coming Soon"));
    QVERIFY(page->findChildren<QLineEdit*>().isEmpty());
}

void TestStructuralPages::pushesOntoItsNavigatorAndBackReturns() {
    router::Navigator navigator(QStringLiteral("menu"));
    navigator.resize(420, 800);
    // A plain bottom page plus the tools page gives depth 2. The tools page has no pusher set, so
    // its tiles push onto the Navigator that holds it.
    navigator.pushWith(new QWidget, QStringLiteral("/menu"), nullptr);
    auto* tools = new StructuralAnalysisPage;
    navigator.pushWith(tools, QStringLiteral("/structural"), nullptr);
    navigator.show();
    QCOMPARE(navigator.depth(), 2);

    QTest::mouseClick(tools->findChild<QWidget*>(QStringLiteral("tile.7")), Qt::LeftButton);
    QCOMPARE(navigator.depth(), 3);
    QWidget* page = navigator.top();
    QCOMPARE(textOf(page, QStringLiteral("appBarTitle")), QStringLiteral("Hitung Plafond"));
    auto* back = page->findChild<QToolButton*>(QStringLiteral("backButton"));
    WAIT_VERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    // Back pops only the calculator and returns to the same tools page instance, not a new one.
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(navigator.top(), tools);
}

void TestStructuralPages::routeTableBuildsTheToolsPageInTheMenuBranch() {
    state::Scope scope;
    const router::RouterConfig config = appRouterConfig(scope, {});
    QVERIFY(config.shell.has_value());
    const router::ShellBranch* menu = nullptr;
    // The structural route must sit in the shell branch whose initial location is /menu, so it
    // opens inside that tab's stack.
    for (const router::ShellBranch& b : config.shell->branches)
        if (b.initialLocation == QLatin1String("/menu")) menu = &b;
    QVERIFY(menu);
    const router::Route* route = nullptr;
    for (const router::Route& r : menu->routes)
        if (r.pattern == QLatin1String("/structural")) route = &r;
    QVERIFY(route);
    // The built page is owned here; the test only checks that an empty RouteState yields a
    // StructuralAnalysisPage.
    std::unique_ptr<QWidget> page(route->build(router::RouteState{}));
    QVERIFY(qobject_cast<StructuralAnalysisPage*>(page.get()));
}

void TestStructuralPages::recomputesOnEveryKeystroke() {
    std::unique_ptr<QWidget> page(createCalculatorPage(wallCalculatorDefinition()));
    page->show();
    // Results show at once from the default field values, before any typing.
    QCOMPARE(textOf(page.get(), QStringLiteral("result.bricks")), QStringLiteral("0 Pcs"));
    QTest::keyClicks(field(page.get(), QStringLiteral("height")), QStringLiteral("3"));
    QTest::keyClick(field(page.get(), QStringLiteral("length")), Qt::Key_2);
    // Height 3 and length 2 give 6 m², which yields 420 bricks, so 70 per m².
    QCOMPARE(textOf(page.get(), QStringLiteral("result.bricks")), QStringLiteral("420 Pcs"));
    QTest::keyClick(field(page.get(), QStringLiteral("length")), Qt::Key_Period);
    // Typing "2." keeps length at 2 because a trailing point still parses, so the count stays at
    // 420 instead of blanking.
    QCOMPARE(textOf(page.get(), QStringLiteral("result.bricks")), QStringLiteral("420 Pcs"));
    QTest::keyClick(field(page.get(), QStringLiteral("length")), Qt::Key_5);
    QCOMPARE(textOf(page.get(), QStringLiteral("result.bricks")), QStringLiteral("525 Pcs"));
    // Length 2.5 gives 7.5 m² and 525 bricks. The 73 kg of cement needs 2 sacks of 40 kg, since 73
    // / 40 rounded up is 2.
    QCOMPARE(textOf(page.get(), QStringLiteral("result.cement")), QStringLiteral("73 kg (2 sak @40kg)"));
    // Clearing a field recomputes at once with its fallback (the wall then zeroes).
    field(page.get(), QStringLiteral("length"))->clear();
    QCOMPARE(textOf(page.get(), QStringLiteral("result.bricks")), QStringLiteral("0 Pcs"));
}

void TestStructuralPages::reopeningStartsAgain() {
    ToolsFixture f;
    QTest::mouseClick(f.tile(0), Qt::LeftButton);
    QWidget* first = f.pushed.back().get();
    QTest::keyClicks(field(first, QStringLiteral("length")), QStringLiteral("2.5"));
    QTest::keyClicks(field(first, QStringLiteral("height")), QStringLiteral("3"));
    QCOMPARE(textOf(first, QStringLiteral("result.bricks")), QStringLiteral("525 Pcs"));
    // Clearing pushed destroys the first page. The second click must therefore build a fresh page
    // with empty length, openings 0 and zeroed results.
    f.pushed.clear();  // the page is popped and destroyed

    QTest::mouseClick(f.tile(0), Qt::LeftButton);
    QWidget* again = f.pushed.back().get();
    QCOMPARE(field(again, QStringLiteral("length"))->text(), QString());
    QCOMPARE(field(again, QStringLiteral("openings"))->text(), QStringLiteral("0"));
    QCOMPARE(textOf(again, QStringLiteral("result.bricks")), QStringLiteral("0 Pcs"));
}

void TestStructuralPages::leavingATabDiscardsIt() {
    ToolsFixture f;
    QTest::mouseClick(f.tile(2), Qt::LeftButton);
    QWidget* page = f.pushed.back().get();
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("calculatorTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Volume && Material"));  // shown as "Volume & Material"
    QCOMPARE(tabs->tabText(1), QStringLiteral("Konversi Mutu"));

    QTest::keyClicks(field(page, QStringLiteral("length")), QStringLiteral("2"));
    QTest::keyClicks(field(page, QStringLiteral("width")), QStringLiteral("0.3"));
    QTest::keyClicks(field(page, QStringLiteral("height")), QStringLiteral("0.4"));
    // 2 × 0.3 × 0.4 = 0.24 m³, with count at its default of 1, shown to three decimals.
    QCOMPARE(textOf(page, QStringLiteral("result.volume")), QStringLiteral("0.240 m³"));

    tabs->setCurrentIndex(1);
    QTest::keyClicks(field(page, QStringLiteral("value")), QStringLiteral("300"));
    QCOMPARE(textOf(page, QStringLiteral("result.result")), QStringLiteral("24.90 MPa"));

    // Leaving a tab resets it, so coming back shows default fields and zeroed results. The second
    // tab is likewise empty on return.
    tabs->setCurrentIndex(0);
    QCOMPARE(field(page, QStringLiteral("length"))->text(), QString());
    QCOMPARE(field(page, QStringLiteral("count"))->text(), QStringLiteral("1"));
    QCOMPARE(textOf(page, QStringLiteral("result.volume")), QStringLiteral("0.000 m³"));

    tabs->setCurrentIndex(1);
    QCOMPARE(field(page, QStringLiteral("value"))->text(), QString());
    QCOMPARE(textOf(page, QStringLiteral("result.result")), QStringLiteral("0.00 MPa"));

    // A swipe to the right goes back to the first tab, a fresh one.
    QWidget* viewport = page->findChild<QScrollArea*>(QStringLiteral("calculatorView"))->viewport();
    // A press and release 200 px to the right with 10 px of drift counts as a swipe back to tab 0.
    // The result stays zeroed because that tab starts fresh.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(50, 300));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(250, 310));
    WAIT_COMPARE(tabs->currentIndex(), 0);
    QCOMPARE(textOf(page, QStringLiteral("result.volume")), QStringLiteral("0.000 m³"));
}

QTEST_MAIN(TestStructuralPages)
#include "test_structural_pages.moc"
