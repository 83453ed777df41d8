// The schedule page offscreen over a real temporary database: its faces, the duration dialog,
// the week pickers and the weekly progress tiles.

#include "core/widgets/s_curve_chart_widget.h"
#include "features/projects/presentation/progress_tile.h"
#include "features/projects/presentation/schedule_page.h"
#include "common/raw_db.h"
#include "common/wait.h"
#include "common/widget_lookup.h"
#include "projects/projects_fixture.h"
#include "ui/lazy_column.h"
#include "ui/overlay_host.h"
#include "ui/snack_bar.h"
#include "ui/tab_bar.h"
#include "ui/button.h"
#include "ui/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace venkora;
using venkora::testing::ProjectsFixture;

namespace {

struct PageFixture : ProjectsFixture {
    qint64 projectId = 0;
    QList<qint64> tasks;
    QWidget window;
    ProjectSchedulePage* page = nullptr;

    // A project of `weeks` weeks with one task per "start-end" range.
    PageFixture(qint64 weeks, const QStringList& ranges) {
        projectId = project(client(QStringLiteral("PT Uji")));
        int n = 0;
        for (const QString& r : ranges) {
            ++n;
            const qint64 t = task(projectId, analysis(QStringLiteral("Pekerjaan %1").arg(n), 1000.0 * n), 1);
            const QStringList se = r.split('-');
            sql(QStringLiteral("UPDATE project_tasks SET start_week = %1, end_week = %2 WHERE id = %3")
                    .arg(se[0], se[1])
                    .arg(t));
            tasks << t;
        }
        sql(QStringLiteral("UPDATE projects SET duration_weeks = %1").arg(weeks));
        window.resize(900, 800);
        open(projectId);
    }
    void open(qint64 id) {
        delete page;
        page = new ProjectSchedulePage(scope, id, &window);
        page->resize(window.size());
        window.show();
        // Loaded: each tab shows its content or its error, and the progress it reads has arrived.
        QVERIFY(venkora::testing::waitUntil([this] {
            return page->chartFace() != QLatin1String("loading") && page->scheduleFace() != QLatin1String("loading");
        }));
        settle();
    }
    QString path() const { return dir.filePath(QStringLiteral("tarsimo.db")); }
    void sql(const QString& s) { QVERIFY2(RawDb(path()).exec(s), qPrintable(s)); }
    QStringList rows(const QString& s) { return RawDb(path()).rows(s); }
    ui::OverlayHost* overlays() { return ui::OverlayHost::of(page); }
    QString snack() { return ui::SnackBarHost::of(page)->currentText(); }
    template <class W>
    W* inDialog(const QString& name) {
        QWidget* top = overlays()->topContent();
        return top ? top->findChild<W*>(name) : nullptr;
    }
    TaskProgressTile* tile(int i) { return page->tile(tasks[i]); }
    QLabel* durationText() const { return page->findChild<QLabel*>(QStringLiteral("durationText")); }
    // The error panel of a tab's stack ("chartTab" or "scheduleTab").
    _ScheduleErrorPanel* errorPanel(const QString& tab) const {
        auto* stack = page->findChild<QWidget*>(tab);
        return stack ? stack->findChild<_ScheduleErrorPanel*>(QStringLiteral("scheduleErrorPanel")) : nullptr;
    }
    // A text of a tab's error panel: "scheduleErrorMessage" or "scheduleErrorDetail".
    QString panelText(const QString& tab, const char* label) const {
        auto* l = errorPanel(tab)->findChild<QLabel*>(QString::fromLatin1(label));
        return l ? l->text() : QStringLiteral("<no label>");
    }
    // "Ubah" on the schedule tab.
    void changeDuration() { page->findChild<QAbstractButton*>(QStringLiteral("durationChange"))->click(); }
    static QAbstractButton* retryButton(_ScheduleErrorPanel* panel) {
        return panel->findChild<QAbstractButton*>(QStringLiteral("scheduleRetry"));
    }
    // The vertical scroll bar of the scroll area `w` stands in.
    static QScrollBar* scrollBarOf(QWidget* w) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) return area->verticalScrollBar();
        return nullptr;
    }
    void type(TaskProgressTile* t, qint64 week, const QString& text) {
        QLineEdit* f = t->field(week);
        f->clear();
        QTest::keyClicks(f, text);
    }
};

// A tile's save button, and the error text under a week's field ("" when none).
QAbstractButton* saveOf(TaskProgressTile* t) { return t->findChild<QAbstractButton*>(QStringLiteral("progressSave")); }
QString errorOf(TaskProgressTile* t, qint64 week) {
    return t->findChild<ui::TextField*>(QStringLiteral("progressBox-%1").arg(week))->errorText();
}

}  // namespace

class TestSchedulePage : public QObject {
    Q_OBJECT
private slots:
    void facesOfAProject() {
        PageFixture f(4, {"1-2", "3-4"});
        QCOMPARE(f.page->tabs()->tabText(0), QStringLiteral("Grafik Kurva S"));
        QCOMPARE(f.page->tabs()->tabText(1), QStringLiteral("Pengaturan Jadwal"));
        QCOMPARE(f.page->tabs()->currentIndex(), 0);
        QCOMPARE(f.page->chartFace(), QStringLiteral("content"));
        QCOMPARE(f.page->chart()->points().size(), 5);
        QCOMPARE(f.page->tilesInOrder().size(), 2);
        QCOMPARE(f.tile(0)->objectName(), QStringLiteral("progress-%1").arg(f.tasks[0]));
        QCOMPARE(f.tile(1)->subtitle(), QStringLiteral("Jadwal: Minggu 3 - 4"));
        QCOMPARE(f.page->scheduleFace(), QStringLiteral("content"));
        QCOMPARE(f.durationText()->text(), QStringLiteral("4 Minggu"));
        QCOMPARE(f.page->scheduleCardCount(), 2);
        QCOMPARE(f.page->startPicker(f.tasks[1])->currentText(), QStringLiteral("Minggu 3"));
        QCOMPARE(f.page->startPicker(f.tasks[1])->count(), 4);

        f.tile(0)->setOpen(true);
        f.page->resize(900, 900);
        // The open tile's body makes room for itself in the column, pushing the next tile down.
        WAIT_VERIFY(f.tile(0)->height() > f.tile(1)->height() + 40);
        WAIT_VERIFY(f.tile(1)->mapTo(f.page, QPoint()).y() >
                    f.tile(0)->mapTo(f.page, QPoint()).y() + f.tile(0)->height());
        const QString shots = QStringLiteral(VENKORA_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        QVERIFY(f.page->grab().save(shots + "/schedule_chart_tab.png"));
        f.page->tabs()->setCurrentIndex(1);
        // The indicator slides under the new tab: the picture shows it there.
        WAIT_VERIFY(qAbs(f.page->tabs()->indicatorRect().center().x() - f.page->tabs()->tabRect(1).center().x()) <= 1);
        QVERIFY(f.page->grab().save(shots + "/schedule_settings_tab.png"));
    }

    void projectWithoutTasksAndMissingProject() {
        PageFixture f(4, {});
        QCOMPARE(f.page->chartFace(), QStringLiteral("content"));
        QVERIFY(venkora::testing::find(f.page->chart(), QStringLiteral("sCurveEmpty")));
        QVERIFY(f.page->tilesInOrder().isEmpty());
        QCOMPARE(f.page->scheduleCardCount(), 0);

        f.open(99);
        QCOMPARE(f.page->chartFace(), QStringLiteral("error"));
        QCOMPARE(f.panelText(QStringLiteral("chartTab"), "scheduleErrorMessage"),
                 QStringLiteral("Grafik tidak dapat dimuat"));
        QCOMPARE(f.page->scheduleFace(), QStringLiteral("error"));
        QCOMPARE(f.panelText(QStringLiteral("scheduleTab"), "scheduleErrorMessage"),
                 QStringLiteral("Data proyek tidak dapat dimuat"));
        QCOMPARE(f.retryButton(f.errorPanel(QStringLiteral("scheduleTab")))->text(), QStringLiteral("Coba lagi"));
        QCOMPARE(f.panelText(QStringLiteral("chartTab"), "scheduleErrorDetail"), QString());
    }

    void unusableDurationIsNamedAndRetryReloads() {
        PageFixture f(0, {"1-2"});
        QCOMPARE(f.page->chartFace(), QStringLiteral("error"));
        QCOMPARE(f.panelText(QStringLiteral("chartTab"), "scheduleErrorMessage"),
                 QStringLiteral("Grafik tidak dapat dimuat"));
        QCOMPARE(f.panelText(QStringLiteral("chartTab"), "scheduleErrorDetail"),
                 QString::fromUtf8("Durasi proyek 0 minggu di luar rentang 1–520 minggu"));
        QVERIFY(f.page->tilesInOrder().isEmpty());
        f.sql("UPDATE projects SET duration_weeks = 3");
        f.retryButton(f.errorPanel(QStringLiteral("chartTab")))->click();
        f.settle();
        QCOMPARE(f.page->chartFace(), QStringLiteral("content"));
        QCOMPARE(f.page->chart()->points().size(), 4);
    }

    void durationDialog_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");  // "" : saved
        QTest::addColumn<int>("stored");
        const QString range = QString::fromUtf8("Gunakan rentang 1–520 minggu");
        const QString whole = QStringLiteral("Masukkan bilangan bulat");
        QTest::newRow("0") << "0" << range << 4;
        QTest::newRow("521") << "521" << range << 4;
        QTest::newRow("-3") << "-3" << range << 4;
        QTest::newRow("abc") << "abc" << whole << 4;
        QTest::newRow("4.5") << "4.5" << whole << 4;
        QTest::newRow("empty") << "" << whole << 4;
        QTest::newRow("spaces around 12") << " 12 "
                                          << "" << 12;
        QTest::newRow("1") << "1"
                           << "" << 1;
        QTest::newRow("520") << "520"
                             << "" << 520;
    }
    void durationDialog() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(int, stored);
        PageFixture f(4, {"1-1"});
        f.changeDuration();
        QCOMPARE(f.overlays()->count(), 1);
        auto* field = f.inDialog<QLineEdit>("durationField");
        QCOMPARE(field->text(), QStringLiteral("4"));
        field->setText(text);
        f.inDialog<QAbstractButton>("durationSave")->click();
        f.settle();
        QCOMPARE(f.rows("SELECT duration_weeks FROM projects"), QStringList{QString::number(stored)});
        if (error.isEmpty()) {
            QCOMPARE(f.overlays()->count(), 0);
            QCOMPARE(f.durationText()->text(), QStringLiteral("%1 Minggu").arg(stored));
            QCOMPARE(f.page->chart()->points().size(), stored + 1);
            QCOMPARE(f.tile(0)->fields().size(), stored);
            return;
        }
        QCOMPARE(f.overlays()->count(), 1);
        auto* box = f.inDialog<ui::TextField>("durationTextField");
        QCOMPARE(box->errorText(), error);
        QTest::keyClick(field, Qt::Key_1);  // typing clears the error
        QCOMPARE(box->errorText(), QString());
    }

    // Shortening below the last planned week asks first ("Batal" is the default), and the
    // page then says how many tasks lie outside and that the plan cannot reach 100 %.
    void shorteningBelowTheLastWeekAsksAndTells() {
        PageFixture f(8, {"1-2", "3-6", "5-8"});
        auto* notice = f.page->findChild<QLabel*>(QStringLiteral("scheduleOutsideNotice"));
        QVERIFY(notice && notice->isHidden());
        f.changeDuration();
        f.inDialog<QLineEdit>("durationField")->setText("5");
        f.inDialog<QAbstractButton>("durationSave")->click();
        WAIT_COMPARE(f.overlays()->count(), 2);
        QCOMPARE(f.inDialog<QLabel>("dialogText")->text(),
                 QStringLiteral("Pekerjaan terakhir dijadwalkan sampai minggu 8. Dengan durasi 5 minggu, 2 pekerjaan "
                                "berada di luar durasi dan kurva rencana tidak dapat mencapai 100% sampai jadwalnya "
                                "dipindahkan."));
        QTest::keyClick(f.overlays()->topContent(), Qt::Key_Return);  // Enter answers "Batal"
        WAIT_COMPARE(f.overlays()->count(), 1);
        f.settle();
        QCOMPARE(f.rows("SELECT duration_weeks FROM projects"), QStringList{"8"});
        QVERIFY(notice->isHidden());

        f.inDialog<QAbstractButton>("durationSave")->click();
        WAIT_COMPARE(f.overlays()->count(), 2);
        f.inDialog<QAbstractButton>("shortenDurationConfirm")->click();
        WAIT_COMPARE(f.overlays()->count(), 0);
        f.settle();
        QCOMPARE(f.rows("SELECT duration_weeks FROM projects"), QStringList{"5"});
        // The stored weeks stay; the plan stops below 100 % and the page says why.
        QCOMPARE(f.rows("SELECT end_week FROM project_tasks ORDER BY id"), (QStringList{"2", "6", "8"}));
        WAIT_VERIFY(!notice->isHidden());
        QCOMPARE(notice->text(), QStringLiteral("2 pekerjaan dijadwalkan di luar durasi 5 minggu. Kurva rencana tidak "
                                                "dapat mencapai 100% sampai jadwalnya dipindahkan ke dalam durasi."));
        QVERIFY(f.page->chart()->points().last().planned < 100.0);
        f.page->tabs()->setCurrentIndex(1);
        QVERIFY(notice->isVisible());  // over both tabs
        f.window.grab().save(QStringLiteral(VENKORA_BINARY_DIR "/screenshots/schedule_outside_notice.png"));

        // Moving a task inside the duration leaves one outside.
        QComboBox* end1 = f.page->endPicker(f.tasks[1]);
        end1->setCurrentIndex(4);
        emit end1->activated(4);  // Minggu 5
        f.settle();
        WAIT_COMPARE(notice->text(), QStringLiteral("1 pekerjaan dijadwalkan di luar durasi 5 minggu. Kurva rencana "
                                                    "tidak dapat mencapai 100% sampai jadwalnya dipindahkan ke dalam "
                                                    "durasi."));
        // A duration that holds every week asks nothing.
        f.changeDuration();
        f.inDialog<QLineEdit>("durationField")->setText("8");
        f.inDialog<QAbstractButton>("durationSave")->click();
        WAIT_COMPARE(f.overlays()->count(), 0);
        f.settle();
        WAIT_VERIFY(notice->isHidden());
    }

    void durationDialogCancelAndFailure() {
        PageFixture f(4, {"1-2"});
        f.changeDuration();
        f.inDialog<QLineEdit>("durationField")->setText("9");
        f.inDialog<QAbstractButton>("durationCancel")->click();
        f.settle();
        QCOMPARE(f.overlays()->count(), 0);
        QCOMPARE(f.rows("SELECT duration_weeks FROM projects"), QStringList{"4"});

        // A write the store refuses is reported, not silently dropped.
        f.sql("CREATE TRIGGER refuse BEFORE UPDATE ON projects BEGIN SELECT RAISE(ABORT, 'ditolak'); END");
        f.changeDuration();
        f.inDialog<QLineEdit>("durationField")->setText("9");
        f.inDialog<QAbstractButton>("durationSave")->click();
        f.settle();
        QVERIFY2(f.snack().startsWith(QStringLiteral("Gagal menyimpan jadwal: ")), qPrintable(f.snack()));
        QVERIFY(f.snack().contains(QStringLiteral("ditolak")));
        QCOMPARE(ui::SnackBarHost::of(f.page)->currentKind(), ui::SnackKind::Error);
        QCOMPARE(f.durationText()->text(), QStringLiteral("4 Minggu"));
    }

    void weekPickers() {
        PageFixture f(8, {"5-5", "2-4", "7-9"});
        // The end before the start stays at the start; a start past the end moves the end.
        // Either shows as stored at once, before the plan has reloaded.
        QComboBox* end0 = f.page->endPicker(f.tasks[0]);
        end0->setCurrentIndex(1);
        emit end0->activated(1);  // Minggu 2
        QCOMPARE(end0->currentText(), QStringLiteral("Minggu 5"));
        f.settle();
        QComboBox* start1 = f.page->startPicker(f.tasks[1]);
        start1->setCurrentIndex(5);
        emit start1->activated(5);  // Minggu 6
        QCOMPARE(f.page->endPicker(f.tasks[1])->currentText(), QStringLiteral("Minggu 6"));
        f.settle();
        QCOMPARE(f.rows("SELECT start_week, end_week FROM project_tasks ORDER BY id"),
                 (QStringList{"5|5", "6|6", "7|9"}));
        QCOMPARE(f.page->endPicker(f.tasks[0])->currentText(), QStringLiteral("Minggu 5"));
        QCOMPARE(f.tile(1)->subtitle(), QStringLiteral("Jadwal: Minggu 6 - 6"));

        // Shortening the duration shows the weeks beyond it as the last week and keeps them stored;
        // the reload itself writes nothing.
        f.sql("UPDATE projects SET duration_weeks = 4");
        f.scope.invalidate(projectDetailControllerProvider(f.projectId));
        f.settle();
        QCOMPARE(f.page->startPicker(f.tasks[2])->currentText(), QStringLiteral("Minggu 4"));
        QCOMPARE(f.page->endPicker(f.tasks[2])->currentText(), QStringLiteral("Minggu 4"));
        QCOMPARE(f.page->startPicker(f.tasks[2])->count(), 4);
        QCOMPARE(f.rows("SELECT start_week, end_week FROM project_tasks ORDER BY id"),
                 (QStringList{"5|5", "6|6", "7|9"}));
        // The chart tab's tile shows the same weeks as the pickers.
        QCOMPARE(f.tile(2)->subtitle(), QStringLiteral("Jadwal: Minggu 4 - 4"));

        // A week chosen there is chosen against the weeks shown: "Minggu 4" as the end of the task
        // shown at 4 - 4 stores 4 - 4, as both pickers show.
        QComboBox* end2 = f.page->endPicker(f.tasks[2]);
        emit end2->activated(3);  // Minggu 4
        QCOMPARE(f.page->startPicker(f.tasks[2])->currentText(), QStringLiteral("Minggu 4"));
        f.settle();
        QCOMPARE(f.rows(QStringLiteral("SELECT start_week, end_week FROM project_tasks WHERE id = %1").arg(f.tasks[2])),
                 QStringList{"4|4"});
        QCOMPARE(f.page->endPicker(f.tasks[2])->currentText(), QStringLiteral("Minggu 4"));
        QCOMPARE(f.tile(2)->subtitle(), QStringLiteral("Jadwal: Minggu 4 - 4"));
        // "Minggu 2" as the start of the task at 5 - 5 (shown 4 - 4) stores 2 - 4.
        emit f.page->startPicker(f.tasks[0])->activated(1);
        f.settle();
        QCOMPARE(f.rows(QStringLiteral("SELECT start_week, end_week FROM project_tasks WHERE id = %1").arg(f.tasks[0])),
                 QStringList{"2|4"});
    }

    // Of many tiles and cards only those near the view are made, in the plan's order; scrolled
    // to the end, the last cards are made and their pickers write.
    void manyRowsAreMadeAsTheyComeIntoView() {
        QStringList ranges;
        for (int i = 0; i < 150; ++i) ranges << QStringLiteral("%1-%1").arg(1 + i % 8);
        PageFixture f(8, ranges);
        // The progress tiles too.
        QCOMPARE(f.page->tileCount(), 150);
        QVERIFY(!f.page->tilesInOrder().isEmpty());
        QVERIFY(f.page->tilesInOrder().size() < 40);
        QCOMPARE(f.page->tilesInOrder().first(), f.tile(0));
        f.page->tabs()->setCurrentIndex(1);
        f.settle();
        QCOMPARE(f.page->scheduleFace(), QStringLiteral("content"));
        QCOMPARE(f.page->scheduleCardCount(), 150);
        QVERIFY(f.page->cardsMade() > 0);
        QVERIFY(f.page->cardsMade() < 40);
        ui::LazyColumn* column = f.page->scheduleCards();
        QStringList names, want;
        for (QWidget* card : column->madeWidgets()) names << card->objectName();
        for (qint64 task : f.tasks.mid(0, names.size())) want << QStringLiteral("scheduleCard-%1").arg(task);
        QCOMPARE(names, want);
        // Scrolled to the end, the last cards are made and the first ones are let go.
        QScrollBar* bar = PageFixture::scrollBarOf(column);
        QVERIFY(bar);
        bar->setValue(bar->maximum());
        f.settle();
        QVERIFY(column->widgetIfMade(f.tasks[149]));
        QVERIFY(column->widgetIfMade(f.tasks[149])->isVisible());
        QVERIFY(!column->widgetIfMade(f.tasks[0]));
        QVERIFY(f.page->cardsMade() < 40);

        QComboBox* end = f.page->endPicker(f.tasks[149]);
        emit end->activated(7);  // Minggu 8
        f.settle();
        QCOMPARE(f.rows(QStringLiteral("SELECT end_week FROM project_tasks WHERE id = %1").arg(f.tasks[149])),
                 QStringList{"8"});
        QCOMPARE(f.page->scheduleFace(), QStringLiteral("content"));
        QCOMPARE(f.page->endPicker(f.tasks[149]), end);  // the same card, brought in line
    }

    // Weeks typed in a tile and not saved yet survive scrolling the tile far out of view and back.
    void typedWeeksSurviveScrollingAway() {
        QStringList ranges;
        for (int i = 0; i < 150; ++i) ranges << QStringLiteral("1-2");
        PageFixture f(4, ranges);
        QPointer<TaskProgressTile> t = f.tile(0);
        QPointer<TaskProgressTile> other = f.tile(1);
        t->setOpen(true);
        f.type(t, 2, "35");
        QScrollBar* bar = PageFixture::scrollBarOf(t);
        QVERIFY(bar);
        bar->setValue(bar->maximum());
        f.settle();
        QVERIFY(!other);  // a closed tile far away is let go
        QVERIFY(t);
        bar->setValue(0);
        f.settle();
        QCOMPARE(f.tile(0), t.data());
        QVERIFY(t->isOpen());
        QCOMPARE(t->field(2)->text(), QStringLiteral("35"));
        QCOMPARE(f.rows("SELECT COUNT(*) FROM project_progress"), QStringList{"0"});
    }

    // Tab goes through every card's two pickers in the plan's order, past the cards in view.
    void tabWalksTheScheduleCards() {
        QStringList ranges;
        for (int i = 0; i < 40; ++i) ranges << QStringLiteral("1-2");
        PageFixture f(4, ranges);
        f.page->tabs()->setCurrentIndex(1);
        f.settle();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window, venkora::testing::kWaitMs));
        f.page->startPicker(f.tasks[0])->setFocus(Qt::TabFocusReason);
        QStringList walked, want;
        for (int i = 0; i < 40; ++i) {
            want << QStringLiteral("startWeek-%1").arg(f.tasks[i]) << QStringLiteral("endWeek-%1").arg(f.tasks[i]);
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked, want);
        QVERIFY(f.page->cardsMade() < 40);
    }

    void progressInput_data() {
        QTest::addColumn<QStringList>("typed");   // weeks 1..3
        QTest::addColumn<QStringList>("stored");  // week|percent after the save
        QTest::addColumn<QStringList>("shown");   // the fields afterwards
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("snack");
        const QString range = QString::fromUtf8("0–100%");
        const QString format = QStringLiteral("Format tidak valid");
        QTest::newRow("decimal comma") << QStringList{"45,5", "", ""} << QStringList{"1|45.5"}
                                       << QStringList{"45.5", "", ""} << QStringList{"", "", ""} << "Progres disimpan.";
        QTest::newRow("whole with a decimal")
            << QStringList{"", "100,0", ""} << QStringList{"2|100.0"} << QStringList{"", "100", ""}
            << QStringList{"", "", ""} << "Progres disimpan.";
        QTest::newRow("three decimals") << QStringList{"", "", "33.333"} << QStringList{"3|33.333"}
                                        << QStringList{"", "", "33.3"} << QStringList{"", "", ""}
                                        << "Progres disimpan.";
        QTest::newRow("below and above range")
            << QStringList{"-1", "50", "100.5"} << QStringList{} << QStringList{"-1", "50", "100.5"}
            << QStringList{range, "", range} << "";
        QTest::newRow("not numbers") << QStringList{"abc", "1,2,3", "nan"} << QStringList{}
                                     << QStringList{"abc", "1,2,3", "nan"} << QStringList{format, format, format} << "";
        QTest::newRow("exponent and infinity")
            << QStringList{"1e2", "inf", "10"} << QStringList{} << QStringList{"1e2", "inf", "10"}
            << QStringList{format, format, ""} << "";
        QTest::newRow("all blank") << QStringList{" ", "", "  "} << QStringList{} << QStringList{"", "", ""}
                                   << QStringList{"", "", ""}
                                   << "Tidak ada perubahan: isi minimal satu minggu atau ubah nilai yang ada.";
    }
    void progressInput() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, errors);
        QFETCH(QString, snack);
        PageFixture f(3, {"1-3"});
        TaskProgressTile* t = f.tile(0);
        QVERIFY(!t->isOpen());
        t->setOpen(true);
        QCOMPARE(t->fields().size(), 3);
        for (int w = 1; w <= 3; ++w) f.type(t, w, typed[w - 1]);
        saveOf(t)->click();
        f.settle();
        QCOMPARE(f.rows("SELECT week || '|' || progress_percent FROM project_progress ORDER BY week"), stored);
        for (int w = 1; w <= 3; ++w) {
            QCOMPARE(t->field(w)->text().trimmed(), shown[w - 1]);
            QCOMPARE(errorOf(t, w), errors[w - 1]);
        }
        QCOMPARE(f.snack(), snack);
        QVERIFY(!t->isSaving());
        if (!stored.isEmpty()) QVERIFY(f.page->chart()->points()[3].actual > 0);
    }

    void progressErrorClearsOnTyping() {
        PageFixture f(20, {"1-3"});  // more weeks than the row shows: it scrolls
        TaskProgressTile* t = f.tile(0);
        t->setOpen(true);
        f.type(t, 1, "abc");
        f.type(t, 2, "200");
        saveOf(t)->click();
        QCOMPARE(errorOf(t, 1), QStringLiteral("Format tidak valid"));
        // The row of weeks grows with the error line below the field, which shows whole.
        QWidget* box = t->findChild<QWidget*>(QStringLiteral("progressBox-1"));
        auto* row = t->findChild<QScrollArea*>(QStringLiteral("progressRow"));
        WAIT_VERIFY(box->height() >= box->sizeHint().height());
        WAIT_VERIFY(box->mapTo(row->viewport(), QPoint(0, box->height())).y() <= row->viewport()->height());
        QTest::keyClick(t->field(1), Qt::Key_Backspace);
        QCOMPARE(errorOf(t, 1), QString());
        QCOMPARE(errorOf(t, 2), QString::fromUtf8("0–100%"));
    }

    void failingSave() {
        PageFixture f(3, {"1-3"});
        f.sql(QStringLiteral(
                  "INSERT INTO project_progress (task_id, week, progress_percent) VALUES (%1, 2, 10), (%1, 2, 20)")
                  .arg(f.tasks[0]));
        f.scope.invalidate(projectProgressMapProvider(f.projectId));
        f.settle();
        TaskProgressTile* t = f.tile(0);
        t->setOpen(true);
        f.type(t, 1, "30");
        f.type(t, 2, "40");
        saveOf(t)->click();
        f.settle();
        QVERIFY2(f.snack().startsWith(QStringLiteral("Gagal menyimpan: ")), qPrintable(f.snack()));
        QCOMPARE(ui::SnackBarHost::of(f.page)->currentKind(), ui::SnackKind::Error);
        // The week before the failing one is stored; the fields keep what was typed.
        QCOMPARE(f.rows("SELECT week || '|' || progress_percent FROM project_progress ORDER BY id"),
                 (QStringList{"2|10.0", "2|20.0", "1|30.0"}));
        QCOMPARE(t->field(1)->text(), QStringLiteral("30"));
        QCOMPARE(t->field(2)->text(), QStringLiteral("40"));
        QVERIFY(saveOf(t)->isEnabled());
    }

    void typedTextAndRebuilds() {
        PageFixture f(4, {"1-4", "1-2"});
        f.sql(QStringLiteral("INSERT INTO project_progress (task_id, week, progress_percent) VALUES (%1, 1, 20)")
                  .arg(f.tasks[0]));
        f.scope.invalidate(projectProgressMapProvider(f.projectId));
        f.settle();
        TaskProgressTile* t = f.tile(0);
        QCOMPARE(t->field(1)->text(), QStringLiteral("20"));
        f.type(t, 3, "55");
        // An unrelated rebuild (the cost plan reloads) keeps the typed text and the tile itself.
        f.scope.invalidate(projectDetailControllerProvider(f.projectId));
        f.settle();
        QCOMPARE(f.tile(0), t);
        QCOMPARE(t->field(3)->text(), QStringLiteral("55"));
        // Another task's save changes the map, not this task's records: its text stays.
        f.type(f.tile(1), 1, "10");
        saveOf(f.tile(1))->click();
        f.settle();
        QCOMPARE(t->field(3)->text(), QStringLiteral("55"));
        // A recorded change of this task refills the fields that differ.
        f.type(t, 1, "");
        f.type(t, 2, "35");
        saveOf(t)->click();
        f.settle();
        QCOMPARE(t->field(1)->text(), QStringLiteral("20"));  // the record stays, so its text comes back
        QCOMPARE(t->field(2)->text(), QStringLiteral("35"));
        QCOMPARE(t->field(3)->text(), QStringLiteral("55"));
        // A new duration builds the fields again from the records.
        f.type(t, 4, "99");
        f.changeDuration();
        f.inDialog<QLineEdit>("durationField")->setText("6");
        f.inDialog<QAbstractButton>("durationSave")->click();
        f.settle();
        QCOMPARE(t->fields().size(), 6);
        QCOMPARE(t->field(1)->text(), QStringLiteral("20"));
        QCOMPARE(t->field(3)->text(), QStringLiteral("55"));
        QCOMPARE(t->field(4)->text(), QString());
    }

    // A tile opens from anywhere on its title row, by mouse or key, and its chevron turns; its
    // week fields are made only then. Enter in a week field saves the tile.
    void tileOpensFromItsTitleRowAndEnterSaves() {
        PageFixture f(3, {"1-3", "2-3"});
        TaskProgressTile* t = f.tile(0);
        QVERIFY(!t->hasFields());
        QVERIFY(!f.tile(1)->hasFields());
        const QImage closedChevron = t->chevron().toImage();
        const QPoint onTitle(8, t->titleRow().height() / 2);  // on the title, far from the chevron
        QTest::mouseClick(t, Qt::LeftButton, {}, onTitle);
        QVERIFY(t->isOpen());
        QVERIFY(t->hasFields());
        QVERIFY(t->chevron().toImage() != closedChevron);
        QVERIFY(t->field(1)->isVisible());
        QVERIFY(!f.tile(1)->hasFields());
        QTest::mouseClick(t, Qt::LeftButton, {}, onTitle);
        QVERIFY(!t->isOpen());
        QCOMPARE(t->chevron().toImage(), closedChevron);
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window, venkora::testing::kWaitMs));
        t->setFocus(Qt::TabFocusReason);
        QTest::keyClick(t, Qt::Key_Space);
        QVERIFY(t->isOpen());
        // Tab goes from the title row through the weeks and the save button to the next tile,
        // although the fields were made after every tile; Shift+Tab goes back the same way.
        const QList<QWidget*> walk = {t->field(1), t->field(2), t->field(3), saveOf(t), f.tile(1)};
        for (QWidget* want : walk) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), want);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), saveOf(t));

        f.type(t, 2, "40");
        QTest::keyClick(t->field(2), Qt::Key_Return);
        f.settle();
        QCOMPARE(f.rows("SELECT week || '|' || progress_percent FROM project_progress"), QStringList{"2|40.0"});
        QCOMPARE(f.snack(), QStringLiteral("Progres disimpan."));
        // A refused value is not saved by Enter either.
        f.type(t, 3, "abc");
        QTest::keyClick(t->field(3), Qt::Key_Enter);
        f.settle();
        QCOMPARE(errorOf(t, 3), QStringLiteral("Format tidak valid"));
        QCOMPARE(f.rows("SELECT COUNT(*) FROM project_progress"), QStringList{"1"});
    }

    // A save of one task touches that task's tile only: the other tiles keep their fields and
    // cards, unopened tiles stay unopened, and the schedule cards are not made again.
    void aChangeUpdatesTheTilesItConcerns() {
        PageFixture f(4, {"1-2", "2-3", "3-4"});
        TaskProgressTile* other = f.tile(1);
        other->setOpen(true);
        QLineEdit* otherField = other->field(1);
        f.type(other, 1, "15");
        QComboBox* picker = f.page->startPicker(f.tasks[2]);
        QVERIFY(picker);
        QPointer<QWidget> card = picker->parentWidget();

        f.type(f.tile(0), 2, "60");
        saveOf(f.tile(0))->click();
        f.settle();
        QCOMPARE(f.rows("SELECT task_id || '|' || week FROM project_progress"),
                 QStringList{QStringLiteral("%1|2").arg(f.tasks[0])});
        QCOMPARE(f.tile(1), other);
        QCOMPARE(other->field(1), otherField);
        QCOMPARE(otherField->text(), QStringLiteral("15"));
        QVERIFY(!f.tile(2)->hasFields());
        QVERIFY(card);
        QCOMPARE(f.page->startPicker(f.tasks[2]), picker);

        // A new week range moves that card's pickers and keeps the others'.
        emit f.page->endPicker(f.tasks[0])->activated(3);  // Minggu 4
        f.settle();
        QCOMPARE(f.rows("SELECT end_week FROM project_tasks ORDER BY id"), (QStringList{"4", "3", "4"}));
        QCOMPARE(f.tile(0)->subtitle(), QStringLiteral("Jadwal: Minggu 1 - 4"));
        QCOMPARE(f.page->startPicker(f.tasks[2]), picker);
        QCOMPARE(f.page->endPicker(f.tasks[0])->currentText(), QStringLiteral("Minggu 4"));
    }
};

QTEST_MAIN(TestSchedulePage)
#include "test_schedule_page.moc"
