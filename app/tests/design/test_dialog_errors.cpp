// The dialogs that refuse what was typed, in the running application at
// 1280 × 720, 800 × 720 and 1920 × 1080 (and, run with QT_SCALE_FACTOR=1.5,
// at 1920 × 1080 device pixels): each error text stands whole inside the
// visible card, read from the widgets' geometry on screen, and the card kept
// its width and place when the error came. Saved under screenshots/dialogs/.
#include "common/test_support.h"
#include "core/services/app_paths.h"
#include "common/wait.h"
#include "features/projects/presentation/add_task_sheet.h"
#include "features/projects/presentation/project_detail_page.h"
#include "features/projects/presentation/schedule_page.h"
#include "shell_pages/app_fixture.h"
#include "ui/grouped_list.h"
#include "ui/overlay_host.h"
#include "ui/text_field.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

using namespace venkora;
using venkora::testing::AppFixture;

namespace {

QString shotDir() {
    const QString dir = QStringLiteral(VENKORA_BINARY_DIR "/screenshots/dialogs");
    QDir().mkpath(dir);
    return dir;
}

// The part of `w` that is not clipped away by any widget it lies in, in `root`'s coordinates.
QRect visiblePart(const QWidget* w, const QWidget* root) {
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        r &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    return r;
}

}  // namespace

// A Qt Test class: each private slot runs as a test, and initTestCase runs once before all of
// them.
class TestDialogErrors : public QObject {
    Q_OBJECT
private slots:
    // The theme and the asset folder are set before any fixture builds the application, so the
    // application's assets resolve from the source tree.
    void initTestCase() {
        ui::theme::install();
        AppPaths::setAssetFolder(QStringLiteral(VENKORA_SOURCE_DIR "/app"));
    }
    void errorsStandInTheCard_data();
    void errorsStandInTheCard();
};

void TestDialogErrors::errorsStandInTheCard_data() {
    QTest::addColumn<QSize>("size");
    // At a 1.5 scale factor, the logical 1280 × 720 is 1920 × 1080 device pixels. The other sizes
    // would be scaled as well, so only this row runs.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        // 1920 × 1080 device pixels at 1.5.
        QTest::newRow("1920x1080_scale1.5") << QSize(1280, 720);
        return;
    }
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x720") << QSize(800, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestDialogErrors::errorsStandInTheCard() {
    QFETCH(QSize, size);
    // The data tag names the shot, for example "_800x720.png" for the 800 × 720 row, so the shots
    // of every size sit side by side.
    const QString suffix = QStringLiteral("_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    AppFixture f(size);
    QVERIFY(QTest::qWaitForWindowExposed(f.app.get()));
    // Navigation is only driven once start-up has reached the dashboard.
    WAIT_VERIFY(f.router() && f.router()->location() == QStringLiteral("/dashboard"));
    auto repo = f.repo();
    // The overlay host stacks the dialogs. Its count, top card area and closeAll are what the
    // checks below read and reset.
    auto* overlays = ui::OverlayHost::of(f.app.get());

    // The error of `field` in the open dialog: on screen, whole, inside the card; the card as
    // wide and as high up as before the error came.
    QRect before;
    // Must run after a dialog has opened and before its error is provoked. It waits for a card
    // with a non-empty area, lets pending work settle, and keeps that card rectangle as the
    // baseline that checkError compares against.
    auto noteCard = [&] {
        WAIT_VERIFY(overlays->count() > 0 && !overlays->topArea().isEmpty());
        QVERIFY(venkora::testing::settle(f.scope(), *f.db));
        before = overlays->topArea();
    };
    // Waits for the field's supporting label to show the expected text, settles, then measures
    // everything in the overlay host's coordinates. The label must be unclipped, inside the card
    // and tall enough for its wrapped text, and the field box must be inside the card at full
    // width. The card's width, left and top must match the baseline; only its height may change.
    auto checkError = [&](ui::FieldFrame* field, const QString& expected, const QString& name) {
        QVERIFY2(field, qPrintable(name));
        QLabel* message = field->supportingLabel();
        WAIT_COMPARE(message->text(), expected);
        WAIT_VERIFY(message->isVisible());
        QVERIFY(venkora::testing::settle(f.scope(), *f.db));
        const QWidget* host = overlays;
        const QRect card = overlays->topArea();
        const QRect whole(message->mapTo(host, QPoint(0, 0)), message->size());
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        // Retried because the layout may still grow after the text appears. The failure message
        // shows the visible part against the whole, for example "250,40 50x18 of 250,40 100x18".
        WAIT_VERIFY2(visiblePart(message, host) == whole,
                     qPrintable(name + QStringLiteral(": the message is clipped: ") + text(visiblePart(message, host)) +
                                QStringLiteral(" of ") + text(whole)));
        QVERIFY2(card.contains(whole), qPrintable(name + QStringLiteral(": the message leaves the card")));
        // A wrapped label whose height is below its height for its own width has lines cut off at
        // the bottom.
        QVERIFY2(message->height() >= message->heightForWidth(message->width()),
                 qPrintable(name + QStringLiteral(": the message is cut short")));
        // Fails if clipping narrows the box, even when the part that is left lies inside the card.
        QVERIFY2(card.contains(visiblePart(field->box(), host)) &&
                     visiblePart(field->box(), host).width() == field->box()->width(),
                 qPrintable(name + QStringLiteral(": the field is cut")));
        // Height and bottom are left out: the card may grow downward to make room for the error,
        // but it must not get wider or move.
        QCOMPARE(card.width(), before.width());
        QCOMPARE(card.left(), before.left());
        QCOMPARE(card.top(), before.top());
        // The name plus the row suffix keeps one file per dialog per size.
        QVERIFY(f.app->grab().save(shotDir() + QLatin1Char('/') + name + suffix));
    };

    // The unit dialog: a name that is taken.
    await(repo->addUnit(UnitsCompanion::insert({.name = QStringLiteral("m3")})));
    // The unit "m3" already exists at this point, so saving the same name in the new-unit dialog
    // must be refused.
    f.router()->go(QStringLiteral("/master/units"));
    WAIT_COMPARE(f.router()->location(), QStringLiteral("/master/units"));
    QPushButton* add = nullptr;
    // The assignment sits inside the wait, so the lookup is retried until the floating button
    // exists.
    WAIT_VERIFY((add = venkora::testing::find<QPushButton>(f.app.get(), QStringLiteral("floatingButton"))));
    add->click();
    WAIT_VERIFY(venkora::testing::edit(f.app.get(), QStringLiteral("unitName")));
    noteCard();
    // Typed only after noteCard, so the baseline is the card without an error.
    venkora::testing::edit(f.app.get(), QStringLiteral("unitName"))->setText(QStringLiteral("m3"));
    venkora::testing::click(f.app.get(), QStringLiteral("unitSave"));
    checkError(venkora::testing::find<ui::FieldFrame>(f.app.get(), QStringLiteral("unitNameField")),
               QStringLiteral("Satuan dengan nama ini sudah ada"), QStringLiteral("unit"));
    // Every dialog is closed and the count waited to zero, so the next noteCard sees only the next
    // dialog's card.
    overlays->closeAll();
    WAIT_COMPARE(overlays->count(), 0);

    // A project of one task of a long name, at a price that a large volume takes past the limit.
    const qint64 unit = await(repo->addUnit(UnitsCompanion::insert({.name = QStringLiteral("m2")})));
    const qint64 cat = await(repo->addCategory(CategoriesCompanion::insert({.name = QStringLiteral("Tanah")})));
    const qint64 material = await(repo->addMaterial(MaterialsCompanion::insert(
        {.name = QStringLiteral("Pasir"), .price = 100000.0, .unitId = unit, .categoryId = cat})));
    // The long task title is kept in a variable: it identifies the row in the project list and is
    // typed into the add-task search.
    const QString name = QStringLiteral("Galian tanah biasa sedalam satu meter untuk pondasi batu kali");
    const qint64 analysis = await(repo->createAnalysis(
        AnalysesCompanion::insert({.code = QStringLiteral("A.1"), .sniCode = QStringLiteral("A.1"), .name = name}),
        {AnalysisItemsCompanion{.materialId = material, .coefficient = 1.0}}));
    const qint64 client = await(repo->addClient(ClientsCompanion::insert({.name = QStringLiteral("Budi")})));
    const qint64 project =
        await(repo->createProject(ProjectsCompanion::insert({.name = QStringLiteral("Rumah"), .clientId = client})));
    // One task, so the project's list has a single row and openMenu(0) reaches it.
    await(repo->addProjectTask(
        ProjectTasksCompanion::insert({.projectId = project, .analysisId = analysis, .volume = 10.0})));

    f.router()->go(QStringLiteral("/projects/%1").arg(project));
    ProjectDetailPage* detail = nullptr;
    WAIT_VERIFY((detail = venkora::testing::find<ProjectDetailPage>(f.app.get(), QString())));
    // Waits until the first row carries this task's title, so the menu opened next belongs to it.
    WAIT_VERIFY(!detail->list()->rowModel()->rows().isEmpty() &&
                detail->list()->rowModel()->rows().first().title == name);
    QVERIFY(venkora::testing::settle(f.scope(), *f.db));

    // Edit Volume: a total past the limit.
    detail->list()->openMenu(0);
    QMenu* menu = nullptr;
    WAIT_VERIFY((menu = venkora::testing::find<QMenu>(f.app.get(), QStringLiteral("groupedListMenu"))));
    // The action is fetched from the menu, the menu is closed, and the main window is made active
    // again before the action is triggered.
    QAction* edit = menu->findChild<QAction*>(QStringLiteral("edit"));
    QVERIFY(edit);
    menu->close();
    f.app->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.app.get(), venkora::testing::kWaitMs));
    edit->trigger();
    QLineEdit* volume = nullptr;
    WAIT_VERIFY((volume = venkora::testing::edit(f.app.get(), QStringLiteral("editVolumeInput"))));
    noteCard();
    // Scientific notation for a volume far beyond any real total.
    volume->setText(QStringLiteral("1e12"));
    venkora::testing::click(f.app.get(), QStringLiteral("editVolumeUpdate"));
    // The FieldFrame sits two parents above the line edit. If that nesting changes, qobject_cast
    // yields null and checkError fails with the field's name.
    checkError(qobject_cast<ui::FieldFrame*>(volume->parentWidget()->parentWidget()),
               QStringLiteral("Volume terlalu besar: total pekerjaan melebihi Rp 1.000.000.000.000.000"),
               QStringLiteral("edit_volume"));
    overlays->closeAll();
    WAIT_COMPARE(overlays->count(), 0);

    // The add-task sheet's volume dialog: the same refusal, after the price is read.
    QTest::keyClick(detail, Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N on the detail page opens the add-task sheet. The wait lasts until the sheet has left
    // its "loading" face, so the list is filled.
    AddTaskSheet* sheet = nullptr;
    WAIT_VERIFY((sheet = venkora::testing::find<AddTaskSheet>(f.app.get(), QString())) &&
                sheet->face() != QLatin1String("loading"));
    auto* list = sheet->findChild<ui::GroupedListView*>(QStringLiteral("addTaskList"));
    QVERIFY(list);
    // The project's own analysis, among the reference set the first start brought.
    auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("addTaskSearch"));
    QVERIFY(search);
    // Filters the list down to the project's own analysis.
    search->setText(name);
    // Scans column 0's display text on each call and returns -1 when the name is absent. It is
    // called again rather than cached, because the rows change as the search filters.
    const auto rowOf = [list, &name] {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data(Qt::DisplayRole).toString() == name) return r;
        return -1;
    };
    WAIT_VERIFY(rowOf() >= 0);
    list->setFocus();
    // The row is looked up again, in case filtering moved it since the wait.
    list->setCurrentIndex(list->model()->index(rowOf(), 0));
    // Return on the current row opens the volume dialog for that analysis.
    QTest::keyClick(list, Qt::Key_Return);
    WAIT_VERIFY((volume = venkora::testing::edit(f.app.get(), QStringLiteral("volumeInput"))));
    noteCard();
    volume->setText(QStringLiteral("1e12"));
    // This dialog is submitted with Return in the field rather than with a button click.
    QTest::keyClick(volume, Qt::Key_Return);
    checkError(qobject_cast<ui::FieldFrame*>(volume->parentWidget()->parentWidget()),
               QStringLiteral("Volume terlalu besar: total pekerjaan melebihi Rp 1.000.000.000.000.000"),
               QStringLiteral("add_task_volume"));
    overlays->closeAll();
    WAIT_COMPARE(overlays->count(), 0);

    // The duration dialog: out of range, then no whole number.
    f.router()->go(QStringLiteral("/projects/%1/schedule").arg(project));
    ProjectSchedulePage* schedule = nullptr;
    WAIT_VERIFY((schedule = venkora::testing::find<ProjectSchedulePage>(f.app.get(), QString())));
    // On the tab "Pengaturan Jadwal".
    QTabBar* tabs = nullptr;
    WAIT_VERIFY((tabs = venkora::testing::find<QTabBar>(schedule, QString())));
    // Index 1 is the second tab, the one the comment above names.
    tabs->setCurrentIndex(1);
    QAbstractButton* change = nullptr;
    WAIT_VERIFY((change = venkora::testing::find<QAbstractButton>(schedule, QStringLiteral("durationChange"))));
    // Settled before the click, so the duration dialog opens on a finished page.
    QVERIFY(venkora::testing::settle(f.scope(), *f.db));
    change->click();
    QLineEdit* weeks = nullptr;
    WAIT_VERIFY((weeks = venkora::testing::edit(f.app.get(), QStringLiteral("durationField"))));
    noteCard();
    // Both inputs go into the same open dialog against the one baseline from noteCard, so the
    // second error must also leave the card's width and place unchanged. The expected text with
    // the en dash is built with fromUtf8, and the shot name is a plain char string turned into a
    // QString with fromLatin1.
    for (const auto& [typed, error, shot] :
         {std::tuple{QStringLiteral("600"), QString::fromUtf8("Gunakan rentang 1–520 minggu"), "duration_range"},
          std::tuple{QStringLiteral("2,5"), QStringLiteral("Masukkan bilangan bulat"), "duration_whole"}}) {
        weeks->setText(typed);
        venkora::testing::click(f.app.get(), QStringLiteral("durationSave"));
        checkError(venkora::testing::find<ui::FieldFrame>(f.app.get(), QStringLiteral("durationTextField")), error,
                   QString::fromLatin1(shot));
    }
    // The last dialog is closed and pending work settled before the fixture is destroyed at the
    // end of the test.
    overlays->closeAll();
    WAIT_COMPARE(overlays->count(), 0);
    QVERIFY(venkora::testing::settle(f.scope(), *f.db));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDialogErrors)
#include "test_dialog_errors.moc"
