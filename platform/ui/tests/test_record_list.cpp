// The list-page body: search over prepared keys, the faces chosen on the
// whole and the filtered list, and the card's action buttons by mouse and key.
#include "ui/record_list_view.h"
#include "ui/scaffold.h"
#include "ui/texts.h"
#include "common/wait.h"

#include "ui/button.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace ui;

namespace {

// Three records with ids 10, 11 and 12. Record 12 has no searchKeys, and the "title key by
// default" filter case finds it through "Tambahan". Empty key entries must match nothing.
QList<Record> clients() {
    return {
        Record{.id = 10,
               .badgeText = "B",
               .title = "Budi",
               .lines = {{"0812 555"}},
               .searchKeys = {"Budi", "0812 555", ""}},
        Record{
            .id = 11, .badgeText = "C", .title = "CV Maju", .lines = {}, .searchKeys = {"CV Maju", "", "Jl. BANDUNG"}},
        Record{.id = 12, .badgeText = "T", .title = "Tambahan"},
    };
}

// Action index 0 is "edit" and index 1 is "delete". actionRect(rect, 1) is the delete button, and
// Return and Delete by key map to these same ids.
RecordCardStyle editDelete() {
    RecordCardStyle s;
    s.actions = {RecordAction{.id = "edit", .icon = "edit", .toolTip = "Edit"},
                 RecordAction{.id = "delete", .icon = "delete", .toolTip = "Hapus"}};
    return s;
}

// One menu button holding "Edit" and "Hapus".
RecordCardStyle editDeleteMenu() {
    RecordCardStyle s;
    s.actions = {RecordAction{.id = "menu",
                              .icon = "more_vert",
                              .menu = {RecordMenuEntry{"edit", "Edit", "edit", Qt::blue},
                                       RecordMenuEntry{"delete", "Hapus", "delete", Qt::red}}}};
    return s;
}

}  // namespace

class TestRecordList : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void facesFollowWholeAndFilteredList();
    void actionsByMouseAndKey();
    void menuEntryBecomesTheAction();
    void keyboardMenuHasACurrentEntryAndStaysInTheWindow();
    void externallyFilteredFacesFollowTheQuery();
    void cardOpensByClickAndEnter();
    void rowsAreMadeWhenShown();
    void ribbonOnlyOnFlaggedCards();
    void cutTextsShowWholeInTheTooltip_data();
    void cutTextsShowWholeInTheTooltip();
    void ownTextsReplaceTheDefaults();
};

// Traces: "bandung" matches "Jl. BANDUNG" regardless of case. "BAH" matches the title "Tambahan".
// " bah" keeps its leading blank, which no key has before "bah", so it matches nothing. "0812 5"
// matches inside "0812 555".
void TestRecordList::filter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("empty keeps all") << "" << QList<qint64>{10, 11, 12};
    QTest::newRow("phone digits") << "0812" << QList<qint64>{10};
    QTest::newRow("address in lower case") << "bandung" << QList<qint64>{11};
    QTest::newRow("title key by default") << "BAH" << QList<qint64>{12};
    QTest::newRow("leading blank kept") << " bah" << QList<qint64>{};
    QTest::newRow("inner blank") << "0812 5" << QList<qint64>{10};
}

void TestRecordList::filter() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    RecordListModel m;
    m.setRecords(clients());
    m.setQuery(query);
    QList<qint64> got;
    for (int i = 0; i < m.rowCount(); ++i) got << m.data(m.index(i), RecordListModel::IdRole).toLongLong();
    QCOMPARE(got, ids);
    // totalCount counts every record handed over, whatever the query filters away.
    QCOMPARE(m.totalCount(), 3);
}

void TestRecordList::facesFollowWholeAndFilteredList() {
    RecordListView v(QStringLiteral("things"));
    v.setSearch(QStringLiteral("Cari..."));
    v.setEmptyState(QStringLiteral("people"), QStringLiteral("Belum ada data"));
    v.resize(500, 400);
    v.show();
    // Before any records arrive, the view shows the loading face.
    QCOMPARE(v.face(), QStringLiteral("loading"));
    v.searchField()->setText(QStringLiteral("zzz"));
    // No records at all chooses "empty" even with the query "zzz" typed.
    v.showRecords({});
    QCOMPARE(v.face(), QStringLiteral("empty"));  // no rows at all, whatever the query
    QCOMPARE(v.findChild<QLabel*>("thingsEmptyText")->text(), QStringLiteral("Belum ada data"));
    v.showRecords(clients());
    // Now there are records but "zzz" filters out all three, so the face is "notFound" with the
    // default "No match" text.
    QCOMPARE(v.face(), QStringLiteral("notFound"));
    QCOMPARE(v.findChild<QLabel*>("thingsNotFound")->text(), QStringLiteral("No match"));
    // Clearing the field refilters the records already held, with no new showRecords needed.
    v.searchField()->clear();
    QCOMPARE(v.face(), QStringLiteral("list"));
    QCOMPARE(v.model()->rowCount(), 3);

    v.showError(QStringLiteral("Error: <b>UNIQUE</b>"));
    QCOMPARE(v.face(), QStringLiteral("error"));
    // The error label uses plain text, so "<b>UNIQUE</b>" shows literally rather than as bold
    // markup.
    QCOMPARE(v.findChild<QLabel*>("thingsError")->textFormat(), Qt::PlainText);
    QVERIFY(v.searchField()->isVisible());  // the field stays in every state
}

void TestRecordList::actionsByMouseAndKey() {
    RecordListView v(QStringLiteral("things"));
    v.setCardStyle(editDelete());
    v.resize(500, 400);
    v.show();
    v.showRecords(clients());
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QSignalSpy spy(&v, &RecordListView::recordAction);
    QListView* list = v.listView();
    const QRect second = list->visualRect(v.model()->index(1));
    // A card at least as tall as the badge ensures that the clicks below land inside a real card.
    QVERIFY(second.height() >= RecordCardDelegate::kBadge);

    // A quarter of the width left of centre lands on the card's body, away from the action
    // buttons.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center() - QPoint(second.width() / 4, 0));
    QCOMPARE(spy.count(), 0);  // the card itself does nothing
    // Button 1 on row 1 is "delete" on record 11.
    const QRect del = v.delegate()->actionRect(second, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, del.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toLongLong(), 11);
    QCOMPARE(spy[0][1].toString(), QStringLiteral("delete"));

    list->setFocus();
    list->setCurrentIndex(v.model()->index(2));
    // With record 12 current, Return emits "edit" and Delete emits "delete", which brings the spy
    // to three entries in total.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy[1][0].toLongLong(), 12);
    QCOMPARE(spy[1][1].toString(), QStringLiteral("edit"));
    QCOMPARE(spy[2][1].toString(), QStringLiteral("delete"));
}

void TestRecordList::menuEntryBecomesTheAction() {
    RecordListView v(QStringLiteral("things"));
    v.setCardStyle(editDeleteMenu());
    v.resize(500, 400);
    v.show();
    v.showRecords(clients());
    QSignalSpy spy(&v, &RecordListView::recordAction);
    // Triggering the menu action opens the menu named "thingsMenu" and emits nothing until an
    // entry is chosen.
    v.triggerAction(0, 0);
    QMenu* menu = v.findChild<QMenu*>("thingsMenu");
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Hapus"));
    QVERIFY(spy.isEmpty());
    // The chosen entry's id ("delete"), not the menu action's id ("menu"), is reported for record
    // 10.
    menu->actions()[1]->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toLongLong(), 10);
    QCOMPARE(spy[0][1].toString(), QStringLiteral("delete"));
}

// A menu opened with Enter has its first entry current (a second Enter
// chooses it) and stands inside the window even for the lowest card.
void TestRecordList::keyboardMenuHasACurrentEntryAndStaysInTheWindow() {
    RecordListView v(QStringLiteral("things"));
    v.setCardStyle(editDeleteMenu());
    // A short window puts the last card near the bottom edge, where a menu opened below it would
    // stick out of the window.
    v.resize(500, 260);
    v.show();
    v.showRecords(clients());
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QListView* list = v.listView();
    list->setFocus();
    // With three records, last is 2.
    const int last = v.model()->rowCount() - 1;
    list->setCurrentIndex(v.model()->index(last));
    list->scrollTo(v.model()->index(last));
    QTest::keyClick(list, Qt::Key_Return);
    QMenu* menu = nullptr;
    WAIT_VERIFY((menu = v.findChild<QMenu*>("thingsMenu")) && menu->isVisible());
    QCOMPARE(menu->activeAction(), menu->actions().value(0));
    // The window's rect in global coordinates, the same space as the menu's geometry.
    const QRect window(v.mapToGlobal(QPoint(0, 0)), v.size());
    QVERIFY2(window.contains(menu->geometry()), qPrintable(QStringLiteral("menu %1..%2 in %3..%4")
                                                               .arg(menu->geometry().top())
                                                               .arg(menu->geometry().bottom())
                                                               .arg(window.top())
                                                               .arg(window.bottom())));
    // The menu is closed so it does not outlive the test.
    menu->close();
}

void TestRecordList::externallyFilteredFacesFollowTheQuery() {
    RecordListView v(QStringLiteral("things"));
    v.setSearch(QStringLiteral("Cari..."));
    v.setEmptyState(QStringLiteral("people"), QStringLiteral("Belum ada data"));
    Button* add = v.setEmptyAction(QStringLiteral("Buat Baru"), QStringLiteral("add"));
    v.setNotFoundIcon(QStringLiteral("search_off"));
    // The view no longer filters by itself. It emits queryChanged and shows whatever records the
    // page answers with.
    v.setFilteredExternally(true);
    v.resize(500, 400);
    v.show();
    QSignalSpy typed(&v, &RecordListView::queryChanged);
    v.showRecords({});
    QCOMPARE(v.face(), QStringLiteral("empty"));
    QVERIFY(add->isVisible());
    QCOMPARE(add, v.findChild<Button*>("thingsEmptyAction"));

    // Typing does not filter here: the page answers with the matching records.
    v.showRecords(clients());
    v.searchField()->setText(QStringLiteral("zzz"));
    // One setText gives exactly one queryChanged.
    QCOMPARE(typed.count(), 1);
    // All three rows stay even though "zzz" matches none, because filtering is left to the page.
    QCOMPARE(v.model()->rowCount(), 3);
    QCOMPARE(v.face(), QStringLiteral("list"));
    v.showRecords({});
    // No records while a query is typed is "notFound", not "empty", and the empty face's add
    // button is hidden.
    QCOMPARE(v.face(), QStringLiteral("notFound"));
    QVERIFY(!add->isVisible());
    v.showRecords({clients()[2]});
    QCOMPARE(v.face(), QStringLiteral("list"));
    QCOMPARE(v.model()->rowCount(), 1);
    // Once the query is cleared, no records means "empty" again.
    v.searchField()->clear();
    v.showRecords({});
    QCOMPARE(v.face(), QStringLiteral("empty"));
}

void TestRecordList::cardOpensByClickAndEnter() {
    RecordListView v(QStringLiteral("things"));
    RecordCardStyle style;
    // With a chevron and no action buttons, a click or Return on a card emits recordActivated with
    // its id.
    style.chevron = true;
    v.setCardStyle(style);
    v.resize(500, 400);
    v.show();
    v.showRecords(clients());
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QSignalSpy opened(&v, &RecordListView::recordActivated);
    QListView* list = v.listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(v.model()->index(1)).center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened[0][0].toLongLong(), 11);
    list->setFocus();
    list->setCurrentIndex(v.model()->index(2));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened[1][0].toLongLong(), 12);

    // With buttons, a click on one of them is the button's alone.
    v.setCardStyle(editDelete());
    QSignalSpy acted(&v, &RecordListView::recordAction);
    const QRect first = list->visualRect(v.model()->index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, v.delegate()->actionRect(first, 0).center());
    QCOMPARE(acted.count(), 1);
    QCOMPARE(opened.count(), 2);
}

// Rows handed over as a count and a maker: only the cards painted or asked for are made, and
// the faces, the clicks and a new result work as with records.
void TestRecordList::rowsAreMadeWhenShown() {
    RecordListView v(QStringLiteral("things"));
    v.setSearch(QStringLiteral("Cari..."));
    v.setEmptyState(QStringLiteral("people"), QStringLiteral("Belum ada data"));
    v.setFilteredExternally(true);
    v.resize(500, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QList<int> made;
    // rows(offset) returns a maker that logs each row it builds. A record's id and title number
    // are offset + row, so row 1 at offset 1000 gives id 1001.
    auto rows = [&made](int offset) {
        return [&made, offset](int row) {
            made << row;
            return Record{.id = offset + row,
                          .badgeText = "R",
                          .title = QStringLiteral("Baris %1").arg(offset + row),
                          .lines = {{QStringLiteral("Kode: %1").arg(row)}}};
        };
    };
    v.showRows(20000, rows(1000));
    QCOMPARE(v.face(), QStringLiteral("list"));
    QCOMPARE(v.model()->rowCount(), 20000);
    QCOMPARE(v.model()->totalCount(), 20000);
    (void)v.listView()->viewport()->grab();
    // A card is some 70 px high: the 400 px view paints a few of them from the top (and the
    // list measures its last one).
    QVERIFY2(!made.isEmpty() && made.size() < 20, qPrintable(QString::number(made.size())));
    // Made rows are either near the top (below 20) or the last row 19999.
    for (int row : made) QVERIFY2(row < 20 || row == 19999, qPrintable(QString::number(row)));
    made.clear();
    // Row 12345 gives "Baris 13345". After both lookups, made holds 12345 once, so the second
    // lookup reuses the card made by the first.
    QCOMPARE(v.model()->recordAt(12345).title, QStringLiteral("Baris 13345"));
    QCOMPARE(v.model()->data(v.model()->index(12345), RecordListModel::IdRole).toLongLong(), 13345);
    QCOMPARE(made, QList<int>{12345});

    QSignalSpy opened(&v, &RecordListView::recordActivated);
    QListView* list = v.listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(v.model()->index(1)).center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened[0][0].toLongLong(), 1001);

    // A new result replaces every made card.
    v.showRows(3, rows(50));
    QCOMPARE(v.model()->rowCount(), 3);
    QCOMPARE(v.model()->recordAt(1).title, QStringLiteral("Baris 51"));
    v.searchField()->setText(QStringLiteral("zzz"));
    // A count of 0 with a query typed chooses "notFound". After clearing, the same count chooses
    // "empty".
    v.showRows(0, rows(0));
    QCOMPARE(v.face(), QStringLiteral("notFound"));
    v.searchField()->clear();
    v.showRows(0, rows(0));
    QCOMPARE(v.face(), QStringLiteral("empty"));
    // Records handed over whole work as before after rows.
    v.showRecords(clients());
    QCOMPARE(v.model()->rowCount(), 3);
    QCOMPARE(v.model()->recordAt(2).title, QStringLiteral("Tambahan"));
}

void TestRecordList::ribbonOnlyOnFlaggedCards() {
    RecordListView v(QStringLiteral("things"));
    RecordCardStyle style;
    // The colour (229, 57, 53) passes the red test below: red above 200, green and blue below 90.
    style.ribbonColor = QColor(0xE5, 0x39, 0x35);
    v.setCardStyle(style);
    v.resize(500, 400);
    v.show();
    QList<Record> records = clients();
    records[1].ribbon = QStringLiteral("NEW UPDATE");
    v.showRecords(records);
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QListView* list = v.listView();
    const QImage shot = list->viewport()->grab().toImage();
    // Grab images are in device pixels, so the logical coordinates are scaled by this ratio before
    // sampling.
    const qreal dpr = shot.devicePixelRatio();
    auto redNearCorner = [&](int row) {
        // The band crosses the corner's diagonal a little inside the card.
        const QRect card = list->visualRect(v.model()->index(row))
                               .adjusted(RecordCardDelegate::kOuterH, RecordCardDelegate::kOuterV,
                                         -RecordCardDelegate::kOuterH, -RecordCardDelegate::kOuterV);
        int red = 0;
        // Samples 36 points on the diagonal running up and left from the inset card's bottom-right
        // corner (d = 4 to 39), and counts the red ones.
        for (int d = 4; d < 40; ++d) {
            const QColor c = shot.pixelColor(QPoint(int((card.right() - d) * dpr), int((card.bottom() - d) * dpr)));
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++red;
        }
        return red;
    };
    // More than 3 red points on the flagged card and none on the others separate the ribbon from
    // stray pixels.
    QVERIFY(redNearCorner(1) > 3);
    QCOMPARE(redNearCorner(0), 0);
    QCOMPARE(redNearCorner(2), 0);
}

void TestRecordList::cutTextsShowWholeInTheTooltip_data() {
    QTest::addColumn<Record>("record");
    QTest::addColumn<QString>("tooltip");
    const QString name =
        QStringLiteral("Pemasangan 1 m2 dinding bata merah tebal 1/2 batu campuran 1 PC : 4 PP (SNI-08)");
    const QString line = QStringLiteral("Rp 1.250.000,00 per m3 galian tanah biasa sedalam dua meter");
    QTest::newRow("long title") << Record{.id = 1, .badgeText = "P", .title = name} << name;
    QTest::newRow("long line") << Record{.id = 2, .badgeText = "G", .title = "Galian", .lines = {{line}}} << line;
    // When a line has a chip, the tooltip text is the chip, two spaces, and then the line.
    QTest::newRow("long line after a chip")
        << Record{.id = 3, .badgeText = "G", .title = "Galian", .lines = {RecordLine{.text = line, .chip = "A.2.3"}}}
        << QStringLiteral("A.2.3  ") + line;
    // Short texts fit at 360 px, so no tooltip is shown and an empty string is expected.
    QTest::newRow("all of it shows") << Record{.id = 4, .badgeText = "B", .title = "Budi", .lines = {{"0812 555"}}}
                                     << QString();
}

// A card cut short by its width shows its whole texts as the tooltip.
void TestRecordList::cutTextsShowWholeInTheTooltip() {
    QFETCH(Record, record);
    QFETCH(QString, tooltip);
    RecordListView v(QStringLiteral("things"));
    v.resize(360, 300);
    v.show();
    v.showRecords({record});
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QListView* list = v.listView();
    const QRect card = list->visualRect(v.model()->index(0));
    QToolTip::hideText();
    WAIT_VERIFY(!QToolTip::isVisible());  // a tooltip hides a moment after it is told to
    // The help event is aimed at the card's centre, inside the only card.
    QHelpEvent help(QEvent::ToolTip, card.center(), list->viewport()->mapToGlobal(card.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    QToolTip::hideText();
}

// Texts the layer shows itself come from the texts in force when a widget is made.
void TestRecordList::ownTextsReplaceTheDefaults() {
    // Widgets are built fresh on each call, because the texts are read when a widget is made.
    auto shown = [] {
        RecordListView list(QStringLiteral("things"));
        Scaffold page(QStringLiteral("Page"));
        return QStringList{list.findChild<QLabel*>("thingsNotFound")->text(),
                           page.findChild<QToolButton*>("backButton")->toolTip()};
    };
    QCOMPARE(shown(), (QStringList{QStringLiteral("No match"), QStringLiteral("Back")}));
    ui::Texts own;
    own.noMatch = QStringLiteral("Nothing fits");
    own.back = QStringLiteral("Return");
    ui::setTexts(own);
    const QStringList overridden = shown();
    // The defaults are restored before comparing, so a failed QCOMPARE, which returns early, still
    // leaves the default texts in place for later tests.
    ui::setTexts(ui::Texts{});
    QCOMPARE(overridden, (QStringList{QStringLiteral("Nothing fits"), QStringLiteral("Return")}));
}

QTEST_MAIN(TestRecordList)
#include "test_record_list.moc"
