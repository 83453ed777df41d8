// The menu lists its entries in their order and each tile pushes its route.
#include "features/menu/presentation/menu_page.h"
#include "router/router.h"
#include "common/wait.h"
#include "common/widget_lookup.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace venkora;

namespace {

// Builds a label for any route, naming it "page:" plus the route's path. A test can then tell
// which route's page is on top by its object name.
QWidget* namedPage(const router::RouteState& s) {
    auto* l = new QLabel(s.path);
    l->setObjectName(QStringLiteral("page:") + s.path);
    return l;
}

// The eleven routes registered beside /menu, one for each tile. The router can only show a tile's
// page if its route is in this list.
const QStringList kRoutes = {QStringLiteral("/projects"),
                             QStringLiteral("/clients"),
                             QStringLiteral("/master/materials"),
                             QStringLiteral("/analysis"),
                             QStringLiteral("/master/categories"),
                             QStringLiteral("/master/units"),
                             QStringLiteral("/structural"),
                             QStringLiteral("/templates"),
                             QStringLiteral("/experts"),
                             QStringLiteral("/settings"),
                             QStringLiteral("/backup")};

// The heading of the section a tile stands in: the last one above it.
QString sectionAbove(QWidget* page, QWidget* tile) {
    // Walks the shown section headings and keeps the last one whose top lies above the tile's top.
    // This relies on shownInOrder listing headings from top to bottom. Returns an empty string
    // when no heading is above the tile.
    QString heading;
    const int top = tile->mapTo(page, QPoint(0, 0)).y();
    for (QLabel* l : venkora::testing::shownInOrder<QLabel>(page, QStringLiteral("menuSection")))
        if (l->mapTo(page, QPoint(0, 0)).y() < top) heading = l->text();
    return heading;
}

}  // namespace

class TestMenuPage : public QObject {
    Q_OBJECT
private slots:
    void tilesInOrderPushTheirRoute_data();
    void tilesInOrderPushTheirRoute();
    void sectionsInOrder();
    // A router that goes away completes its pending pushes on the next turn
    // of the event loop: let that turn run so no awaiting task outlives the test.
    void cleanup() { QCoreApplication::sendPostedEvents(); }
};

void TestMenuPage::tilesInOrderPushTheirRoute_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("route");
    const struct {
        const char *section, *title, *subtitle, *route;
    } rows[] = {
        {"UTAMA", "Proyek", "Kelola Proyek & RAB", "/projects"},
        {"UTAMA", "Klien", "Daftar Pemberi Kerja", "/clients"},
        {"MASTER DATA", "Material", "Harga & Data Bahan", "/master/materials"},
        {"MASTER DATA", "Analisa SNI", "Resep Pekerjaan", "/analysis"},
        {"MASTER DATA", "Kategori", "Kelompok Bahan", "/master/categories"},
        {"MASTER DATA", "Satuan", "Unit Pengukuran", "/master/units"},
        {"ALAT BANTU", "Struktural", "Kalkulator Sipil", "/structural"},
        {"ALAT BANTU", "Galeri Template", "RAB Siap Pakai (10 Detik)", "/templates"},
        {"LAINNYA", "Konsultasi Ahli", "Tanya Jawab dengan Ahli", "/experts"},
        {"LAINNYA", "Pengaturan", "PPN & Profil", "/settings"},
        {"LAINNYA", "Backup & Restore", "Cadangkan Data", "/backup"},
    };
    // The row's index matches the tile's position in shownInOrder, so rows must follow the
    // on-screen order of the tiles.
    int i = 0;
    for (const auto& r : rows) {
        // Each row is named after the tile's title, so a failure names the tile it concerns.
        QTest::newRow(r.title) << i++ << QString::fromUtf8(r.section) << QString::fromUtf8(r.title)
                               << QString::fromUtf8(r.subtitle) << QString::fromUtf8(r.route);
    }
}

// A real router with the menu as its first page: a click on tile i shows the
// page of exactly that tile's route above the menu.
void TestMenuPage::tilesInOrderPushTheirRoute() {
    QFETCH(int, index);
    QFETCH(QString, section);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, route);

    router::RouterConfig config;
    config.initialLocation = QStringLiteral("/menu");
    // The menu route builds a fresh MenuPage. The other routes build named labels.
    config.routes.push_back({QStringLiteral("/menu"), [](const router::RouteState&) { return new MenuPage; }});
    for (const QString& r : kRoutes) config.routes.push_back({r, namedPage});
    router::Router router(config);
    // A tall view, so all eleven tiles are laid out and shown before the router starts.
    router.view()->resize(400, 900);
    router.view()->show();
    router.start();
    WAIT_COMPARE(router.location(), QStringLiteral("/menu"));

    auto* page = qobject_cast<MenuPage*>(router.rootNavigator()->top());
    QVERIFY(page);
    const auto tiles = venkora::testing::shownInOrder<MenuListTile>(page);
    // Exactly one tile per row of the data table.
    QCOMPARE(tiles.size(), 11);
    auto* tile = tiles.at(index);
    QCOMPARE(sectionAbove(page, tile), section);
    QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("menuTileTitle"))->text(), title);
    QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("menuTileSubtitle"))->text(), subtitle);

    // Clicks the tile's centre; the push is asynchronous, so the location is waited for.
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    WAIT_COMPARE(router.location(), route);
    // A depth of 2 means the menu stays beneath the pushed page instead of being replaced.
    QCOMPARE(router.rootNavigator()->depth(), 2);  // pushed above the menu, not replacing it
    QCOMPARE(router.rootNavigator()->top()->objectName(), QStringLiteral("page:") + route);
}

void TestMenuPage::sectionsInOrder() {
    // The page on its own, without a router. Only the section headings and the screenshot are
    // checked.
    MenuPage page;
    page.resize(420, 1000);
    page.show();
    QVERIFY(page.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/shell_menu.png")));
    QStringList headers;
    for (auto* l : page.findChildren<QLabel*>(QStringLiteral("menuSection"))) headers << l->text();
    // Compares the headings in the order findChildren returns them.
    QCOMPARE(headers, (QStringList{"UTAMA", "MASTER DATA", "ALAT BANTU", "LAINNYA"}));
}

QTEST_MAIN(TestMenuPage)
#include "test_menu_page.moc"
