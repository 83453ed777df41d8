// The project detail page through a real router over real temporary databases, offscreen: the
// plan's texts, the task and section dialogs, the add-task sheet with its search and volume
// check, the multi-select batches, the project menu and the keyboard shortcuts.
#include "core/providers/preferences_provider.h"
#include "features/analysis/analysis_list_controller.h"
#include "features/projects/presentation/add_task_sheet.h"
#include "features/projects/presentation/project_detail_page.h"
#include "features/projects/presentation/project_form_page.h"
#include "features/projects/presentation/project_list_page.h"
#include "prefs/preferences.h"
#include "common/page_router.h"
#include "common/raw_db.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "projects_fixture.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/clamped_label.h"
#include "ui/dialog_frame.h"
#include "ui/grouped_list.h"
#include "ui/list_row.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/text.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace venkora;
using venkora::testing::ProjectsFixture;
using venkora::testing::shownInOrder;
using venkora::testing::wait;

namespace {

// The note shown in place of the cards of a section that has no task. kPlanRows and sections()
// compare against it word for word.
const QString kEmptySection = QStringLiteral("Belum ada pekerjaan di section ini");
// The error snack shown when either volume dialog refuses a volume: Edit Volume, and the add-task
// sheet's dialog.
const QString kBadVolume = QStringLiteral("Masukkan volume yang valid (lebih dari 0)");

// The page factory given to pageRouterConfig. It builds a label whose text and object name carry
// the route's location.
QWidget* namedPage(const router::RouteState& s) {
    auto* l = new QLabel(s.location);
    l->setObjectName(QStringLiteral("page:") + s.location);
    return l;
}

// The add-task sheet's search field and its list of analyses.
QLineEdit* searchField(QWidget* sheet) { return sheet->findChild<QLineEdit*>(QStringLiteral("addTaskSearch")); }
// Finds the list by object name. The result is null when the sheet has no such child, and the
// callers use the result without checking it.
ui::GroupedListView* addTaskList(QWidget* sheet) {
    return sheet->findChild<ui::GroupedListView*>(QStringLiteral("addTaskList"));
}

// A shown window with a router over the fixture's scope. The constructor writes a client, and
// start() or open() must run before any helper that goes through router.
struct Harness {
    ProjectsFixture f;
    std::shared_ptr<prefs::Preferences> store;
    std::unique_ptr<router::Router> router;
    qint64 client = 0;

    // Every test makes its projects for this one client, so the client is written before the
    // window exists.
    Harness() { client = f.client(QStringLiteral("Budi")); }
    // Members are destroyed in reverse order: the router, then the preferences, then the fixture,
    // which closes the database last. The router is disposed and posted events are flushed while
    // the database is still open.
    ~Harness() {
        if (router) router->dispose();
        QCoreApplication::sendPostedEvents();
    }

    // The preferences file lives in the fixture's temporary directory. It is placed into the scope
    // before the router is built over that scope.
    void start(const QString& initial) {
        store = std::make_shared<prefs::Preferences>(f.dir.filePath(QStringLiteral("preferences.json")));
        f.scope.overrideWithValue(preferencesProvider, store);
        router = std::make_unique<router::Router>(venkora::testing::pageRouterConfig(f.scope, namedPage));
        // A fixed size makes the checks that depend on layout repeatable, such as card heights and
        // the empty state lying inside the sheet's surface.
        router->view()->resize(900, 820);
        router->view()->show();
        router->view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(router->view(), venkora::testing::kWaitMs));
        // start() waits for the home location before pushing, so every initial route sits above
        // home. A pop returns there, as batchFinishesAfterThePageCloses checks with "/home".
        router->start();
        WAIT_COMPARE(router->location(), venkora::testing::kHomeLocation);
        push(initial);
    }
    // Waits until the detail page is on top and has left its "loading" face, whether it then shows
    // content or an error.
    void open(qint64 project) {
        start(QStringLiteral("/projects/%1").arg(project));
        WAIT_VERIFY(page() && page()->face() != QLatin1String("loading"));
    }
    void push(const QString& location) {
        // push is fired and forgotten. The wait on the location is what makes each push finish
        // before the test goes on.
        state::fireAndForget(router->push(location));
        WAIT_COMPARE(router->location(), location);
    }
    // Null whenever the top of the root navigator is not a detail page, for instance while the
    // project form is shown. Helpers such as rows() check for that.
    ProjectDetailPage* page() { return qobject_cast<ProjectDetailPage*>(router->rootNavigator()->top()); }
    QWidget* window() { return router->view()->window(); }
    // The newest shown widget of that name (a closed dialog may wait for its deletion).
    template <class W = QWidget>
    W* find(const QString& name) {
        return venkora::testing::find<W>(window(), name);
    }
    QLineEdit* edit(const QString& name) { return venkora::testing::edit(window(), name); }
    void click(const QString& name) { venkora::testing::click(window(), name); }
    // Counts the overlays stacked over the window. A dialog alone is 1, and the add-task sheet
    // with its volume dialog is 2; the tests read this to tell what is still open.
    int overlays() { return ui::OverlayHost::of(router->view())->count(); }
    ui::SnackBarHost* snacks() { return ui::SnackBarHost::of(router->view()); }
    // Gives "" while no snack shows, so a WAIT_COMPARE on it waits until the expected snack
    // appears.
    QString snack() { return snacks()->isShowing() ? snacks()->currentText() : QString(); }

    // Each row as "H:title", "N:title", "C:title|subtitle|trailing" or "F:title".
    QStringList rows() {
        QStringList out;
        if (!page()) return out;
        // Reads the list's row model, not painted widgets, so rows scrolled out of view count as
        // well.
        for (const ui::GroupedRow& r : page()->list()->rowModel()->rows()) {
            switch (r.kind) {
                case ui::GroupedRow::Header:
                    out << QStringLiteral("H:") + r.title;
                    break;
                case ui::GroupedRow::Note:
                    out << QStringLiteral("N:") + r.title;
                    break;
                case ui::GroupedRow::Card:
                    // In selection mode a card's trailing text is empty, which gives
                    // "C:title|subtitle|".
                    out << QStringLiteral("C:%1|%2|%3").arg(r.title, r.subtitle, r.trailingText);
                    break;
                case ui::GroupedRow::Footer:
                    out << QStringLiteral("F:") + r.title;
                    break;
            }
        }
        return out;
    }
    // Gives "" while the label is not shown, so WAIT_COMPARE can wait for the label and its text
    // together.
    QString text(const QString& label) { return find<QLabel>(label) ? find<QLabel>(label)->text() : QString(); }
    QString total() { return text(QStringLiteral("projectTotal")); }
    QString heading() { return text(QStringLiteral("projectTaskHeading")); }

    // The list row that shows `title` (a task's name, a section's heading), or -1.
    int rowShowing(const QString& title) {
        // Gives the first row whose title matches. A section header matches only as shown, in
        // capitals ("PEKERJAAN TANAH"), not by its stored name.
        if (!page()) return -1;
        const auto& all = page()->list()->rowModel()->rows();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].title == title) return i;
        return -1;
    }
    // Out of the selection mode the bar shows the select button again.
    bool selecting() { return !find<QToolButton>(QStringLiteral("selectTasksButton")); }

    // Opens the menu of list row `row` and chooses the entry `entry`.
    void chooseRowMenu(int row, const QString& entry) {
        // A row of -1 from rowShowing stops the test here, before openMenu gets a row that does
        // not exist.
        QVERIFY(row >= 0);
        page()->list()->openMenu(row);
        QMenu* menu = nullptr;
        // The assignment inside the wait keeps the menu it found for the steps that follow.
        WAIT_VERIFY((menu = find<QMenu>(QStringLiteral("groupedListMenu"))));
        // Menu entries are looked up by the QAction's object name ("edit", "move", "delete"), not
        // by their text.
        QAction* a = menu->findChild<QAction*>(entry);
        QVERIFY2(a, qPrintable(entry));
        // As a click does: the menu closes, then its action runs. The offscreen platform gives the
        // activation back to the window only when asked.
        menu->close();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), venkora::testing::kWaitMs));
        a->trigger();
    }
    void chooseProjectMenu(const QString& entry) {
        // The project menu is never opened: its action is triggered directly, and the menu is
        // found on the page by name.
        QAction* a = page()->findChild<QMenu*>(QStringLiteral("projectMenu"))->findChild<QAction*>(entry);
        QVERIFY2(a, qPrintable(entry));
        a->trigger();
    }
    // Gives "" when the dialog is not shown or its content is not a label, so a wait on the exact
    // text also waits for the dialog.
    QString dialogText(const QString& name) {
        auto* d = find<ui::DialogFrame>(name);
        auto* l = d ? qobject_cast<QLabel*>(d->content()) : nullptr;
        return l ? l->text() : QString();
    }
    AddTaskSheet* sheet() { return find<AddTaskSheet>(QStringLiteral("addTaskSheet")); }
    // Ctrl+N on the page, then waits for the sheet's list.
    AddTaskSheet* openSheet() {
        QTest::keyClick(page(), Qt::Key_N, Qt::ControlModifier);
        AddTaskSheet* s = nullptr;
        // The wait runs inside a void lambda so that this helper can still return a pointer. On a
        // timeout, s holds whatever was last found, which may be null, and the callers QVERIFY it.
        [&] { WAIT_VERIFY((s = sheet()) && s->face() != QLatin1String("loading")); }();
        return s;
    }
    // The names the sheet's list shows.
    QStringList sheetTitles() {
        QStringList out;
        // Assumes the sheet is shown, because the list is used without a check.
        for (const ui::GroupedRow& r : addTaskList(sheet())->rowModel()->rows()) out << r.title;
        return out;
    }
    // Gives an empty list while no move sheet is shown, so a wait on the targets also waits for
    // the sheet. The names come in the order of the sheet's child rows.
    QStringList moveTargets() {
        QStringList out;
        auto* frame = find<ui::BottomSheetFrame>(QStringLiteral("moveSheet"));
        if (!frame) return out;
        for (auto* r : frame->findChildren<ui::ListRow*>(QStringLiteral("moveTarget"))) out << r->headline();
        return out;
    }
    void chooseMoveTarget(const QString& name) {
        auto* frame = find<ui::BottomSheetFrame>(QStringLiteral("moveSheet"));
        QVERIFY(frame);
        for (auto* r : frame->findChildren<ui::ListRow*>(QStringLiteral("moveTarget")))
            if (r->headline() == name) {
                // Clicks the centre of the row, as a user would, so that the sheet's own click
                // handling runs.
                QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
                return;
            }
        // When no row has that headline, the test fails with the name as its message.
        QFAIL(qPrintable(name));
    }
    // Reads the database, not the page, so it shows what a dialog really wrote. It gives nullopt
    // once the task is deleted.
    std::optional<ProjectTask> storedTask(qint64 id) {
        for (const ProjectTask& t : f.storedTasks())
            if (t.id == id) return t;
        return std::nullopt;
    }
    int storedGroups(qint64 project) { return int(wait(f.repo()->getProjectGroups(project)).size()); }
    void save(const QString& name) {
        // The pictures go to the build directory. The QVERIFY fails only when the file cannot be
        // written.
        QVERIFY(window()->grab().save(QStringLiteral(VENKORA_BINARY_DIR "/") + name + ".png"));
    }
};

// The plan of the examples: two tasks without a section, "Pekerjaan tanah" with one task and
// the empty "Atap".
struct Plan {
    // The ids of the project, its two sections and its three tasks, as makePlan writes them.
    qint64 project = 0, tanah = 0, atap = 0, galian = 0, urugan = 0, beton = 0;
    // Kept so that editProjectReloadsThePlan can add one more task of the same analysis.
    qint64 galianAnalysis = 0;
};

// The order of the writes sets the ids. Galian is written before Beton, so among the lines of no
// section Galian is shown first. The sections have orders 0 and 1, so "Pekerjaan tanah" comes
// before "Atap".
Plan makePlan(Harness& h) {
    Plan p;
    p.project = h.f.project(h.client);
    p.tanah = h.f.section(p.project, QStringLiteral("Pekerjaan tanah"), 0);
    p.atap = h.f.section(p.project, QStringLiteral("Atap"), 1);
    p.galianAnalysis = h.f.analysis(QStringLiteral("Galian Tanah"), 100000.0);
    p.galian = h.f.task(p.project, p.galianAnalysis, 10.0);
    // A unit price of 12000.5 makes the money format show two decimals that are not zero.
    p.urugan = h.f.task(p.project, h.f.analysis(QStringLiteral("Urugan Pasir"), 12000.5), 1.0, p.tanah);
    p.beton = h.f.task(p.project, h.f.analysis(QStringLiteral("Beton"), 2000.0), 10.5);
    return p;
}

// The rows are worked as follows: 10 × 100000 = 1000000, 10.5 × 2000 = 21000 and 1 × 12000.5 =
// 12000.5. Amounts use a comma for the decimals and dots for the thousands. The lines of no
// section come first, then each section's header in capitals with its cards or the empty note,
// then the footer.
const QStringList kPlanRows{
    QStringLiteral("C:Galian Tanah|Vol: 10,00 x Rp 100.000,00|Rp 1.000.000,00"),
    QStringLiteral("C:Beton|Vol: 10,50 x Rp 2.000,00|Rp 21.000,00"),
    QStringLiteral("H:PEKERJAAN TANAH"),
    QStringLiteral("C:Urugan Pasir|Vol: 1,00 x Rp 12.000,50|Rp 12.000,50"),
    QStringLiteral("H:ATAP"),
    QStringLiteral("N:") + kEmptySection,
    QStringLiteral("F:Buat Section Baru"),
};

}  // namespace

class TestProjectDetailPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::theme::install(); }  // the application's own look, for the pictures
    // Flushes the events posted in one test function before the next one starts.
    void cleanup() { QCoreApplication::sendPostedEvents(); }
    void planTexts();
    void keyboardWalk();
    void emptyProjectAndMissingProject();
    void editVolume_data();
    void editVolume();
    void deleteTaskAndMoveTargets();
    void addTask_data();
    void addTask();
    void sheetSearch();
    void sheetWithoutAnalysesAndLoadError();
    void sections();
    void selectionAndBatchDelete();
    void batchWithAFailingStep();
    void batchMove();
    void batchFinishesAfterThePageCloses();
    void deleteProject();
    void deleteProjectFailureStays();
    void editProjectReloadsThePlan();
    void shortcutsInEveryState();
    void addTaskFromTheKeyboard_data();
    void addTaskFromTheKeyboard();
    void totalBeyondTheLimitIsRefused_data();
    void totalBeyondTheLimitIsRefused();
    void lockedDatabaseKeepsTheTypedVolume();
    void handPlacedMegabyteNames();
    void longNameCutOnTheCardWholeOnThePage_data();
    void longNameCutOnTheCardWholeOnThePage();
};

void TestProjectDetailPage::planTexts() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    // 1000000 + 21000 + 12000.50 = 1033000.50.
    QCOMPARE(h.total(), QStringLiteral("Rp 1.033.000,50"));
    // The heading counts tasks (3), not list rows.
    QCOMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (3)"));
    QCOMPARE(h.text(QStringLiteral("projectName")), QStringLiteral("Rumah"));
    QCOMPARE(h.text(QStringLiteral("appBarTitle")), QStringLiteral("Detail Proyek"));
    QCOMPARE(h.text(QStringLiteral("projectScheduleTitle")), QStringLiteral("Jadwal & Kurva S"));
    // The page has the focus, so its shortcuts answer at once.
    WAIT_VERIFY(h.page()->hasFocus() || h.page()->isAncestorOf(QApplication::focusWidget()));
    h.save(QStringLiteral("project_detail_plan"));

    // The schedule card pushes the schedule of this project.
    auto* card = h.find<QWidget>(QStringLiteral("projectScheduleCard"));
    // A click in the middle of the card opens this project's schedule route.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/%1/schedule").arg(p.project));
}

void TestProjectDetailPage::keyboardWalk() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    // The page has no first input, so its scaffold holds the focus; it is inside the page,
    // so the page's shortcuts answer.
    WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.page()->findChild<ui::Scaffold*>()));
    QVERIFY(h.page()->isAncestorOf(QApplication::focusWidget()));
    // Tab reaches the app bar's actions, the schedule card, the plan and the floating button.
    QStringList chain;
    // Twelve Tabs are more than the chain has, so the walk may wrap around. Only membership is
    // checked below, not the order.
    for (int i = 0; i < 12; ++i) {
        // Each Tab goes to the widget that holds the focus at that moment, so the walk follows the
        // focus chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget()) chain << QApplication::focusWidget()->objectName();
    }
    for (const char* name : {"selectTasksButton", "projectMenuButton", "exportPdfButton", "projectScheduleCard",
                             "projectPlanList", "addTaskButton"})
        QVERIFY2(chain.contains(QLatin1String(name)), qPrintable(chain.join(QLatin1Char(','))));

    // In the plan: End reaches "Buat Section Baru", Enter opens its dialog, Escape closes it and
    // the plan has the focus again.
    auto* list = h.page()->list();
    // The Tab walk left the focus elsewhere, so the list is given the focus before the keys.
    list->setFocus();
    // End moves to the last row, which is the footer that creates a section.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    WAIT_VERIFY(h.edit(QStringLiteral("sectionNameInput")));
    WAIT_VERIFY(h.edit(QStringLiteral("sectionNameInput"))->hasFocus());
    h.save(QStringLiteral("project_detail_add_section"));
    QTest::keyClick(h.edit(QStringLiteral("sectionNameInput")), Qt::Key_Escape);
    WAIT_COMPARE(h.overlays(), 0);
    // Closing the dialog gives the focus back to the list that opened it.
    QVERIFY(list->hasFocus());
    // Enter on a task opens its menu; Delete asks to delete it.
    QTest::keyClick(list, Qt::Key_Home);
    // Home moves to the first row, the Galian Tanah card; Enter on a card opens its menu.
    QTest::keyClick(list, Qt::Key_Return);
    WAIT_VERIFY(h.find<QMenu>(QStringLiteral("groupedListMenu")));
    h.save(QStringLiteral("project_detail_task_menu"));
    h.find<QMenu>(QStringLiteral("groupedListMenu"))->close();
    // As in chooseRowMenu, the window is made active again after the menu closes, so that Delete
    // reaches the list.
    h.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window(), venkora::testing::kWaitMs));
    list->setFocus();
    // Delete acts on the current row, which is still the first task.
    QTest::keyClick(list, Qt::Key_Delete);
    WAIT_COMPARE(h.dialogText(QStringLiteral("deleteTaskDialog")),
                 QStringLiteral("Hapus \"Galian Tanah\" dari proyek?"));
}

void TestProjectDetailPage::emptyProjectAndMissingProject() {
    Harness h;
    const qint64 project = h.f.project(h.client);
    h.open(project);
    // Even a project with no task and no section shows the footer row.
    WAIT_COMPARE(h.rows(), QStringList{QStringLiteral("F:Buat Section Baru")});
    QCOMPARE(h.total(), QStringLiteral("Rp 0,00"));
    QCOMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (0)"));

    // A project that does not exist shows the error of the plan in place of the body.
    h.push(QStringLiteral("/projects/%1").arg(project + 100));
    // The push places a second detail page on top, and page() now returns that page.
    WAIT_COMPARE(h.page()->face(), QStringLiteral("error"));
    QVERIFY(h.text(QStringLiteral("projectDetailError")).startsWith(QStringLiteral("Error: ")));
    // "Error: " is 7 characters, so a longer text means a reason follows it.
    QVERIFY(h.text(QStringLiteral("projectDetailError")).size() > 7);
}

void TestProjectDetailPage::editVolume_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("trailing");
    QTest::addColumn<QString>("total");
    // 48.24 × 100000 = 4824000, and the total is 4824000 + 21000 + 12000.50 = 4857000.50.
    QTest::newRow("decimal comma") << "48,24" << true << 48.24 << "Rp 4.824.000,00"
                                   << "Rp 4.857.000,50";
    // Text with both a dot and a comma is refused, not read as a thousands mark. Every refused row
    // keeps volume 10 and the plan's first figures.
    QTest::newRow("two marks") << "1.250,5" << false << 10.0 << "Rp 1.000.000,00"
                               << "Rp 1.033.000,50";
    QTest::newRow("letters") << "abc" << false << 10.0 << "Rp 1.000.000,00"
                             << "Rp 1.033.000,50";
    QTest::newRow("empty") << "" << false << 10.0 << "Rp 1.000.000,00"
                           << "Rp 1.033.000,50";
    QTest::newRow("infinity") << "inf" << false << 10.0 << "Rp 1.000.000,00"
                              << "Rp 1.033.000,50";
    QTest::newRow("too large to be finite") << "1e999" << false << 10.0 << "Rp 1.000.000,00"
                                            << "Rp 1.033.000,50";
    QTest::newRow("zero") << "0" << false << 10.0 << "Rp 1.000.000,00"
                          << "Rp 1.033.000,50";
    QTest::newRow("negative") << "-3" << false << 10.0 << "Rp 1.000.000,00"
                              << "Rp 1.033.000,50";
    // The blanks are trimmed before the number is read. 12.5 × 100000 = 1250000, and the total is
    // 1283000.50.
    QTest::newRow("blanks around") << " 12.5 " << true << 12.5 << "Rp 1.250.000,00"
                                   << "Rp 1.283.000,50";
    // 0.01 × 100000 = 1000, and 1000 + 21000 + 12000.50 = 34000.50.
    QTest::newRow("small") << "0.01" << true << 0.01 << "Rp 1.000,00"
                           << "Rp 34.000,50";
}

void TestProjectDetailPage::editVolume() {
    QFETCH(QString, typed);
    QFETCH(bool, saves);
    QFETCH(double, volume);
    QFETCH(QString, trailing);
    QFETCH(QString, total);
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Galian Tanah")), QStringLiteral("edit"));
    WAIT_VERIFY(h.edit(QStringLiteral("editVolumeInput")));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("editVolumeDialog"))->title(), QStringLiteral("Edit Galian Tanah"));
    // The field starts with the stored volume in the form "10.0", with a dot, not with the plan's
    // text "10,00".
    QCOMPARE(h.edit(QStringLiteral("editVolumeInput"))->text(), QStringLiteral("10.0"));
    WAIT_VERIFY(h.edit(QStringLiteral("editVolumeInput"))->hasFocus());
    // setText replaces the whole text, so nothing needs to be selected first.
    h.edit(QStringLiteral("editVolumeInput"))->setText(typed);
    h.click(QStringLiteral("editVolumeUpdate"));
    if (saves) {
        WAIT_COMPARE(h.overlays(), 0);
    } else {
        // Refused as the add-task sheet refuses it, with its message; the dialog stays open.
        WAIT_COMPARE(h.snack(), kBadVolume);
        QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
        QCOMPARE(h.overlays(), 1);
        QCOMPARE(h.edit(QStringLiteral("editVolumeInput"))->text(), typed);
        if (typed == QLatin1String("-3")) h.save(QStringLiteral("edit_volume_refused"));
        // Settling lets any write that was started finish before the volume is read from the
        // store, so a refused volume truly left 10.
        h.f.settle();
    }
    WAIT_COMPARE(h.storedTask(p.galian)->volume, volume);
    // Row 0 is Galian Tanah in both outcomes; the third field of the row is its trailing amount.
    WAIT_COMPARE(h.rows().value(0).section(QLatin1Char('|'), 2), trailing);
    WAIT_COMPARE(h.total(), total);
}

void TestProjectDetailPage::deleteTaskAndMoveTargets() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);

    // The move sheet lists no section first, then the sections as stored, in display order.
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Galian Tanah")), QStringLiteral("move"));
    // The sheet lists the choice without a section first, then the sections.
    WAIT_COMPARE(h.moveTargets(), (QStringList{QStringLiteral("Tanpa Section / Umum"),
                                               QStringLiteral("Pekerjaan tanah"), QStringLiteral("Atap")}));
    QCOMPARE(h.find<QLabel>(QStringLiteral("sheetTitle"))->text(), QStringLiteral("Pindah ke Section"));
    // After the move, the rows are Beton, the PEKERJAAN TANAH header with its card, then the ATAP
    // header with Galian in place of the empty note, then the footer.
    h.chooseMoveTarget(QStringLiteral("Atap"));
    WAIT_COMPARE(h.rows(),
                 (QStringList{kPlanRows[1], kPlanRows[2], kPlanRows[3], kPlanRows[4], kPlanRows[0], kPlanRows[6]}));
    QCOMPARE(h.storedTask(p.galian)->groupId, std::optional<qint64>(p.atap));

    // Back to no section: it takes its place among the tasks of no section in the store's order.
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Galian Tanah")), QStringLiteral("move"));
    WAIT_VERIFY(!h.moveTargets().isEmpty());
    h.chooseMoveTarget(QStringLiteral("Tanpa Section / Umum"));
    // Galian is again shown ahead of Beton, because it was written first.
    WAIT_COMPARE(h.rows(), kPlanRows);

    // Delete: the exact question, "Batal" keeps the task, "Hapus" removes it.
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Beton")), QStringLiteral("delete"));
    WAIT_COMPARE(h.dialogText(QStringLiteral("deleteTaskDialog")), QStringLiteral("Hapus \"Beton\" dari proyek?"));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("deleteTaskDialog"))->title(), QStringLiteral("Hapus Pekerjaan?"));
    h.click(QStringLiteral("deleteTaskDialogCancel"));
    WAIT_COMPARE(h.overlays(), 0);
    // Settling first means that a delete which Batal had wrongly started would already have run.
    h.f.settle();
    QVERIFY(h.storedTask(p.beton));
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Beton")), QStringLiteral("delete"));
    WAIT_VERIFY(h.find<ui::DialogFrame>(QStringLiteral("deleteTaskDialog")));
    h.click(QStringLiteral("deleteTaskDialogConfirm"));
    WAIT_COMPARE(h.overlays(), 0);
    WAIT_VERIFY(!h.storedTask(p.beton));
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (2)"));
    // 1033000.50 − 21000 = 1012000.50, and two tasks remain.
    WAIT_COMPARE(h.total(), QStringLiteral("Rp 1.012.000,50"));
}

void TestProjectDetailPage::addTask_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("added");  // 0: nothing is added
    QTest::newRow("blanks around") << " 2.5 " << 2.5;
    QTest::newRow("decimal comma") << "2,5" << 2.5;
    // Both marks are present, so the text is refused as in editVolume.
    QTest::newRow("two marks") << "1.002,5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "x" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-1" << 0.0;
    // "nan" and "inf" are refused like any other volume that is not a number greater than 0.
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
}

void TestProjectDetailPage::addTask() {
    QFETCH(QString, typed);
    QFETCH(double, added);
    Harness h;
    const qint64 project = h.f.project(h.client);
    const qint64 tanah = h.f.section(project, QStringLiteral("Tanah"));
    // A task already inside a section, so that a new task with no section must appear above the
    // TANAH header.
    h.f.task(project, h.f.analysis(QStringLiteral("Urugan"), 1000.0), 1.0, tanah);
    h.f.analysis(QStringLiteral("Galian Tanah"), 100000.0);
    h.open(project);
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (1)"));
    AddTaskSheet* sheet = h.openSheet();
    QVERIFY(sheet);
    // The sheet lists every analysis in the order stored, including one already used by a task of
    // this project.
    QCOMPARE(h.sheetTitles(), (QStringList{QStringLiteral("Urugan"), QStringLiteral("Galian Tanah")}));
    addTaskList(sheet)->setFocus();
    // Row 1 is Galian Tanah.
    addTaskList(sheet)->setCurrentIndex(addTaskList(sheet)->model()->index(1, 0));
    QTest::keyClick(addTaskList(sheet), Qt::Key_Return);
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput")));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("volumeDialog"))->title(), QStringLiteral("Galian Tanah"));
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput"))->hasFocus());
    // The field is empty, so the typed text becomes the whole value.
    QTest::keyClicks(h.edit(QStringLiteral("volumeInput")), typed);
    QTest::keyClick(h.edit(QStringLiteral("volumeInput")), Qt::Key_Return);  // "Simpan" is the default
    if (added > 0) {
        WAIT_COMPARE(h.overlays(), 0);
        WAIT_COMPARE(h.f.storedTasks().size(), 2);
        const QList<ProjectTask> tasks = h.f.storedTasks();
        QCOMPARE(tasks.last().volume, added);
        QCOMPARE(tasks.last().groupId, std::optional<qint64>());
        // 2.5 × 100000 = 250000. The new task has no section, so it is row 0, ahead of the
        // section.
        WAIT_COMPARE(h.rows().value(0), QStringLiteral("C:Galian Tanah|Vol: 2,50 x Rp 100.000,00|Rp 250.000,00"));
        QCOMPARE(h.rows().value(1), QStringLiteral("H:TANAH"));
    } else {
        WAIT_COMPARE(h.snack(), kBadVolume);
        QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
        // Two overlays: the sheet, and the volume dialog that stays open over it.
        QCOMPARE(h.overlays(), 2);
        QCOMPARE(h.edit(QStringLiteral("volumeInput"))->text(), typed);
        h.f.settle();
        // After settling, the store still holds only the task written before the page opened.
        QCOMPARE(h.f.storedTasks().size(), 1);
        // "Batal" goes back to the list, the sheet stays.
        h.click(QStringLiteral("volumeCancel"));
        // Batal closes only the volume dialog, so the count drops from 2 to 1.
        WAIT_COMPARE(h.overlays(), 1);
    }
}

void TestProjectDetailPage::sheetSearch() {
    Harness h;
    const qint64 project = h.f.project(h.client);
    // Each analysis gets a new material at 1000, so the prices play no part in the search.
    auto add = [&](const QString& code, const QString& sni, const QString& name) {
        const qint64 m = h.f.material(1000.0);
        QList<AnalysisItemsCompanion> items{AnalysisItemsCompanion{.materialId = m, .coefficient = 1.0}};
        wait(
            h.f.repo()->createAnalysis(AnalysesCompanion::insert({.code = code, .sniCode = sni, .name = name}), items));
    };
    add(QStringLiteral("A.2.2.1"), QStringLiteral("SNI 2835:2008"), QStringLiteral("Galian Tanah Biasa"));
    add(QStringLiteral("A.2.2.3"), QStringLiteral("SNI 2835:2008"), QStringLiteral("Urugan Pasir"));
    add(QStringLiteral("B.4.1"), QStringLiteral("SNI 7394:2008"), QStringLiteral("Beton Mutu K-225"));
    // The analysis page's own search text does not narrow the sheet.
    auto analysisPageQuery = h.f.scope.read(analysisSearchQueryProvider);
    analysisPageQuery->set(QStringLiteral("Beton"));
    h.open(project);
    AddTaskSheet* sheet = h.openSheet();
    QVERIFY(sheet);
    const QStringList all{QStringLiteral("Galian Tanah Biasa"), QStringLiteral("Urugan Pasir"),
                          QStringLiteral("Beton Mutu K-225")};
    QCOMPARE(h.sheetTitles(), all);
    QCOMPARE(h.text(QStringLiteral("addTaskCount")), QStringLiteral("3 analisa ditemukan"));
    // The search field has the focus as soon as the sheet opens, so typing filters at once.
    WAIT_VERIFY(searchField(sheet)->hasFocus());
    h.save(QStringLiteral("project_detail_add_task_sheet"));

    struct Case {
        QString query;
        QStringList found;
    };
    // The search matches the name or the code and ignores case: "GALIAN" and " pasir" match names,
    // while "B.4" and "a.2.2" match codes.
    const QList<Case> cases{
        {QStringLiteral("GALIAN"), {all[0]}},
        {QStringLiteral("B.4"), {all[2]}},
        {QStringLiteral("a.2.2"), {all[0], all[1]}},
        {QStringLiteral(" pasir"), {all[1]}},
        {QStringLiteral("pasir "), {}},    // blanks are part of the query
        {QStringLiteral("SNI 2835"), {}},  // the SNI code is not searched
    };
    for (const Case& c : cases) {
        // The list is compared right after setText, with no wait, so filtering happens at once.
        searchField(sheet)->setText(c.query);
        QCOMPARE(h.sheetTitles(), c.found);
        QCOMPARE(sheet->face(), c.found.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list"));
        // The count label exists only while something is found.
        QCOMPARE(h.find<QLabel>(QStringLiteral("addTaskCount")) != nullptr, !c.found.isEmpty());
    }
    // The last case is the one still shown. The empty text quotes "SNI 2835" in lower case.
    QCOMPARE(h.text(QStringLiteral("addTaskEmptyTitle")), QStringLiteral("Tidak ada hasil"));
    QCOMPARE(h.text(QStringLiteral("addTaskEmptyText")),
             QStringLiteral("Tidak ditemukan analisa dengan kata kunci \"sni 2835\""));
    // The empty state stands in the sheet's visible surface, not far down an area it never shows.
    auto* overlays = ui::OverlayHost::of(h.window());
    // The sheet's top area, mapped into the window's coordinates.
    const QRect surface(overlays->mapTo(h.window(), overlays->topArea().topLeft()), overlays->topArea().size());
    QVERIFY(h.window()->rect().contains(surface));
    for (const char* part : {"addTaskEmptyTitle", "addTaskEmptyText", "addTaskClearSearch"}) {
        QWidget* w = h.find<QWidget>(QString::fromLatin1(part));
        QVERIFY2(surface.contains(QRect(w->mapTo(h.window(), QPoint(0, 0)), w->size())), part);
    }
    // Clearing empties the search and brings back all three analyses with their count.
    h.click(QStringLiteral("addTaskClearSearch"));
    QCOMPARE(searchField(sheet)->text(), QString());
    QCOMPARE(h.sheetTitles(), all);
    QCOMPARE(h.text(QStringLiteral("addTaskCount")), QStringLiteral("3 analisa ditemukan"));
}

void TestProjectDetailPage::sheetWithoutAnalysesAndLoadError() {
    Harness h;
    const qint64 project = h.f.project(h.client);
    h.open(project);
    AddTaskSheet* sheet = h.openSheet();
    QVERIFY(sheet);
    // With no analyses at all, the sheet shows "empty" even for an empty search, and its text
    // quotes "".
    QCOMPARE(sheet->face(), QStringLiteral("empty"));
    QCOMPARE(h.text(QStringLiteral("addTaskEmptyText")),
             QStringLiteral("Tidak ditemukan analisa dengan kata kunci \"\""));
    QVERIFY(!h.find<QLabel>(QStringLiteral("addTaskCount")));
    ui::OverlayHost::of(h.window())->closeAll();
    // Waits until the sheet is gone, so that the next openSheet cannot find the old one.
    WAIT_VERIFY(!h.window()->findChild<AddTaskSheet*>(QStringLiteral("addTaskSheet")));

    // A sheet opened afresh reads the analyses afresh: here their table is gone.
    wait(h.f.db->customStatement(QStringLiteral("DROP TABLE analysis_items")));
    wait(h.f.db->customStatement(QStringLiteral("DROP TABLE analyses")));
    // The sheet reads the analyses again on opening, so this time it fails, and the error text
    // names the missing table.
    sheet = h.openSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->face(), QStringLiteral("error"));
    QCOMPARE(h.text(QStringLiteral("addTaskErrorTitle")), QStringLiteral("Terjadi kesalahan"));
    QVERIFY(h.text(QStringLiteral("addTaskErrorText")).startsWith(QStringLiteral("Error: ")));
    QVERIFY(h.text(QStringLiteral("addTaskErrorText")).contains(QStringLiteral("analyses")));
}

void TestProjectDetailPage::sections() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    auto addSection = [&](const QString& name) {
        // The footer is the last row; activating it opens the dialog that creates a section.
        h.page()->list()->activate(int(h.rows().size()) - 1);  // "Buat Section Baru"
        WAIT_VERIFY(h.edit(QStringLiteral("sectionNameInput")));
        QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("sectionDialog"))->title(),
                 QStringLiteral("Buat Section Baru"));
        QCOMPARE(h.edit(QStringLiteral("sectionNameInput"))->text(), QString());
        QTest::keyClicks(h.edit(QStringLiteral("sectionNameInput")), name);
        h.click(QStringLiteral("sectionSave"));
    };
    // An empty name is refused and the dialog stays.
    addSection(QString());
    // Settling lets any write finish before the count. Only the plan's two sections are stored.
    h.f.settle();
    QCOMPARE(h.overlays(), 1);
    QCOMPARE(h.storedGroups(p.project), 2);
    h.click(QStringLiteral("sectionCancel"));
    WAIT_COMPARE(h.overlays(), 0);
    // Blanks make a section with a blank header; order 0 puts it with the sections of order 0.
    addSection(QStringLiteral("   "));
    WAIT_COMPARE(h.overlays(), 0);
    WAIT_COMPARE(h.rows().size(), kPlanRows.size() + 2);
    // Rows 0 to 3 are Galian, Beton, the PEKERJAAN TANAH header and its card. The new section has
    // order 0 and a higher id than "Pekerjaan tanah", so it comes next, at rows 4 and 5, ahead of
    // ATAP with order 1.
    QCOMPARE(h.rows().mid(4, 2), (QStringList{QStringLiteral("H:   "), QStringLiteral("N:") + kEmptySection}));

    // Rename: the field starts with the name as stored; the header shows the new one in capitals.
    h.chooseRowMenu(h.rowShowing(QStringLiteral("PEKERJAAN TANAH")), QStringLiteral("edit"));
    WAIT_VERIFY(h.edit(QStringLiteral("sectionNameInput")));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("sectionDialog"))->title(), QStringLiteral("Ubah Nama Section"));
    QCOMPARE(h.edit(QStringLiteral("sectionNameInput"))->text(), QStringLiteral("Pekerjaan tanah"));
    h.edit(QStringLiteral("sectionNameInput"))->setText(QStringLiteral("Pondasi batu"));
    h.click(QStringLiteral("sectionSave"));
    // The renamed section keeps its place, so its header is still row 2.
    WAIT_COMPARE(h.rows().value(2), QStringLiteral("H:PONDASI BATU"));

    // Delete: the exact message with the stored name; the section's task joins the tasks of no section.
    h.chooseRowMenu(h.rowShowing(QStringLiteral("PONDASI BATU")), QStringLiteral("delete"));
    // The question quotes the name as stored, not the header in capitals.
    WAIT_COMPARE(h.dialogText(QStringLiteral("deleteSectionDialog")),
                 QStringLiteral("Hapus \"Pondasi batu\"? Pekerjaan didalamnya TIDAK akan terhapus, tetapi akan menjadi "
                                "tanpa section."));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("deleteSectionDialog"))->title(), QStringLiteral("Hapus Section?"));
    h.click(QStringLiteral("deleteSectionDialogConfirm"));
    WAIT_COMPARE(h.overlays(), 0);
    // Urugan joins the lines of no section between Galian and Beton, because the tasks were
    // written as Galian, Urugan, Beton. The blank section now comes right after those lines.
    WAIT_COMPARE(h.rows().mid(0, 4), (QStringList{kPlanRows[0], kPlanRows[3], kPlanRows[1], QStringLiteral("H:   ")}));
    QCOMPARE(h.storedTask(p.urugan)->groupId, std::optional<qint64>());
    QCOMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (3)"));
}

void TestProjectDetailPage::selectionAndBatchDelete() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    // Both batch buttons are found before selection mode starts; they stay hidden until a task is
    // ticked.
    auto* move = h.page()->findChild<QToolButton*>(QStringLiteral("batchMoveButton"));
    auto* del = h.page()->findChild<QToolButton*>(QStringLiteral("batchDeleteButton"));
    h.click(QStringLiteral("selectTasksButton"));
    QCOMPARE(h.text(QStringLiteral("appBarTitle")), QStringLiteral("0 dipilih"));
    QVERIFY(!move->isVisible() && !del->isVisible());
    QVERIFY(!h.page()->findChild<QToolButton*>(QStringLiteral("exportPdfButton"))->isVisible());
    // Task lines carry a checkbox and no amount or menu; headers and the footer stay.
    QCOMPARE(h.rows().value(0), QStringLiteral("C:Galian Tanah|Vol: 10,00 x Rp 100.000,00|"));
    QVERIFY(h.page()->list()->rowModel()->rowAt(0).checkable);
    QVERIFY(h.page()->list()->rowModel()->rowAt(0).menu.isEmpty());

    // Ticked in the order C, A, B, by click and by key.
    auto clickRow = [&](const QString& task) {
        // The click lands at x 120 inside the row's height, on the viewport, as a mouse click
        // would.
        auto* list = h.page()->list();
        QPoint at = list->visualRect(list->model()->index(h.rowShowing(task), 0)).center();
        at.setX(120);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    clickRow(QStringLiteral("Beton"));
    clickRow(QStringLiteral("Galian Tanah"));
    h.page()->list()->setFocus();
    h.page()->list()->setCurrentIndex(
        h.page()->list()->model()->index(h.rowShowing(QStringLiteral("Urugan Pasir")), 0));
    QTest::keyClick(h.page()->list(), Qt::Key_Space);
    // The ids keep the order in which they were ticked (Beton, Galian, Urugan), not the order of
    // the plan.
    QCOMPARE(h.page()->selectedTaskIds(), (QList<qint64>{p.beton, p.galian, p.urugan}));
    QCOMPARE(h.text(QStringLiteral("appBarTitle")), QStringLiteral("3 dipilih"));
    QVERIFY(move->isVisible() && del->isVisible());
    QVERIFY(h.page()->list()->rowModel()->rowAt(0).checked);
    h.save(QStringLiteral("project_detail_selection"));

    // Unticking and leaving the mode: entering again starts with nothing ticked.
    clickRow(QStringLiteral("Galian Tanah"));
    QCOMPARE(h.page()->selectedTaskIds(), (QList<qint64>{p.beton, p.urugan}));
    // In selection mode the back button is the one that leaves the mode.
    h.page()->findChild<QToolButton*>(QStringLiteral("backButton"))->click();  // the close button
    QVERIFY(!h.selecting());
    QCOMPARE(h.text(QStringLiteral("appBarTitle")), QStringLiteral("Detail Proyek"));
    h.click(QStringLiteral("selectTasksButton"));
    // Leaving the mode cleared the ticks, so nothing carries over.
    QCOMPARE(h.page()->selectedTaskIds(), QList<qint64>{});
    clickRow(QStringLiteral("Beton"));
    clickRow(QStringLiteral("Galian Tanah"));
    clickRow(QStringLiteral("Urugan Pasir"));

    h.click(QStringLiteral("batchDeleteButton"));
    WAIT_COMPARE(h.dialogText(QStringLiteral("batchDeleteDialog")),
                 QStringLiteral("Yakin ingin menghapus 3 task yang dipilih?"));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("batchDeleteDialog"))->title(), QStringLiteral("Konfirmasi Hapus"));
    h.click(QStringLiteral("batchDeleteDialogConfirm"));
    // The snack counts the deleted tasks and uses the Warning kind.
    WAIT_COMPARE(h.snack(), QStringLiteral("3 task berhasil dihapus"));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Warning);
    // No second snack waits behind it, so no step failed.
    QCOMPARE(h.snacks()->pendingCount(), 0);
    QVERIFY(!h.selecting());
    QCOMPARE(h.text(QStringLiteral("appBarTitle")), QStringLiteral("Detail Proyek"));
    QCOMPARE(h.f.storedTasks().size(), 0);
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (0)"));
}

void TestProjectDetailPage::batchWithAFailingStep() {
    Harness h;
    const Plan p = makePlan(h);
    // An SQLite trigger aborts the delete of the Galian task alone, with the reason 'task
    // terkunci'.
    wait(h.f.db->customStatement(
        QStringLiteral("CREATE TRIGGER keep_galian BEFORE DELETE ON project_tasks WHEN OLD.id = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'task terkunci'); END")
            .arg(p.galian)));
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    // The page's own handlers are called directly, in place of clicks, to build the selection
    // quickly.
    h.page()->_toggleSelectionMode();
    // Galian is ticked second, so the failing step lies between two that succeed.
    for (qint64 id : {p.beton, p.galian, p.urugan}) h.page()->_toggleTaskSelection(id);
    h.page()->_showBatchDeleteDialog();
    WAIT_VERIFY(h.find<ui::DialogFrame>(QStringLiteral("batchDeleteDialog")));
    h.click(QStringLiteral("batchDeleteDialogConfirm"));
    // Only the steps that succeeded are counted; the failure follows in red with its reason.
    WAIT_COMPARE(h.snack(), QStringLiteral("2 task berhasil dihapus"));
    // The failure snack waits behind the snack that reports success.
    QCOMPARE(h.snacks()->pendingCount(), 1);
    // Dismissing the first snack brings the failure snack forward.
    h.snacks()->dismissCurrent();
    WAIT_VERIFY(h.snack().startsWith(QStringLiteral("1 task gagal diproses: ")));
    QVERIFY(h.snack().contains(QStringLiteral("task terkunci")));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
    const QList<ProjectTask> left = h.f.storedTasks();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().id, p.galian);
    // The last step succeeded, so the plan is shown again.
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (1)"));
}

void TestProjectDetailPage::batchMove() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.page()->_toggleSelectionMode();
    h.page()->_toggleTaskSelection(p.beton);
    h.page()->_toggleTaskSelection(p.galian);
    h.click(QStringLiteral("batchMoveButton"));
    WAIT_COMPARE(h.moveTargets(), (QStringList{QStringLiteral("Tanpa Section / Umum"),
                                               QStringLiteral("Pekerjaan tanah"), QStringLiteral("Atap")}));
    // The title carries the number of tasks ticked.
    QCOMPARE(h.find<QLabel>(QStringLiteral("sheetTitle"))->text(), QStringLiteral("Pindah 2 Task ke Section"));
    h.chooseMoveTarget(QStringLiteral("Atap"));
    WAIT_COMPARE(h.snack(), QStringLiteral("2 task berhasil dipindahkan"));
    // A move reports with the Success kind, while a batch delete uses Warning.
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Success);
    QVERIFY(!h.selecting());
    // In the section they follow the plan's order, not the order they were ticked in.
    WAIT_COMPARE(h.rows(), (QStringList{QStringLiteral("H:PEKERJAAN TANAH"), kPlanRows[3], QStringLiteral("H:ATAP"),
                                        kPlanRows[0], kPlanRows[1], kPlanRows[6]}));
}

void TestProjectDetailPage::batchFinishesAfterThePageCloses() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.page()->_toggleSelectionMode();
    for (qint64 id : {p.beton, p.galian, p.urugan}) h.page()->_toggleTaskSelection(id);
    h.page()->_showBatchDeleteDialog();
    WAIT_VERIFY(h.find<ui::DialogFrame>(QStringLiteral("batchDeleteDialog")));
    h.click(QStringLiteral("batchDeleteDialogConfirm"));
    // The dialog is gone right after the confirm, before any delete has run.
    QCOMPARE(h.overlays(), 0);
    // The page goes before the first step has run: the confirmed batch still deletes every task.
    h.router->pop();
    // start() pushed the page over home, so the pop lands on "/home".
    WAIT_COMPARE(h.router->location(), QStringLiteral("/home"));
    WAIT_COMPARE(h.f.storedTasks().size(), 0);
    // After everything has settled, no snack is shown: the batch reports nothing once its page has
    // left.
    h.f.settle();
    QVERIFY(!h.snacks()->isShowing());
}

void TestProjectDetailPage::deleteProject() {
    Harness h;
    const Plan p = makePlan(h);
    const qint64 other = h.f.project(h.client, QStringLiteral("Gudang"));
    // Starting on the list means that deleting the project returns to "/projects".
    h.start(QStringLiteral("/projects"));
    // Both projects are shown as cards before the delete.
    WAIT_COMPARE(shownInOrder<ProjectCard>(h.router->rootNavigator()->top()).size(), 2);
    h.push(QStringLiteral("/projects/%1").arg(p.project));
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.chooseProjectMenu(QStringLiteral("delete"));
    WAIT_COMPARE(
        h.dialogText(QStringLiteral("deleteProjectDialog")),
        QStringLiteral("Yakin ingin menghapus proyek ini? Semua data termasuk pekerjaan dan analisa di dalamnya "
                       "akan hilang permanen."));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("deleteProjectDialog"))->title(), QStringLiteral("Hapus Proyek?"));
    h.click(QStringLiteral("deleteProjectDialogConfirm"));
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects"));
    QCOMPARE(h.overlays(), 0);
    auto* list = qobject_cast<ProjectListPage*>(h.router->rootNavigator()->top());
    QVERIFY(list);
    WAIT_COMPARE(shownInOrder<ProjectCard>(list).size(), 1);
    // Only the other project, the one named "Gudang", is left on the list.
    QCOMPARE(shownInOrder<ProjectCard>(list).first()->objectName(), QStringLiteral("projectCard:%1").arg(other));
    // The project's tasks go with it.
    WAIT_COMPARE(h.f.storedTasks().size(), 0);
}

void TestProjectDetailPage::deleteProjectFailureStays() {
    Harness h;
    const Plan p = makePlan(h);
    // Every delete of a project aborts with the reason 'disk penuh', which the snack shows after
    // its own text.
    wait(h.f.db->customStatement(QStringLiteral(
        "CREATE TRIGGER keep_projects BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'disk penuh'); END")));
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.chooseProjectMenu(QStringLiteral("delete"));
    WAIT_VERIFY(h.find<ui::DialogFrame>(QStringLiteral("deleteProjectDialog")));
    h.click(QStringLiteral("deleteProjectDialogConfirm"));
    WAIT_COMPARE(h.snack(), QStringLiteral("Gagal menghapus proyek: disk penuh"));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
    QVERIFY(h.page());
    QCOMPARE(h.router->location(), QStringLiteral("/projects/%1").arg(p.project));
    // All three tasks of the plan remain.
    QCOMPARE(h.f.storedTasks().size(), 3);
    // The dialog stays for another try or "Batal".
    QCOMPARE(h.overlays(), 1);
    h.click(QStringLiteral("deleteProjectDialogCancel"));
    WAIT_COMPARE(h.overlays(), 0);
    // The plan is unchanged after Batal.
    QCOMPARE(h.rows(), kPlanRows);
}

void TestProjectDetailPage::editProjectReloadsThePlan() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    h.chooseProjectMenu(QStringLiteral("edit"));
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/edit/%1").arg(p.project));
    // A change the page does not know of; the form goes back without saving.
    h.f.task(p.project, p.galianAnalysis, 1.0, p.atap);
    // Leaving the form makes the detail page build its plan again, which picks up the new task.
    h.router->pop();
    WAIT_VERIFY(h.page());
    // 1033000.50 + 1 × 100000 = 1133000.50, and there are 4 tasks.
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (4)"));
    WAIT_COMPARE(h.total(), QStringLiteral("Rp 1.133.000,50"));

    // The menu's schedule entry goes to the same route as the schedule card.
    h.chooseProjectMenu(QStringLiteral("schedule"));
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/%1/schedule").arg(p.project));
}

void TestProjectDetailPage::shortcutsInEveryState() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    // Ctrl+P opens the report sheet above the page, and Escape closes it.
    QTest::keyClick(h.page(), Qt::Key_P, Qt::ControlModifier);
    // The report sheet counts as one overlay.
    WAIT_COMPARE(h.overlays(), 1);
    ui::OverlayHost::of(h.window())->closeAll();
    WAIT_COMPARE(h.overlays(), 0);
    // In selection mode, Ctrl+N still opens the add-task sheet.
    h.click(QStringLiteral("selectTasksButton"));
    // The sheet opens in selection mode as well, with itself as the only overlay.
    QVERIFY(h.openSheet());
    QCOMPARE(h.overlays(), 1);
    h.save(QStringLiteral("project_detail_sheet_over_selection"));
    ui::OverlayHost::of(h.window())->closeAll();
    WAIT_COMPARE(h.overlays(), 0);
    // Leaves selection mode before the plan is broken.
    h.page()->_toggleSelectionMode();

    // With the plan in error (its table gone), both shortcuts and the floating button still work.
    wait(h.f.db->customStatement(QStringLiteral("DROP TABLE project_groups")));
    // Invalidating the provider forces a rebuild, which fails on the dropped table.
    h.f.scope.invalidate(projectDetailControllerProvider(p.project));
    WAIT_COMPARE(h.page()->face(), QStringLiteral("error"));
    QVERIFY(h.text(QStringLiteral("projectDetailError")).contains(QStringLiteral("project_groups")));
    QVERIFY(h.openSheet());
    ui::OverlayHost::of(h.window())->closeAll();
    WAIT_COMPARE(h.overlays(), 0);
    QTest::keyClick(h.page(), Qt::Key_P, Qt::ControlModifier);
    WAIT_COMPARE(h.overlays(), 1);
    ui::OverlayHost::of(h.window())->closeAll();
    WAIT_COMPARE(h.overlays(), 0);
    // The floating button opens the sheet too, while the plan is in error.
    h.click(QStringLiteral("addTaskButton"));
    WAIT_VERIFY(h.sheet());
}

void TestProjectDetailPage::addTaskFromTheKeyboard_data() {
    QTest::addColumn<QString>("pick");  // how the analysis is picked: Enter in the search, or Down then Enter
    QTest::newRow("Enter in the search") << "enter";
    QTest::newRow("Down, Down, Enter") << "down";
}

// The whole add from the keyboard: Ctrl+N, typing filters, Down goes into the
// list, Enter picks, the volume field has the focus, a refused "54,5" says so
// above the sheet, "54.5" and Enter save, and Escape closes what is open.
void TestProjectDetailPage::addTaskFromTheKeyboard() {
    QFETCH(QString, pick);
    Harness h;
    const qint64 project = h.f.project(h.client);
    h.f.analysis(QStringLiteral("Urugan Pasir"), 1000.0);
    h.f.analysis(QStringLiteral("Galian Tanah Biasa"), 100000.0);
    h.f.analysis(QStringLiteral("Galian Tanah Keras"), 200000.0);
    h.open(project);
    AddTaskSheet* sheet = h.openSheet();
    QVERIFY(sheet);
    WAIT_VERIFY(searchField(sheet)->hasFocus());
    // The lower-case "galian" matches both Galian analyses.
    QTest::keyClicks(searchField(sheet), QStringLiteral("galian"));
    QCOMPARE(h.sheetTitles(),
             (QStringList{QStringLiteral("Galian Tanah Biasa"), QStringLiteral("Galian Tanah Keras")}));
    QString expected = QStringLiteral("Galian Tanah Biasa");
    if (pick == QLatin1String("enter")) {
        // Enter in the search picks the first match, Galian Tanah Biasa.
        QTest::keyClick(searchField(sheet), Qt::Key_Return);
    } else {
        // The first Down moves the focus into the list at row 0, and the second Down moves to row
        // 1.
        QTest::keyClick(searchField(sheet), Qt::Key_Down);
        QVERIFY(addTaskList(sheet)->hasFocus());
        QCOMPARE(addTaskList(sheet)->currentIndex().row(), 0);
        QTest::keyClick(addTaskList(sheet), Qt::Key_Down);
        QTest::keyClick(addTaskList(sheet), Qt::Key_Return);
        expected = QStringLiteral("Galian Tanah Keras");
    }
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput")));
    QCOMPARE(h.find<ui::DialogFrame>(QStringLiteral("volumeDialog"))->title(), expected);
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput"))->hasFocus());

    // A volume of 0 is refused, and the message shows above the sheet.
    QTest::keyClicks(h.edit(QStringLiteral("volumeInput")), QStringLiteral("0"));
    QTest::keyClick(h.edit(QStringLiteral("volumeInput")), Qt::Key_Return);
    WAIT_COMPARE(h.snack(), kBadVolume);
    // The sheet and its volume dialog both stay open behind the snack.
    QCOMPARE(h.overlays(), 2);
    QWidget* bar = h.snacks();
    WAIT_VERIFY(bar->isVisible());
    h.save(QStringLiteral("project_detail_add_task_refused_") + pick);
    h.f.settle();
    QCOMPARE(h.f.storedTasks().size(), 0);
    // Dismissing the snack first lets the Escape that follows reach the volume dialog.
    h.snacks()->dismissCurrent();

    // Escape closes the volume dialog (back to the list, the search kept) ...
    QTest::keyClick(h.edit(QStringLiteral("volumeInput")), Qt::Key_Escape);
    WAIT_COMPARE(h.overlays(), 1);
    QCOMPARE(searchField(sheet)->text(), QStringLiteral("galian"));
    // ... and picking again, "54,5" (a decimal comma) and Enter add the task and close both.
    WAIT_VERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
    // The focus is put back in the search so that Enter picks the first match again.
    searchField(sheet)->setFocus();
    QTest::keyClick(searchField(sheet), Qt::Key_Return);
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput")) && h.edit(QStringLiteral("volumeInput"))->hasFocus());
    QTest::keyClicks(h.edit(QStringLiteral("volumeInput")), QStringLiteral("54,5"));
    QTest::keyClick(h.edit(QStringLiteral("volumeInput")), Qt::Key_Return);
    WAIT_COMPARE(h.overlays(), 0);
    WAIT_COMPARE(h.f.storedTasks().size(), 1);
    // The decimal comma is read as a decimal point: 54,5 is 54.5.
    QCOMPARE(h.f.storedTasks().first().volume, 54.5);

    // Escape closes the sheet itself.
    h.openSheet();
    // A sheet opened again counts as the only overlay.
    WAIT_COMPARE(h.overlays(), 1);
    WAIT_VERIFY(searchField(h.sheet())->hasFocus());
    QTest::keyClick(searchField(h.sheet()), Qt::Key_Escape);
    WAIT_COMPARE(h.overlays(), 0);
}

void TestProjectDetailPage::totalBeyondTheLimitIsRefused_data() {
    QTest::addColumn<bool>("edit");  // the task's edit dialog, else the add-task sheet
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // At Rp 100.000 a unit, 1e10 units make exactly Rp 10^15: still taken.
    QTest::newRow("add: the limit") << false << "1e10" << false;
    // 1.0001e10 × 100000 = 1.0001e15, just above the limit.
    QTest::newRow("add: just above") << false << "1.0001e10" << true;
    // 1e308 × 100000 is too large for a double, so the total is not a finite amount.
    QTest::newRow("add: 1e308") << false << "1e308" << true;
    QTest::newRow("edit: the limit") << true << "1e10" << false;
    // 2e10 × 100000 = 2e15.
    QTest::newRow("edit: above") << true << "2e10" << true;
    QTest::newRow("edit: 1e308") << true << "1e308" << true;
}

// A volume whose task total is beyond Rp 10^15 (or not a finite amount) is
// refused where it is typed, with the field's error; nothing is written.
void TestProjectDetailPage::totalBeyondTheLimitIsRefused() {
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Harness h;
    const qint64 project = h.f.project(h.client);
    const qint64 analysis = h.f.analysis(QStringLiteral("Galian Tanah"), 100000.0);
    const qint64 task = h.f.task(project, analysis, 1.0);
    h.open(project);
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (1)"));
    QString input;
    QString error;
    if (edit) {
        h.chooseRowMenu(h.rowShowing(QStringLiteral("Galian Tanah")), QStringLiteral("edit"));
        input = QStringLiteral("editVolumeInput");
    } else {
        AddTaskSheet* sheet = h.openSheet();
        QVERIFY(sheet);
        addTaskList(sheet)->setFocus();
        addTaskList(sheet)->setCurrentIndex(addTaskList(sheet)->model()->index(0, 0));
        QTest::keyClick(addTaskList(sheet), Qt::Key_Return);
        input = QStringLiteral("volumeInput");
    }
    WAIT_VERIFY(h.edit(input) && h.edit(input)->hasFocus());
    // Selecting all means the typed text replaces the edit dialog's starting volume. In the empty
    // add field, this has no effect.
    h.edit(input)->selectAll();
    QTest::keyClicks(h.edit(input), typed);
    QTest::keyClick(h.edit(input), Qt::Key_Return);
    // The error text belongs to the TextField around the line edit, which is found by walking up
    // its parents.
    auto* field = qobject_cast<ui::TextField*>(h.edit(input)->parentWidget());
    if (!field) {
        for (QWidget* w = h.edit(input)->parentWidget(); w && !field; w = w->parentWidget())
            field = qobject_cast<ui::TextField*>(w);
    }
    QVERIFY(field);
    if (refused) {
        WAIT_COMPARE(field->errorText(),
                     QStringLiteral("Volume terlalu besar: total pekerjaan melebihi Rp 1.000.000.000.000.000"));
        // The edit dialog alone is one overlay; the add path also has the sheet under its dialog.
        QCOMPARE(h.overlays(), edit ? 1 : 2);
        h.save(QStringLiteral("project_detail_total_refused_") + (edit ? "edit" : "add"));
        h.f.settle();
        // The store still holds only the one task, with its volume of 1.
        QCOMPARE(h.f.storedTasks().size(), 1);
        QCOMPARE(h.storedTask(task)->volume, 1.0);
        // Typing again clears the error.
        QTest::keyClick(h.edit(input), Qt::Key_Backspace);
        // One key typed in the field clears the error at once.
        QVERIFY(field->errorText().isEmpty());
    } else {
        WAIT_COMPARE(h.overlays(), 0);
        // An edit changes the task's volume from 1 to 1e10, while an add writes a second task,
        // which comes last.
        WAIT_VERIFY(edit ? h.storedTask(task)->volume == 1e10 : h.f.storedTasks().last().volume == 1e10);
    }
}

// Another program holds the file's write lock longer than the busy timeout: the add-task
// dialog and Edit Volume stay open with the typed volume and the reason, the plan keeps its
// last good state, and the same action goes through once the lock is gone.
void TestProjectDetailPage::lockedDatabaseKeepsTheTypedVolume() {
    Harness h;
    const Plan p = makePlan(h);
    h.open(p.project);
    WAIT_COMPARE(h.rows(), kPlanRows);
    const QString busy = QStringLiteral("Database sedang dipakai program lain; tutup program itu lalu coba lagi");
    // The program gives up on the lock after 50 ms instead of 5 s.
    wait(h.f.db->customStatement(QStringLiteral("PRAGMA busy_timeout = 50")));
    // A second connection to the same database file.
    RawDb other(h.f.dir.filePath(QStringLiteral("tarsimo.db")));
    // BEGIN IMMEDIATE takes the write lock and holds it until the ROLLBACK below.
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));

    AddTaskSheet* sheet = h.openSheet();
    QVERIFY(sheet);
    addTaskList(sheet)->setFocus();
    addTaskList(sheet)->setCurrentIndex(addTaskList(sheet)->model()->index(0, 0));
    QTest::keyClick(addTaskList(sheet), Qt::Key_Return);
    WAIT_VERIFY(h.edit(QStringLiteral("volumeInput")));
    QTest::keyClicks(h.edit(QStringLiteral("volumeInput")), QStringLiteral("12,5"));
    h.click(QStringLiteral("volumeSave"));
    // The error text sits on the FieldFrame that holds the line edit, which is found by walking up
    // the parents.
    auto errorOf = [&](const QString& input) {
        QLineEdit* e = h.edit(input);
        for (QWidget* w = e; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<ui::FieldFrame*>(w)) return frame->errorText();
        return QString();
    };
    WAIT_COMPARE(errorOf(QStringLiteral("volumeInput")), QStringLiteral("Gagal menambah pekerjaan: ") + busy);
    QCOMPARE(h.overlays(), 2);  // the sheet and its dialog
    QCOMPARE(h.edit(QStringLiteral("volumeInput"))->text(), QStringLiteral("12,5"));
    // The failed write leaves the plan showing its content and the same rows.
    QCOMPARE(h.page()->face(), QStringLiteral("content"));
    QCOMPARE(h.rows(), kPlanRows);

    // With the lock released, the same click saves.
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    h.click(QStringLiteral("volumeSave"));
    WAIT_COMPARE(h.overlays(), 0);
    // The plan's three tasks plus the one just added.
    WAIT_COMPARE(h.f.storedTasks().size(), 4);
    QCOMPARE(h.f.storedTasks().last().volume, 12.5);

    // Edit Volume likewise.
    WAIT_COMPARE(h.page()->face(), QStringLiteral("content"));
    const QStringList before = h.rows();
    // The lock is taken again, for Edit Volume.
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    h.chooseRowMenu(h.rowShowing(QStringLiteral("Galian Tanah")), QStringLiteral("edit"));
    WAIT_VERIFY(h.edit(QStringLiteral("editVolumeInput")));
    h.edit(QStringLiteral("editVolumeInput"))->setText(QStringLiteral("7,25"));
    h.click(QStringLiteral("editVolumeUpdate"));
    WAIT_COMPARE(errorOf(QStringLiteral("editVolumeInput")), QStringLiteral("Gagal menyimpan: ") + busy);
    QCOMPARE(h.overlays(), 1);
    QCOMPARE(h.edit(QStringLiteral("editVolumeInput"))->text(), QStringLiteral("7,25"));
    QCOMPARE(h.page()->face(), QStringLiteral("content"));
    QCOMPARE(h.rows(), before);
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    h.click(QStringLiteral("editVolumeUpdate"));
    WAIT_COMPARE(h.overlays(), 0);
    WAIT_COMPARE(h.storedTask(p.galian)->volume, 7.25);
}

// A file placed by hand with names of a megabyte: the plan opens and shows them cut, and the
// page answers (the names are clipped before any text layout).
void TestProjectDetailPage::handPlacedMegabyteNames() {
    Harness h;
    const Plan p = makePlan(h);
    {
        // The raw connection lives only in this block, so it is closed before the page opens.
        RawDb raw(h.f.dir.filePath(QStringLiteral("tarsimo.db")));
        const QString huge = QStringLiteral("x").repeated(1 << 20);
        // The same name of 1 << 20 characters goes into every project, every section and the
        // Galian analysis.
        QVERIFY(raw.exec(QStringLiteral("UPDATE projects SET name = '%1'; UPDATE project_groups SET name = '%1'; "
                                        "UPDATE analyses SET name = '%1' WHERE id = %2")
                             .arg(huge)
                             .arg(p.galianAnalysis)));
    }
    h.open(p.project);
    WAIT_COMPARE(h.page()->face(), QStringLiteral("content"));
    WAIT_COMPARE(h.heading(), QStringLiteral("Daftar Pekerjaan (3)"));
    // Cut at the longest text a field takes, with its mark; the plan's figures as before.
    const QString shown = h.text(QStringLiteral("projectName"));
    // The name is cut to kMaxShownText characters, counting the closing U+2026 mark.
    QCOMPARE(shown.size(), ui::kMaxShownText);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(h.total(), QStringLiteral("Rp 1.033.000,50"));
    // The cut names do not change the number of rows.
    QCOMPARE(h.rows().size(), kPlanRows.size());
}

void TestProjectDetailPage::longNameCutOnTheCardWholeOnThePage_data() {
    QTest::addColumn<QString>("name");
    // "Pembangunan " has 12 characters, and 834 × 12 = 10008, so left(10000) leaves exactly 10000
    // characters.
    QTest::newRow("10,000 characters in words") << QStringLiteral("Pembangunan ").repeated(834).left(10000);
    // A single word of 10000 characters, with no space at which to break a line.
    QTest::newRow("one word of 10,000") << QString(10000, QLatin1Char('W'));
}

// A 10,000-character name: its card on the list stays a few lines high, and
// the project's own page shows the name whole.
void TestProjectDetailPage::longNameCutOnTheCardWholeOnThePage() {
    QFETCH(QString, name);
    Harness h;
    const qint64 id = h.f.project(h.client, name);
    // A second project, whose card must stay in view below the long one.
    h.f.project(h.client, QStringLiteral("Ruko"));
    h.start(QStringLiteral("/projects"));
    auto* list = qobject_cast<ProjectListPage*>(h.router->rootNavigator()->top());
    QVERIFY(list);
    WAIT_COMPARE(shownInOrder<ProjectCard>(list).size(), 2);
    ProjectCard* card = shownInOrder<ProjectCard>(list)[0];
    WAIT_VERIFY(card->isVisible());
    auto* label = card->findChild<ui::ClampedLabel*>(QStringLiteral("projectCardName"));
    QVERIFY(label);
    QVERIFY(label->isClamped());
    // Two line breaks mean three lines.
    QCOMPARE(label->text().count(QLatin1Char('\n')), 2);  // three lines
    QVERIFY(card->height() < 300);
    QVERIFY(card->height() < h.window()->height() / 2);
    // The second card is in view below it.
    QVERIFY(shownInOrder<ProjectCard>(list)[1]->isVisible());
    QVERIFY(shownInOrder<ProjectCard>(list)[1]->mapTo(h.window(), QPoint(0, 0)).y() < h.window()->height());
    h.save(QStringLiteral("projects_long_name_list"));

    // A click near the card's top-left corner opens that project.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/%1").arg(id));
    WAIT_VERIFY(h.page() && h.page()->face() != QLatin1String("loading"));
    // The detail page shows the whole name, with no cut.
    WAIT_COMPARE(h.text(QStringLiteral("projectName")), name);
    h.save(QStringLiteral("projects_long_name_detail"));
}

// The tests build widgets, so they need the main that creates a full application, not the guiless
// one.
QTEST_MAIN(TestProjectDetailPage)
#include "test_project_detail_page.moc"
