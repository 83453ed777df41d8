// The grouped list: which clicks and keys reach the page (card body, menu button, footer), and
// that replacing the rows keeps the scroll position.
#include "ui/grouped_list.h"
#include "ui/text.h"
#include "common/wait.h"

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace ui;

namespace {

// Rows come in a fixed order that the data rows of clicksAndKeys index into: 0 card, 1 header, 2
// note, 3 footer. A checkable card gets an empty menu, and menuButtonOpensTheRowsMenu relies on
// that for its last check.
QList<GroupedRow> plan(bool checkable) {
    // The card's menu has both "edit" and "delete", but the header's menu below has only "edit".
    // That is why Delete on the header emits nothing while Delete on the plain card gives "menu 0
    // delete".
    const QList<RecordMenuEntry> cardMenu{{.id = "edit", .text = "Edit"}, {.id = "delete", .text = "Hapus"}};
    return {
        GroupedRow{.kind = GroupedRow::Card,
                   .id = 1,
                   .title = "Galian",
                   .subtitle = "Vol: 1,00",
                   .trailingText = "Rp 5,00",
                   .checkable = checkable,
                   .menu = checkable ? QList<RecordMenuEntry>{} : cardMenu},
        GroupedRow{.kind = GroupedRow::Header,
                   .id = 7,
                   .title = "PONDASI",
                   .menuIcon = "more_horiz",
                   .menu = {{.id = "edit", .text = "Ubah"}}},
        GroupedRow{.kind = GroupedRow::Note, .title = "Kosong"},
        GroupedRow{.kind = GroupedRow::Footer, .title = "Tambah", .icon = "add"},
    };
}

// Gives the centre of a row's visual rect in viewport coordinates. Callers move only x, so the
// point stays vertically inside the row.
QPoint centreOf(GroupedListView& v, int row) { return v.visualRect(v.model()->index(row, 0)).center(); }

}  // namespace

class TestGroupedList : public QObject {
    Q_OBJECT
private slots:
    void clicksAndKeys_data();
    void clicksAndKeys();
    void menuButtonOpensTheRowsMenu();
    void newRowsKeepTheScrollPosition();
    void cutTextsShowWholeInTheTooltip();
    void megabyteTextsAreCutBeforeLayout();
    void titleWrapsToTheLinesOfTheStyle();
};

// A key of 0 stands for a mouse click on the row. Expected is the string the connected handlers
// build, or empty when none of the three signals fires. For example, the checkable card with Space
// gives "activated 0".
void TestGroupedList::clicksAndKeys_data() {
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");  // 0: a click on the row's body
    QTest::addColumn<QString>("expected");
    QTest::newRow("checkable card clicked") << true << 0 << 0 << "activated 0";
    QTest::newRow("checkable card Space") << true << 0 << int(Qt::Key_Space) << "activated 0";
    QTest::newRow("plain card clicked") << false << 0 << 0 << "";
    QTest::newRow("plain card Delete") << false << 0 << int(Qt::Key_Delete) << "menu 0 delete";
    QTest::newRow("header Delete without such entry") << false << 1 << int(Qt::Key_Delete) << "";
    QTest::newRow("note clicked") << false << 2 << 0 << "";
    QTest::newRow("footer clicked") << false << 3 << 0 << "footer";
    QTest::newRow("footer Enter") << false << 3 << int(Qt::Key_Return) << "footer";
}

void TestGroupedList::clicksAndKeys() {
    QFETCH(bool, checkable);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QString, expected);
    GroupedListView v;
    v.resize(500, 500);
    v.setRows(plan(checkable));
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QString got;
    // Each handler overwrites got rather than appending, so an empty expected string proves that
    // no signal fired at all.
    connect(&v, &GroupedListView::rowActivated, this, [&](int r) { got = QStringLiteral("activated %1").arg(r); });
    connect(&v, &GroupedListView::menuChosen, this,
            [&](int r, const QString& e) { got = QStringLiteral("menu %1 %2").arg(r).arg(e); });
    connect(&v, &GroupedListView::footerClicked, this, [&] { got = QStringLiteral("footer"); });
    if (key == 0) {
        // Left of the card's middle, away from the menu button.
        QPoint p = centreOf(v, row);
        // Only x is replaced. y stays at the row's centre, so the click still lands inside the
        // chosen row.
        p.setX(120);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, p);
    } else {
        // The current index is set before the key is sent, so the key acts on that row without any
        // click selecting it.
        v.setCurrentIndex(v.model()->index(row, 0));
        QTest::keyClick(&v, Qt::Key(key));
    }
    QCOMPARE(got, expected);
}

void TestGroupedList::menuButtonOpensTheRowsMenu() {
    GroupedListView v;
    v.resize(500, 500);
    v.setRows(plan(false));
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QSignalSpy chosen(&v, &GroupedListView::menuChosen);
    const QModelIndex header = v.model()->index(1, 0);
    // menuRect needs both the row's data and its on-screen rect. The rect is checked for being
    // non-empty first, so the click below targets a real button.
    const QRect button = v.rowDelegate()->menuRect(v.rowModel()->rowAt(1), v.visualRect(header));
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, button.center());
    QMenu* menu = nullptr;
    // The menu is polled for by its object name, because it may only become visible after
    // mouseClick returns.
    WAIT_VERIFY((menu = v.findChild<QMenu*>(QStringLiteral("groupedListMenu"))) && menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    // The header has one entry, so triggering it must emit menuChosen with the header's row 1 and
    // the entry id "edit".
    menu->actions().first()->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().at(0).toInt(), 1);
    QCOMPARE(chosen.first().at(1).toString(), QStringLiteral("edit"));
    // A checkable card has no menu button.
    v.setRows(plan(true));
    // The checkable plan gives the card an empty menu list, so the delegate reserves no button
    // rect for it.
    QVERIFY(v.rowDelegate()->menuRect(v.rowModel()->rowAt(0), v.visualRect(v.model()->index(0, 0))).isEmpty());
}

void TestGroupedList::newRowsKeepTheScrollPosition() {
    GroupedListView v;
    v.resize(400, 300);
    GroupedListStyle style;
    // Extra room below the list's last row, 80 px, which the height check at the end measures.
    style.bottomSpace = 80;
    v.setListStyle(style);
    QList<GroupedRow> rows;
    for (int i = 0; i < 2000; ++i) rows << GroupedRow{.kind = GroupedRow::Card, .id = i, .title = QString::number(i)};
    v.setRows(rows);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // 2000 rows need time to be laid out. A maximum above 10000 ensures that setting the value to
    // 5000 is not clamped.
    WAIT_VERIFY(v.verticalScrollBar()->maximum() > 10000);
    v.verticalScrollBar()->setValue(5000);
    // The same rows are handed over again, and the scroll value must not jump back to the top.
    v.setRows(rows);
    QCOMPARE(v.verticalScrollBar()->value(), 5000);
    // The room below the last row belongs to that row only.
    const int h0 = v.sizeHintForIndex(v.model()->index(0, 0)).height();
    const int hLast = v.sizeHintForIndex(v.model()->index(1999, 0)).height();
    QCOMPARE(hLast - h0, 80);
}

// A row's texts longer than a text field takes (a file placed by hand) are cut there with a
// mark before any layout; every shorter text stays whole.
void TestGroupedList::megabyteTextsAreCutBeforeLayout() {
    // The text is 1 << 20 = 1,048,576 characters, far past the limit.
    const QString huge = QString(1 << 20, QLatin1Char('x'));
    // This text is exactly at the limit, so it must come back uncut.
    const QString longest = QString(ui::kMaxShownText, QLatin1Char('y'));
    GroupedListView v;
    v.resize(400, 300);
    v.setRows(
        {GroupedRow{.kind = GroupedRow::Header, .title = huge},
         GroupedRow{.kind = GroupedRow::Card, .id = 1, .title = longest, .subtitle = huge, .trailingText = huge}});
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // The header's display text is cut to kMaxShownText characters in total, the ellipsis U+2026
    // included, and its first 100 characters still match the input.
    const QString cut = v.model()->index(0, 0).data(Qt::DisplayRole).toString();
    QCOMPARE(cut.size(), ui::kMaxShownText);
    QVERIFY(cut.endsWith(QChar(0x2026)));
    QCOMPARE(cut.left(100), huge.left(100));
    // A card title of exactly kMaxShownText characters is left whole.
    QCOMPARE(v.model()->index(1, 0).data(Qt::DisplayRole).toString(), longest);
    // shownText is the same cut applied directly. A text at the limit passes through unchanged.
    QCOMPARE(ui::shownText(huge).size(), ui::kMaxShownText);
    QCOMPARE(ui::shownText(longest), longest);
}

// Over a row whose texts its width cuts short, the tooltip shows them whole;
// a row shown whole has none.
void TestGroupedList::cutTextsShowWholeInTheTooltip() {
    // At a width of 340 px, the first three texts are too long to fit and the last card ("Galian")
    // fits.
    const QString section = QStringLiteral("PEKERJAAN PERSIAPAN DAN PEMBERSIHAN LAHAN PROYEK GEDUNG");
    const QString task = QStringLiteral("Pemasangan 1 m2 dinding bata merah tebal 1/2 batu campuran 1 PC : 4 PP");
    const QString note = QStringLiteral("Belum ada pekerjaan di section ini, tambahkan dari daftar analisa");
    GroupedListView v;
    v.resize(340, 500);
    v.setRows(
        {GroupedRow{.kind = GroupedRow::Header, .id = 1, .title = section},
         GroupedRow{
             .kind = GroupedRow::Card, .id = 2, .title = task, .subtitle = "Vol: 1,00", .trailingText = "Rp 5,00"},
         GroupedRow{.kind = GroupedRow::Note, .title = note},
         GroupedRow{.kind = GroupedRow::Card, .id = 3, .title = "Galian", .subtitle = "Vol: 1,00"}});
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Hides any earlier tooltip and waits for it to go. If it stays, the function returns a marker
    // so the comparison fails visibly. It then sends a ToolTip help event 40 px left of the row's
    // centre and returns the text shown, or empty.
    const auto tooltipOver = [&v](int row) {
        QToolTip::hideText();
        if (!venkora::testing::waitUntil([] { return !QToolTip::isVisible(); })) return QStringLiteral("<still shown>");
        const QPoint at = centreOf(v, row) - QPoint(40, 0);
        QHelpEvent help(QEvent::ToolTip, at, v.viewport()->mapToGlobal(at));
        QApplication::sendEvent(v.viewport(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    QCOMPARE(tooltipOver(0), section);
    QCOMPARE(tooltipOver(1), task);
    QCOMPARE(tooltipOver(2), note);
    // Row 3 has short texts, so no tooltip appears and the result is an empty string.
    QCOMPARE(tooltipOver(3), QString());
}
// A style of two title lines: a name that needs two shows whole (its tooltip
// stays empty) in a taller row; one that needs more is cut at the second.
void TestGroupedList::titleWrapsToTheLinesOfTheStyle() {
    const QString two = QStringLiteral("Pemasangan 1 m2 dinding bata merah tebal 1/2 batu");
    const QString many = QStringLiteral(
        "Pemasangan 1 m2 dinding bata merah tebal 1/2 batu campuran 1 PC : 4 PP dan "
        "plesteran halus kedua sisi dengan acian semen");
    GroupedListView v;
    v.resize(420, 500);
    v.setRows({GroupedRow{.kind = GroupedRow::Card, .id = 1, .title = two, .subtitle = "SNI"},
               GroupedRow{.kind = GroupedRow::Card, .id = 2, .title = many, .subtitle = "SNI"}});
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // With the default style, the title gets one line, so "two" is cut and cutTexts lists it.
    const QRect oneLine = v.visualRect(v.model()->index(0, 0));
    const QRect& rect = oneLine;
    const GroupedRow& first = v.rowModel()->rowAt(0);
    QCOMPARE(v.rowDelegate()->cutTexts(first, rect, v.font()), QStringList{two});
    GroupedListStyle style;
    style.titleLines = 2;
    v.setListStyle(style);
    // Polled rather than checked at once, because the taller row height may only apply after the
    // view lays itself out again.
    WAIT_VERIFY(v.visualRect(v.model()->index(0, 0)).height() > oneLine.height());
    const QRect taller = v.visualRect(v.model()->index(0, 0));
    // With two lines, "two" fits whole in the taller rect, so nothing is reported as cut.
    QVERIFY(v.rowDelegate()->cutTexts(first, taller, v.font()).isEmpty());
    // "many" needs more than two lines at this width, so it is still reported as cut.
    QCOMPARE(v.rowDelegate()->cutTexts(v.rowModel()->rowAt(1), v.visualRect(v.model()->index(1, 0)), v.font()),
             QStringList{many});
}

QTEST_MAIN(TestGroupedList)
#include "test_grouped_list.moc"
