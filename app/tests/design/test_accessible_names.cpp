// Every page of the running application, reached by its route (and every
// calculator, opened from its tile), read as a screen reader reads it: each
// control that takes the focus has an accessible name.
#include "common/test_support.h"
#include "core/services/app_paths.h"
#include "common/wait.h"
#include "core/router/route_paths.h"
#include "features/structural/presentation/structural_analysis_page.h"
#include "router/navigator.h"
#include "shell_pages/app_fixture.h"
#include "ui/overlay_host.h"
#include "ui/theme.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace venkora;
using venkora::testing::AppFixture;

namespace {

bool shownFocusable(QAccessibleInterface* iface) {
    const QAccessible::State state = iface->state();
    return state.focusable && !state.disabled && !state.invisible && !state.offscreen;
}

// Whether something under `iface` takes the focus (then `iface` is a page or
// a container that takes the focus for its shortcuts, not a control).
bool holdsFocusable(QAccessibleInterface* iface, int depth = 0) {
    for (int i = 0; i < iface->childCount() && depth < 80; ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (c && c->isValid() && !c->state().invisible && (shownFocusable(c) || holdsFocusable(c, depth + 1)))
            return true;
    }
    return false;
}

// What a user operates: a button, a field, a choice, a list; or any other
// focusable widget with nothing focusable inside it.
bool isControl(QAccessibleInterface* iface) {
    switch (iface->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default:
            return !holdsFocusable(iface);
    }
}

// The focusable, visible controls under `iface` that have no name, each as
// "role objectName (class)".
void unnamed(QAccessibleInterface* iface, QStringList& out, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 80) return;
    const QAccessible::State state = iface->state();
    if (state.invisible || state.offscreen) return;
    if (shownFocusable(iface) && isControl(iface) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* o = iface->object();
        out << QStringLiteral("%1 %2 (%3)")
                   .arg(int(iface->role()))
                   .arg(o ? o->objectName() : QString())
                   .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QString());
    }
    for (int i = 0; i < iface->childCount(); ++i) unnamed(iface->child(i), out, depth + 1);
}

QString concrete(QString pattern, qint64 id) {
    return pattern.replace(QStringLiteral(":id(int)"), QString::number(id));
}

}  // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::theme::install();
        AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
    }
    void everyRouteNamesItsControls();
};

void TestAccessibleNames::everyRouteNamesItsControls() {
    AppFixture f({1280, 720});
    QVERIFY(QTest::qWaitForWindowExposed(f.app.get()));
    WAIT_VERIFY(f.router() && f.router()->location() == QStringLiteral("/dashboard"));
    auto repo = f.repo();
    // One record of each kind, so that the lists show rows and every ":id" route has its page.
    const qint64 unit = await(repo->addUnit(UnitsCompanion::insert({.name = QStringLiteral("m3")})));
    const qint64 cat = await(repo->addCategory(CategoriesCompanion::insert({.name = QStringLiteral("Bahan")})));
    const qint64 material = await(repo->addMaterial(MaterialsCompanion::insert(
        {.name = QStringLiteral("Pasir"), .price = 100000.0, .unitId = unit, .categoryId = cat})));
    const qint64 analysis = await(repo->createAnalysis(
        AnalysesCompanion::insert(
            {.code = QStringLiteral("A.1"), .sniCode = QStringLiteral("A.1"), .name = QStringLiteral("Urugan pasir")}),
        {AnalysisItemsCompanion{.materialId = material, .coefficient = 1.0}}));
    const qint64 client = await(repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("Budi")})));
    const qint64 project =
        await(repo->createProject(ProjectsCompanion::insert({.name = QStringLiteral("Rumah"), .clientId = client})));
    await(repo->addProjectTask(
        ProjectTasksCompanion::insert({.projectId = project, .analysisId = analysis, .volume = 10.0})));

    auto settle = [&] { return venkora::testing::settle(f.scope(), *f.db); };
    QStringList faults;
    auto walk = [&](const QString& where) {
        QStringList found;
        unnamed(QAccessible::queryAccessibleInterface(f.app.get()), found);
        for (const QString& c : found) faults << where + QStringLiteral(": ") + c;
    };

    QStringList locations;
    for (const QStringList& branch : routes::shellBranchPatterns()) locations << branch;
    for (const QString& pattern : routes::topLevelPatterns()) {
        if (pattern == routes::splash) continue;  // the start, seen once already
        qint64 id = project;
        if (pattern.contains(QLatin1String("materials"))) id = material;
        if (pattern.contains(QLatin1String("analysis"))) id = analysis;
        locations << concrete(pattern, id);
    }
    // The calculators, each opened from its tile.
    router::Router* r = f.router();
    r->go(routes::structural);
    WAIT_COMPARE(r->location(), routes::structural);
    auto* tools = f.app->findChild<StructuralAnalysisPage*>();
    QVERIFY(tools);
    QVERIFY(settle());
    const auto& entries = StructuralAnalysisPage::calculators();
    // Each tile is a button named after its title; its "Info" button names the tool.
    for (int i = 0; i < int(entries.size()); ++i) {
        QWidget* tile = tools->findChild<QWidget*>(QStringLiteral("tile.%1").arg(i));
        QVERIFY(tile);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), entries[size_t(i)].title);
        auto* info = tile->findChild<QWidget*>(QStringLiteral("tileInfo"));
        QVERIFY(info);
        QCOMPARE(QAccessible::queryAccessibleInterface(info)->text(QAccessible::Name),
                 QStringLiteral("Info ") + entries[size_t(i)].title);
    }
    for (int i = 0; i < int(entries.size()); ++i) {
        router::Navigator* nav = router::Navigator::of(tools);
        const int depth = nav->depth();
        QWidget* tile = tools->findChild<QWidget*>(QStringLiteral("tile.%1").arg(i));
        QVERIFY(tile);
        QMetaObject::invokeMethod(tile, "clicked");
        WAIT_COMPARE(nav->depth(), depth + 1);
        WAIT_VERIFY(nav->pageAt(depth)->isVisible());
        QVERIFY(settle());
        walk(QStringLiteral("calculator %1").arg(i));
        r->pop();
        WAIT_COMPARE(nav->depth(), depth);
    }
    for (const QString& location : locations) {
        r->go(location);
        // A route that redirects (the sign-in and PIN pages) shows where it lands.
        QVERIFY(settle());
        QVERIFY(settle());
        walk(location + QStringLiteral(" -> ") + r->location());
        if (location == routes::menu) {
            // The menu's tiles are buttons named after their titles.
            int tiles = 0;
            for (QWidget* tile : f.app->findChildren<QWidget*>()) {
                if (!tile->objectName().startsWith(QLatin1String("menuTile:")) || !tile->isVisible()) continue;
                ++tiles;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tile);
                QCOMPARE(a->role(), QAccessible::Button);
                auto* title = tile->findChild<QLabel*>(QStringLiteral("menuTileTitle"));
                QVERIFY(title);
                QCOMPARE(a->text(QAccessible::Name), title->text());
            }
            QVERIFY(tiles > 0);
        }
        if (location == QLatin1String("/clients")) {
            // A client row tells what its painted button does and which key runs it.
            QListView* list = venkora::testing::find<QListView>(f.app.get(), QStringLiteral("clientsList"));
            QVERIFY(list);
            WAIT_COMPARE(list->model()->rowCount(), 1);
            QCOMPARE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Budi"));
            QVERIFY(list->model()
                        ->index(0, 0)
                        .data(Qt::AccessibleDescriptionRole)
                        .toString()
                        .endsWith(QStringLiteral("Hapus (Delete)")));
        }
    }

    faults.removeDuplicates();
    for (const QString& fault : faults) qWarning("unnamed: %s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 unnamed controls (listed above)").arg(faults.size())));
}

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
