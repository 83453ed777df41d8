// The project list, the project form with its client picker and the template gallery, used
// through a real router over real temporary databases, offscreen.
#include "core/providers/preferences_provider.h"
#include "features/projects/presentation/project_form_page.h"
#include "features/projects/presentation/project_list_page.h"
#include "features/projects/presentation/template_gallery_page.h"
#include "prefs/preferences.h"
#include "common/page_router.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "projects_fixture.h"
#include "router/router.h"
#include "state/task.h"
#include "ui/overlay_host.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace venkora;
using venkora::testing::ProjectsFixture;
using venkora::testing::shownInOrder;
using venkora::testing::wait;

namespace {

// Page builder passed to pageRouterConfig. Each call makes a label that shows the location and is
// named "page:" followed by it, so a test can tell from its object name which location is drawn.
QWidget* namedPage(const router::RouteState& s) {
    auto* l = new QLabel(s.location);
    l->setObjectName(QStringLiteral("page:") + s.location);
    return l;
}

// The scope over a fresh database and preference file, and a shown router whose first page is
// `initial` (above a placeholder when `above` is set, so pages can close).
struct Harness {
    // Supplies the temporary directory, database, repository and provider scope that the pages
    // opened by the router read from.
    ProjectsFixture f;
    // Kept here so a test can read what a page stored, such as the template disclaimer flag.
    std::shared_ptr<prefs::Preferences> store;
    // Created only in start, after the preferences override is in place, so every page it builds
    // sees this store.
    std::unique_ptr<router::Router> router;

    // The order matters. The preferences override must be in the scope before the router exists.
    // The window must be active before any key is sent. The router must reach the home location
    // before `initial` is pushed, so that a page closing later returns to home.
    void start(const QString& initial) {
        store = std::make_shared<prefs::Preferences>(f.dir.filePath(QStringLiteral("preferences.json")));
        f.scope.overrideWithValue(preferencesProvider, store);
        router = std::make_unique<router::Router>(venkora::testing::pageRouterConfig(f.scope, namedPage));
        router->view()->resize(480, 820);
        router->view()->show();
        router->view()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(router->view(), venkora::testing::kWaitMs));
        router->start();
        WAIT_COMPARE(router->location(), venkora::testing::kHomeLocation);
        push(initial);
    }
    // Starts the navigation without awaiting it, then waits until the router reports the new
    // location; a push that never lands fails through WAIT_COMPARE.
    void push(const QString& location) {
        state::fireAndForget(router->push(location));
        WAIT_COMPARE(router->location(), location);
    }
    // Looks only at the root navigator's top page. A null result means the top page is of another
    // type.
    template <class P>
    P* top() {
        return qobject_cast<P*>(router->rootNavigator()->top());
    }
    // Searches the whole top-level window, so widgets inside overlays such as the client sheet are
    // found as well as those of the current page.
    template <class W>
    W* find(const QString& name) {
        return router->view()->window()->findChild<W*>(name);
    }
    ui::SnackBarHost* snacks() { return ui::SnackBarHost::of(router->view()); }
    ui::OverlayHost* overlays() { return ui::OverlayHost::of(router->view()); }
    // Counts rows with a raw COUNT(*) on the quoted table name, so the checks see what reached the
    // database whatever the pages show.
    int rows(const QString& table) {
        return int(wait(f.db->run([table](orm::Session& s) {
            return std::get<qint64>(s.query("SELECT COUNT(*) FROM " + orm::quoted(table)).first().values().first());
        })));
    }
    // Writes a grab of the whole window into the build directory under the given name with a .png
    // suffix; a failed write fails the test.
    void save(const QString& name) {
        QVERIFY(router->view()->window()->grab().save(QStringLiteral(VENKORA_BINARY_DIR "/") + name + ".png"));
    }
};

using venkora::testing::click;

// Both helpers look up the picker's parts by object name inside the sheet only.
QLineEdit* searchField(QWidget* sheet) { return venkora::testing::edit(sheet, QStringLiteral("clientSearchField")); }
QListWidget* clientList(QWidget* sheet) {
    return venkora::testing::find<QListWidget>(sheet, QStringLiteral("clientSearchList"));
}
// What the client field shows: the chosen client's name, or its grey hint.
QString clientShown(Harness& h) {
    QLineEdit* e = h.find<QLineEdit>(QStringLiteral("projectClientText"));
    return e->text().isEmpty() ? e->placeholderText() : e->text();
}

// Opens the picker with a click on the field, types `query`, and chooses the entry of
// `clientId`; the field then shows that entry's name.
void pickClient(Harness& h, const QString& query, qint64 clientId) {
    WAIT_VERIFY(h.find<ClientField>(QStringLiteral("projectClientField"))->isVisible());
    click(h.find<QLineEdit>(QStringLiteral("projectClientText")));
    WAIT_VERIFY(h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet")));
    auto* sheet = h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet"));
    QTest::keyClicks(searchField(sheet), query);
    QListWidget* list = clientList(sheet);
    // The row is found by the client id kept under Qt::UserRole and not by position, since the
    // query reorders and removes entries. If no entry matches, row stays -1 and the check below
    // fails.
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toLongLong() == clientId) row = i;
    QVERIFY(row >= 0);
    // The entry's shown name is read before choosing, so the field can be compared with it once
    // the sheet closes.
    const QString name =
        list->itemWidget(list->item(row))->findChild<QLabel*>(QStringLiteral("clientEntryName"))->text();
    // Choosing goes through the keyboard path: set the current row, then press Return on the list.
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
    // The sheet must have closed, leaving no overlay, before the field's text is compared.
    WAIT_COMPARE(h.overlays()->count(), 0);
    WAIT_COMPARE(clientShown(h), name);
}

}  // namespace

class TestProjectPages : public QObject {
    Q_OBJECT
private slots:
    // The application's look, so the screenshots show the pages as they stand in it.
    void initTestCase() { ui::theme::install(); }
    // Delivers the events the finished test left posted, so they are handled before the next test
    // builds its harness.
    void cleanup() { QCoreApplication::sendPostedEvents(); }
    void listEmptyState();
    void listCards();
    void listError();
    void formValidation();
    void formAddsThroughTheList();
    void formEditKeepsTheRest();
    void formEditOfMissingProject();
    void formSaveFailureStaysOpen();
    void formFromTemplate();
    void formTemplateFailure();
    void formUnknownTemplate();
    void formClientLoadFailure();
    void clientPickerFilters();
    void galleryCardsAndDisclaimer();
};

void TestProjectPages::listEmptyState() {
    Harness h;
    h.start(QStringLiteral("/projects"));
    WAIT_VERIFY(h.find<QWidget>(QStringLiteral("projectListEmpty")) &&
                h.find<QWidget>(QStringLiteral("projectListEmpty"))->isVisible());
    QCOMPARE(h.find<QLabel>(QStringLiteral("projectListEmptyText"))->text(), QStringLiteral("Belum ada proyek"));
    auto* create = h.find<QPushButton>(QStringLiteral("projectListCreateButton"));
    QCOMPARE(create->text(), QStringLiteral("Buat Proyek Baru"));
    h.save(QStringLiteral("projects_list_empty"));
    // Both the create button of the empty face and the floating add button open the add form;
    // popping from the form returns to the list.
    click(create);
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/add"));
    h.router->pop();
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects"));
    auto* fab = h.find<QPushButton>(QStringLiteral("projectListAddButton"));
    QCOMPARE(fab->text(), QStringLiteral("Proyek Baru"));
    click(fab);
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/add"));
}

void TestProjectPages::listCards() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    const qint64 gone = h.f.client(QStringLiteral("Hilang"));
    QList<qint64> ids;
    // Four projects of one client. A fifth, whose client is deleted below, must not appear, which
    // is why four cards are expected.
    for (const char* name : {"Rumah", "Ruko", "Gudang", "Pagar <b>"}) ids << h.f.project(budi, QString::fromUtf8(name));
    h.f.project(gone, QStringLiteral("Kantor"));
    wait(h.f.repo()->deleteClient(gone));
    h.start(QStringLiteral("/projects"));
    auto* page = h.top<ProjectListPage>();
    QVERIFY(page);
    WAIT_COMPARE(shownInOrder<ProjectCard>(page).size(), 4);
    QStringList gradients, names;
    for (ProjectCard* c : shownInOrder<ProjectCard>(page)) {
        gradients << c->gradientName();
        names << c->findChild<QLabel*>(QStringLiteral("projectCardName"))->text() + "/" +
                     c->findChild<QLabel*>(QStringLiteral("projectCardClient"))->text();
    }
    // The gradient names cycle through three values, and the fourth card repeats the first.
    QCOMPARE(gradients, (QStringList{"blue", "purple", "teal", "blue"}));
    QCOMPARE(names, (QStringList{"Rumah/Budi", "Ruko/Budi", "Gudang/Budi", "Pagar <b>/Budi"}));
    // The name containing "<b>" is shown as plain text, so markup in a project name is displayed
    // and not interpreted.
    QCOMPARE(shownInOrder<ProjectCard>(page)[3]->findChild<QLabel*>(QStringLiteral("projectCardName"))->textFormat(),
             Qt::PlainText);
    h.save(QStringLiteral("projects_list"));
    h.router->view()->resize(1280, 720);
    WAIT_COMPARE(page->width(), 1280);  // laid out at the new width before the picture
    h.save(QStringLiteral("projects_list_1280"));
    // Keyboard: Enter on a focused card opens it.
    shownInOrder<ProjectCard>(page)[1]->setFocus();
    QTest::keyClick(shownInOrder<ProjectCard>(page)[1], Qt::Key_Return);
    // A card opens "/projects/" followed by its own project id; the second card leads to the id of
    // the second project added.
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/%1").arg(ids[1]));
}

void TestProjectPages::listError() {
    Harness h;
    // Dropping the table makes the list load fail. The error label then starts with "Error: " and
    // carries the database message, which names the missing table.
    wait(h.f.db->customStatement(QStringLiteral("DROP TABLE projects")));
    h.start(QStringLiteral("/projects"));
    WAIT_VERIFY(h.find<QLabel>(QStringLiteral("projectListError")) &&
                h.find<QLabel>(QStringLiteral("projectListError"))->isVisible());
    QVERIFY(h.find<QLabel>(QStringLiteral("projectListError"))->text().startsWith(QStringLiteral("Error: ")));
    QVERIFY(h.find<QLabel>(QStringLiteral("projectListError"))->text().contains(QStringLiteral("projects")));
}

void TestProjectPages::formValidation() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    h.start(QStringLiteral("/projects/add"));
    auto* form = h.top<ProjectFormPage>();
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->isVisible());
    WAIT_VERIFY(h.find<ClientField>(QStringLiteral("projectClientField"))->isVisible());
    QCOMPARE(clientShown(h), QStringLiteral("Pilih Client"));
    auto* submit = h.find<QPushButton>(QStringLiteral("projectSubmitButton"));
    QCOMPARE(submit->text(), QStringLiteral("BUAT PROYEK"));
    // Pressing submit on an empty form marks both fields at once: the name's error text and the
    // client's text with its outline.
    click(submit);
    WAIT_VERIFY(h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());
    QCOMPARE(h.find<QLabel>(QStringLiteral("projectNameError"))->text(), QStringLiteral("Wajib diisi"));
    QVERIFY(h.find<QLabel>(QStringLiteral("projectClientError"))->isVisible());
    QCOMPARE(h.find<QLabel>(QStringLiteral("projectClientError"))->text(), QStringLiteral("Pilih Client"));
    QVERIFY(h.find<ClientField>(QStringLiteral("projectClientField"))->hasError());  // the red outline
    h.save(QStringLiteral("projects_form_invalid"));
    // A name of spaces passes: its error goes as it is typed, before any
    // press, while the client's stays.
    QTest::keyClicks(h.find<QLineEdit>(QStringLiteral("projectNameField")), QStringLiteral("   "));
    QVERIFY(!h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());
    QVERIFY(h.find<QLabel>(QStringLiteral("projectClientError"))->isVisible());
    // The missing client still stops the save.
    QTest::keyClick(h.find<QLineEdit>(QStringLiteral("projectNameField")), Qt::Key_Return);
    QVERIFY(h.find<QLabel>(QStringLiteral("projectClientError"))->isVisible());
    // settle lets any save started by Enter finish, so the zero row count and the unchanged top
    // page show that nothing was saved.
    h.f.settle();
    QCOMPARE(h.rows(QStringLiteral("projects")), 0);
    QCOMPARE(h.top<ProjectFormPage>(), form);
    // Choosing a client clears "Pilih Client" and its red outline.
    pickClient(h, QString(), budi);
    QVERIFY(!h.find<QLabel>(QStringLiteral("projectClientError"))->isVisible());
    QVERIFY(!h.find<ClientField>(QStringLiteral("projectClientField"))->hasError());
    h.save(QStringLiteral("projects_form_fixed"));
    // Emptying the name again shows nothing until the next press.
    h.find<QLineEdit>(QStringLiteral("projectNameField"))->clear();
    QVERIFY(!h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());
    click(submit);
    WAIT_VERIFY(h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());
    QVERIFY(!h.find<QLabel>(QStringLiteral("projectClientError"))->isVisible());
}

void TestProjectPages::formAddsThroughTheList() {
    Harness h;
    h.f.client(QStringLiteral("Budi"));
    const qint64 sari = h.f.client(QStringLiteral("Sari"), QStringLiteral("Jl. Melati"));
    h.start(QStringLiteral("/projects"));
    h.push(QStringLiteral("/projects/add"));
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->isVisible());
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->hasFocus());
    QTest::keyClicks(h.find<QLineEdit>(QStringLiteral("projectNameField")), QStringLiteral(" Rumah Sari "));
    // "melati" matches this client's address and not its name, so the picker filters on the
    // address too, regardless of case.
    pickClient(h, QStringLiteral("melati"), sari);
    QCOMPARE(clientShown(h), QStringLiteral("Sari"));
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    // Saving from a form opened over the list returns to the list, which then shows the new card.
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects"));
    auto* list = h.top<ProjectListPage>();
    WAIT_COMPARE(shownInOrder<ProjectCard>(list).size(), 1);
    const auto stored = wait(h.f.repo()->getAllProjects());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].project.name, QStringLiteral(" Rumah Sari "));  // as typed
    QCOMPARE(stored[0].project.clientId, sari);
    // The form sets no duration, so the stored project has the store's default of four weeks.
    QCOMPARE(stored[0].project.durationWeeks, 4);
}

void TestProjectPages::formEditKeepsTheRest() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    const qint64 sari = h.f.client(QStringLiteral("Sari"));
    const qint64 p = h.f.project(budi, QStringLiteral("Rumah"));
    Project before = wait(h.f.repo()->getProjectWithClient(p)).project;
    // The duration and start date are set outside the form, which only edits name and client here.
    // The edit must carry both through unchanged.
    before.durationWeeks = 12;
    before.startDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    QVERIFY(wait(h.f.repo()->updateProject(before)));
    h.start(QStringLiteral("/projects/edit/%1").arg(p));
    auto* form = h.top<ProjectFormPage>();
    QCOMPARE(form->findChild<ui::Scaffold*>()->title(), QStringLiteral("Edit Proyek"));
    WAIT_COMPARE(h.find<QLineEdit>(QStringLiteral("projectNameField"))->text(), QStringLiteral("Rumah"));
    WAIT_COMPARE(clientShown(h), QStringLiteral("Budi"));
    QCOMPARE(h.find<QPushButton>(QStringLiteral("projectSubmitButton"))->text(), QStringLiteral("UPDATE PROYEK"));
    auto* name = h.find<QLineEdit>(QStringLiteral("projectNameField"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Rumah Dua Lantai"));
    pickClient(h, QString(), sari);
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    // Saving an edit whose form was pushed straight above home returns to home.
    WAIT_COMPARE(h.router->location(), QStringLiteral("/home"));
    const Project after = wait(h.f.repo()->getProjectWithClient(p)).project;
    QCOMPARE(after.id, p);
    QCOMPARE(after.name, QStringLiteral("Rumah Dua Lantai"));
    QCOMPARE(after.clientId, sari);
    QCOMPARE(after.createdAt, before.createdAt);
    QCOMPARE(after.startDate, before.startDate);
    QCOMPARE(after.durationWeeks, 12);
    // A single row remains, so the edit updated the project in place and added nothing.
    QCOMPARE(h.rows(QStringLiteral("projects")), 1);
}

void TestProjectPages::formEditOfMissingProject() {
    Harness h;
    // The fresh database holds no project with id 77, so the form shows its not-found error in
    // place of the fields.
    h.start(QStringLiteral("/projects/edit/77"));
    WAIT_VERIFY(h.find<QLabel>(QStringLiteral("projectFormError")) &&
                h.find<QLabel>(QStringLiteral("projectFormError"))->isVisible());
    QCOMPARE(h.find<QLabel>(QStringLiteral("projectFormError"))->text(),
             QStringLiteral("Error: Proyek tidak ditemukan"));
    // Enter does nothing on the error face.
    QTest::keyClick(h.top<ProjectFormPage>(), Qt::Key_Return);
    h.f.settle();
    QCOMPARE(h.rows(QStringLiteral("projects")), 0);
}

void TestProjectPages::formSaveFailureStaysOpen() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    // A trigger aborts every insert into projects with the message 'disk penuh'. The snack bar
    // must pass this on after its own prefix.
    wait(h.f.db->customStatement(QStringLiteral(
        "CREATE TRIGGER no_projects BEFORE INSERT ON projects BEGIN SELECT RAISE(ABORT, 'disk penuh'); END")));
    h.start(QStringLiteral("/projects/add"));
    auto* form = h.top<ProjectFormPage>();
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->isVisible());
    QTest::keyClicks(h.find<QLineEdit>(QStringLiteral("projectNameField")), QStringLiteral("Rumah"));
    pickClient(h, QString(), budi);
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    WAIT_COMPARE(h.snacks()->currentText(), QStringLiteral("Gagal menyimpan proyek: disk penuh"));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
    // The form stays on top with the typed name kept and the submit button enabled, and no row was
    // written.
    QCOMPARE(h.top<ProjectFormPage>(), form);
    WAIT_VERIFY(h.find<QPushButton>(QStringLiteral("projectSubmitButton"))->isEnabled());
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("projectNameField"))->text(), QStringLiteral("Rumah"));
    QCOMPARE(h.rows(QStringLiteral("projects")), 0);
}

void TestProjectPages::formFromTemplate() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    // Keywords match by contained text, ignoring ASCII case; "Kran", "Kloset Duduk" and the two
    // demolition items have no analysis here.
    const qint64 keramik = h.f.analysis(QStringLiteral("Pemasangan 1 m2 KERAMIK LANTAI 30x30"), 150000.0);
    const qint64 kedap = h.f.analysis(QStringLiteral("Lapisan kedap air"), 80000.0);
    const qint64 drain = h.f.analysis(QStringLiteral("Pasang Floor Drain"), 60000.0);
    // The templateId in the query string fills in the name. On save, it also creates the
    // template's sections and the tasks that match the stored analyses.
    h.start(QStringLiteral("/projects/add?templateId=renovasi_kamar_mandi"));
    auto* form = h.top<ProjectFormPage>();
    QCOMPARE(form->findChild<ui::Scaffold*>()->title(), QStringLiteral("Proyek Baru"));
    auto* name = h.find<QLineEdit>(QStringLiteral("projectNameField"));
    WAIT_COMPARE(name->text(), QStringLiteral("Template: Renovasi Kamar Mandi"));
    // Emptying the name blocks the save; the text typed then names the project.
    name->clear();
    pickClient(h, QString(), budi);
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    WAIT_VERIFY(h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());
    h.f.settle();
    QCOMPARE(h.rows(QStringLiteral("projects")), 0);
    QTest::keyClicks(name, QStringLiteral("Kamar mandi belakang"));
    // The depth is recorded before the save: equal depth afterwards means the new project's page
    // took the form's place and did not stack on it.
    const int depth = h.router->rootNavigator()->depth();
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));

    // Waits for any "/projects/" location other than the add form, because the new project's id is
    // only known after the save.
    WAIT_VERIFY(h.router->location().startsWith(QStringLiteral("/projects/")) &&
                !h.router->location().startsWith(QStringLiteral("/projects/add")));
    QCOMPARE(h.router->rootNavigator()->depth(), depth);  // the form was replaced
    const auto projects = wait(h.f.repo()->getAllProjects());
    QCOMPARE(projects.size(), 1);
    const Project p = projects[0].project;
    QCOMPARE(h.router->location(), QStringLiteral("/projects/%1").arg(p.id));
    QCOMPARE(p.name, QStringLiteral("Kamar mandi belakang"));
    QCOMPARE(p.clientId, budi);
    const auto groups = wait(h.f.repo()->getProjectGroups(p.id));
    QStringList sections;
    for (const ProjectGroup& g : groups) sections << QStringLiteral("%1:%2").arg(g.order).arg(g.name);
    QCOMPARE(sections, (QStringList{"0:Pekerjaan Persiapan & Bongkaran", "1:Pekerjaan Lantai & Dinding",
                                    "2:Sanitair & Aksesoris"}));
    const auto tasks = wait(h.f.repo()->getProjectTasks(p.id));
    QStringList lines;
    // Each task is printed with the name of its section, its analysis, its volume and its price
    // snapshot. Each of the three analyses yields one task of volume 1, priced at the analysis
    // price.
    for (const auto& t : tasks) {
        QString section;
        for (const ProjectGroup& g : groups)
            if (t.task.groupId == g.id) section = g.name;
        lines << QStringLiteral("%1 <- %2 x%3 @%4")
                     .arg(section, t.analysis.name)
                     .arg(t.task.volume)
                     .arg(t.task.unitPriceSnapshot);
    }
    QCOMPARE(lines, (QStringList{"Pekerjaan Lantai & Dinding <- Lapisan kedap air x1 @80000",
                                 "Pekerjaan Lantai & Dinding <- Pemasangan 1 m2 KERAMIK LANTAI 30x30 x1 @150000",
                                 "Sanitair & Aksesoris <- Pasang Floor Drain x1 @60000"}));
    Q_UNUSED(keramik);
    Q_UNUSED(kedap);
    Q_UNUSED(drain);
}

void TestProjectPages::formTemplateFailure() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    h.f.analysis(QStringLiteral("Keramik Lantai"), 150000.0);
    // The project and its sections are written before the failing task: all of it rolls back.
    wait(h.f.db->customStatement(QStringLiteral(
        "CREATE TRIGGER no_tasks BEFORE INSERT ON project_tasks BEGIN SELECT RAISE(ABORT, 'disk penuh'); END")));
    // The form opens with the template's name filled in; the save then fails on the first task
    // insert.
    h.start(QStringLiteral("/projects/add?templateId=renovasi_kamar_mandi"));
    auto* form = h.top<ProjectFormPage>();
    WAIT_COMPARE(h.find<QLineEdit>(QStringLiteral("projectNameField"))->text(),
                 QStringLiteral("Template: Renovasi Kamar Mandi"));
    pickClient(h, QString(), budi);
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    // The snack's prefix names the template path, and the three zero counts show that nothing of
    // the partial write stays in the database.
    WAIT_COMPARE(h.snacks()->currentText(), QStringLiteral("Gagal membuat proyek dari template: disk penuh"));
    QCOMPARE(h.snacks()->currentKind(), ui::SnackKind::Error);
    QCOMPARE(h.top<ProjectFormPage>(), form);
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->isVisible());
    QCOMPARE(h.rows(QStringLiteral("projects")), 0);
    QCOMPARE(h.rows(QStringLiteral("project_groups")), 0);
    QCOMPARE(h.rows(QStringLiteral("project_tasks")), 0);
}

void TestProjectPages::formUnknownTemplate() {
    Harness h;
    const qint64 budi = h.f.client(QStringLiteral("Budi"));
    // An unknown template id leaves the name empty and still allows a plain save. The result is
    // one project with no sections, and the app returns to home.
    h.start(QStringLiteral("/projects/add?templateId=kolam_renang"));
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectNameField"))->isVisible());
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("projectNameField"))->text(), QString());
    QTest::keyClicks(h.find<QLineEdit>(QStringLiteral("projectNameField")), QStringLiteral("Kolam"));
    pickClient(h, QString(), budi);
    click(h.find<QPushButton>(QStringLiteral("projectSubmitButton")));
    WAIT_COMPARE(h.router->location(), QStringLiteral("/home"));
    const auto projects = wait(h.f.repo()->getAllProjects());
    QCOMPARE(projects.size(), 1);
    QCOMPARE(projects[0].project.name, QStringLiteral("Kolam"));
    QCOMPARE(h.rows(QStringLiteral("project_groups")), 0);
}

void TestProjectPages::formClientLoadFailure() {
    Harness h;
    // Without the clients table the client list cannot load, so the form shows the load error with
    // its prefix and the database message naming the table.
    wait(h.f.db->customStatement(QStringLiteral("DROP TABLE clients")));
    h.start(QStringLiteral("/projects/add"));
    auto* error = h.find<QLabel>(QStringLiteral("projectClientLoadError"));
    WAIT_VERIFY(error->isVisible());
    QVERIFY(error->text().startsWith(QStringLiteral("Gagal memuat client: ")));
    QVERIFY(error->text().contains(QStringLiteral("clients")));
    // The field stands hidden behind the error; Space on it opens no picker.
    QTest::keyClick(h.top<ProjectFormPage>()->findChild<QLineEdit*>(QStringLiteral("projectClientText")),
                    Qt::Key_Space);
    h.f.settle();
    QCOMPARE(h.overlays()->count(), 0);
}

void TestProjectPages::clientPickerFilters() {
    Harness h;
    // Three clients: one with address and phone, one with neither, and one with an empty name.
    // "3456" occurs in two phones, and "melati" occurs in a single address, in upper case.
    h.f.client(QStringLiteral("budi santoso"), QStringLiteral("Jl. Mawar"), QStringLiteral("0812-3456"));
    h.f.client(QStringLiteral("Sari"), QString(), std::nullopt);
    h.f.client(QStringLiteral(""), QStringLiteral("GANG MELATI"), QStringLiteral("021 3456"));
    h.start(QStringLiteral("/projects/add"));
    WAIT_VERIFY(h.find<ClientField>(QStringLiteral("projectClientField"))->isVisible());
    // A click on the field opens the picker.
    click(h.find<QLineEdit>(QStringLiteral("projectClientText")));
    WAIT_VERIFY(h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet")));
    auto* sheet = h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet"));
    QCOMPARE(searchField(sheet)->placeholderText(), QStringLiteral("Cari Client (Nama, Alamat, HP)"));
    // The sheet opens with all three clients listed before anything is typed.
    QCOMPARE(clientList(sheet)->count(), 3);
    // The sheet takes 70 % of the window's height.
    WAIT_VERIFY(qAbs(sheet->window()->findChild<QWidget*>(QStringLiteral("overlayCard"))->height() -
                     int(sheet->window()->height() * 0.7)) <= 2);
    // An entry shows the address and phone only when present and not empty; the avatar is the
    // upper-cased first letter.
    QWidget* first = clientList(sheet)->itemWidget(clientList(sheet)->item(0));
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("clientEntryAddress"))->text(), QStringLiteral("Jl. Mawar"));
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("clientEntryPhone"))->text(), QStringLiteral("0812-3456"));
    QWidget* second = clientList(sheet)->itemWidget(clientList(sheet)->item(1));
    QVERIFY(!second->findChild<QLabel*>(QStringLiteral("clientEntryAddress")));
    QVERIFY(!second->findChild<QLabel*>(QStringLiteral("clientEntryPhone")));
    h.save(QStringLiteral("projects_client_picker"));

    // Filtering follows each keystroke. "melati" keeps only the client with the upper-case
    // address, and after clearing, "3456" keeps the two clients with that digit run in their
    // phones.
    QTest::keyClicks(searchField(sheet), QStringLiteral("melati"));
    QCOMPARE(clientList(sheet)->count(), 1);
    searchField(sheet)->clear();
    QTest::keyClicks(searchField(sheet), QStringLiteral("3456"));
    QCOMPARE(clientList(sheet)->count(), 2);
    // Down then Enter picks the first shown entry.
    QTest::keyClick(searchField(sheet), Qt::Key_Down);
    QVERIFY(clientList(sheet)->hasFocus());
    QCOMPARE(clientList(sheet)->currentRow(), 0);
    QTest::keyClick(clientList(sheet), Qt::Key_Return);
    WAIT_COMPARE(h.overlays()->count(), 0);
    WAIT_COMPARE(clientShown(h), QStringLiteral("budi santoso"));

    // With a client chosen, Enter on the field moves on to the button below
    // (neither a new picker nor a submit); Space opens the picker again and
    // Escape closes it without a choice.
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectClientText"))->hasFocus());
    QTest::keyClick(h.find<QLineEdit>(QStringLiteral("projectClientText")), Qt::Key_Return);
    WAIT_VERIFY(h.find<QPushButton>(QStringLiteral("projectSubmitButton"))->hasFocus());
    QCOMPARE(h.overlays()->count(), 0);
    QVERIFY(!h.find<QLabel>(QStringLiteral("projectNameError"))->isVisible());  // Enter there does not submit
    QTest::keyClick(h.find<QPushButton>(QStringLiteral("projectSubmitButton")), Qt::Key_Backtab, Qt::ShiftModifier);
    WAIT_VERIFY(h.find<QLineEdit>(QStringLiteral("projectClientText"))->hasFocus());
    QTest::keyClick(h.find<QLineEdit>(QStringLiteral("projectClientText")), Qt::Key_Space);
    WAIT_VERIFY(h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet")));
    sheet = h.find<ClientSearchSheet>(QStringLiteral("clientSearchSheet"));
    WAIT_VERIFY(searchField(sheet)->hasFocus());
    QTest::keyClick(searchField(sheet), Qt::Key_Escape);
    WAIT_COMPARE(h.overlays()->count(), 0);
    h.f.settle();
    QCOMPARE(clientShown(h), QStringLiteral("budi santoso"));
}

void TestProjectPages::galleryCardsAndDisclaimer() {
    Harness h;
    h.start(QStringLiteral("/templates"));
    auto* page = h.top<TemplateGalleryPage>();
    QVERIFY(page);
    QCOMPARE(page->findChild<ui::Scaffold*>()->title(), QStringLiteral("Galeri Template RAB"));
    QStringList cards;
    // The cards appear in the gallery's order. The second card's count of three groups matches the
    // three sections that this template creates in formFromTemplate.
    WAIT_COMPARE(shownInOrder<TemplateCard>(page).size(), 3);
    for (TemplateCard* c : shownInOrder<TemplateCard>(page))
        cards << c->findChild<QLabel*>(QStringLiteral("templateCardName"))->text() + " | " +
                     c->findChild<QLabel*>(QStringLiteral("templateCardGroups"))->text();
    QCOMPARE(cards,
             (QStringList{"Pagar Minimalis / Keliling | 4 Grup Pekerjaan", "Renovasi Kamar Mandi | 3 Grup Pekerjaan",
                          "Pekerjaan Atap Baja Ringan | 1 Grup Pekerjaan"}));
    QCOMPARE(shownInOrder<TemplateCard>(page)[2]->findChild<QLabel*>(QStringLiteral("templateCardDescription"))->text(),
             QStringLiteral("Sudah termasuk rangka baja ringan, atap genteng metal & bubungan."));

    // The first visit shows the disclaimer; a tap beside it or Escape does not close it.
    WAIT_COMPARE(h.overlays()->count(), 1);
    QVERIFY(h.find<QWidget>(QStringLiteral("templateDisclaimer")));
    QVERIFY(h.find<QLabel>(QStringLiteral("templateDisclaimerText"))
                ->text()
                .startsWith(QStringLiteral(
                    "Galeri Template ini hanya membantu menyusun struktur RAB awal dengan cepat (Otomatis memasukkan "
                    "item pekerjaan).\n\nSangat disarankan untuk tetap BERKONSULTASI")));
    h.save(QStringLiteral("projects_gallery_disclaimer"));
    // The scrim tap leaves the overlay open and stores nothing. The flag only becomes true when
    // the button is pressed, and that also closes the overlay.
    h.overlays()->tapScrim();
    QCOMPARE(h.overlays()->count(), 1);
    QVERIFY(!h.store->getBool(QString::fromLatin1(kTemplateDisclaimerKey)).has_value());
    click(h.find<QPushButton>(QStringLiteral("templateDisclaimerButton")));
    WAIT_COMPARE(h.overlays()->count(), 0);
    QCOMPARE(h.store->getBool(QString::fromLatin1(kTemplateDisclaimerKey)), std::optional<bool>(true));
    h.save(QStringLiteral("projects_gallery"));

    // A card opens the form with its template.
    shownInOrder<TemplateCard>(page)[1]->setFocus();
    QTest::keyClick(shownInOrder<TemplateCard>(page)[1], Qt::Key_Return);
    // The second card opens the add form with its template id in the query string; popping returns
    // to the gallery.
    WAIT_COMPARE(h.router->location(), QStringLiteral("/projects/add?templateId=renovasi_kamar_mandi"));
    h.router->pop();
    WAIT_COMPARE(h.router->location(), QStringLiteral("/templates"));

    // A later visit shows no disclaimer.
    h.router->pop();
    WAIT_COMPARE(h.router->location(), QStringLiteral("/home"));
    h.push(QStringLiteral("/templates"));
    h.f.settle();  // the page looks at the stored answer on its first turn
    QCOMPARE(h.overlays()->count(), 0);
}

QTEST_MAIN(TestProjectPages)
#include "test_project_pages.moc"
