// Opens every page of the tools page's catalogue offscreen, as a tap on its
// tile does, and reads what it shows before any input: the title, the
// initial field texts and selections, and the initial results.

#include "features/structural/presentation/structural_analysis_page.h"
#include "ui/check_box.h"
#include "ui/theme.h"
#include "common/wait.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <QTest>

#include <memory>

using namespace venkora;

namespace {

// Page titles in catalogue order.
const QStringList kPageTitles = {
    "Hitung Material Dinding",
    "Hitung Keramik Lantai",
    "Beton Cor",
    "Hitung Atap",
    "Hitung Berat Besi",
    "Pondasi Batu Kali",
    "Hitung Cat Dinding",
    "Hitung Plafond",
    "Hitung Tangga",
    "Hitung Bekisting",
    "Hitung Galian Tanah",
    "Konversi Satuan Sipil",
    "Hitung Paving Block",
    "Hitung Pagar",
    "Kapasitas Septic Tank",
    "Hitung Kolom Praktis",
    "Balok/Sloof",
    "Hitung Jumlah Bata",
    "Hitung Kemiringan (Slope)",
    "Kebutuhan Air Beton",
};

// The widget of that name on the page, the shown one when a tab that was
// left still waits to be deleted.
template <class T = QWidget>
T* named(QWidget* page, const QString& name) {
    // findChildren also returns widgets of a replaced tab that are not yet deleted. The first
    // visible match wins, then the first match of any kind, and null when there is none.
    const QList<T*> all = page->findChildren<T*>(name);
    for (T* w : all)
        if (w->isVisible()) return w;
    return all.isEmpty() ? nullptr : all.first();
}

// Turns a widget's visible state into text: a label's or line edit's text, a combo box's current
// item, or "checked"/"unchecked" for a radio button. A missing or unhandled widget gives a marker
// that names the object, so a comparison fails with that name in its message rather than
// dereferencing null.
QString shown(QWidget* page, const QString& name) {
    QWidget* w = named(page, name);
    if (!w) return QStringLiteral("<missing %1>").arg(name);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* r = qobject_cast<ui::RadioButton*>(w))
        return r->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("<unreadable %1>").arg(name);
}

// Builds a fresh page from the catalogue entry with this id. It returns null when no entry matches
// or the entry has no page factory. The caller owns the returned widget.
QWidget* pageOf(const QString& id) {
    for (const CalculatorEntry& e : StructuralAnalysisPage::calculators())
        if (e.id == id && e.page) return e.page();
    return nullptr;
}

}  // namespace

// Each test builds its own page through the catalogue's factory and holds it in a unique_ptr, so
// no page or its state carries over to the next test.
class TestStructuralIiPages : public QObject {
    Q_OBJECT

private slots:
    // The application's look: the tables and radio buttons as they stand in it.
    void initTestCase() { ui::theme::install(); }
    void opensEveryEntry_data();
    void opensEveryEntry();
    void steelTabsStartAfresh();
    void tabThatScrollsKeepsTheColumnInPlace();
    void slopeCaptionsStandAboveFigures();
    void converterPageFollowsCategory();
    void brickCountPageFollowsMode();
};

// There is one row per catalogue entry, keyed by its position. An entry whose id has no list in
// the hash gets an empty list, so only the title, the result card and the nan/inf scan apply to
// it.
void TestStructuralIiPages::opensEveryEntry_data() {
    QTest::addColumn<int>("index");
    // Initial texts "objectName=text" of the pages that show them; every other
    // page is checked for its title and a readable result card.
    QTest::addColumn<QStringList>("texts");
    const auto& entries = StructuralAnalysisPage::calculators();
    // The loop below and kPageTitles.at(index) both assume exactly 20 entries, so a catalogue of
    // another size stops here.
    QCOMPARE(entries.size(), size_t(20));
    const QHash<QString, QStringList> texts = {
        {"atap",
         {"selector.covering=Genteng Metal Pasir (2x4)", "field.length=", "field.width=", "field.overhang=0.0",
          "field.angle=30", "result.area=0.00 m²", "result.quantity=0 lembar"}},
        {"besi", {"field.diameter=", "field.length=", "label.length=Total Panjang (m)", "result.weight=0.00 kg"}},
        {"pondasi",
         {"field.length=", "field.topWidth=0.3", "field.bottomWidth=0.6", "field.height=0.8", "result.volume=0.00 m³",
          "result.stone=0.0 m³", "result.cement=0 kg (0 sak)", "result.sand=0.0 m³"}},
        {"tangga",
         {"field.height=300", "field.riser=18", "result.steps=0.0 (~0)", "result.status=Nyaman",
          "result.tread=0 - 2 cm"}},
        {"galian", {"field.bottomWidth=", "result.volume=0.00 m³", "result.backfill=0.00 m³", "result.spoil=0.00 m³"}},
        {"konversi",
         {"selector.category=Tekanan (Pressure)", "selector.from=MPa", "selector.to=kg/cm² (Bar)",
          "field.value=", "result.result=0.0000"}},
        {"paving",
         {"selector.type=Bata / Persegi (21x10.5 cm)", "result.area=0.00 m²", "result.blocks=0 Pcs",
          "result.sand=0.00 m³"}},
        {"pagar",
         {"selector.type=Pagar BRC", "result.panels=0 Pcs", "result.posts=0 Batang",
          "result.clips=0 Set (Asumsi 3/tiang)"}},
        {"septic",
         {"field.occupants=5", "field.interval=3", "result.total=0.00 m³", "result.wet=(Vol. Basah: 0.00 m³)",
          "result.dimensions=-"}},
        {"bata_rev",
         {"selector.mode=Hitung Kebutuhan Bata (Dari Luas)", "selector.kind=Bata Merah (Standard)",
          "label.value=Total Luas Dinding", "result.result=0 Pcs", "result.coefficient=*Koefisien: 70.0 pcs/m²"}},
        {"kemiringan", {"result.slope.0=0.0%", "result.slope.1=0.0°", "result.class=-"}},
    };
    for (int i = 0; i < 20; ++i) {
        const CalculatorEntry& e = entries[static_cast<size_t>(i)];
        // Rows are named by their one-based position and the entry's title, e.g. "1 Hitung
        // Material Dinding".
        QTest::addRow("%d %s", i + 1, qPrintable(e.title)) << i << texts.value(e.id);
    }
}

void TestStructuralIiPages::opensEveryEntry() {
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    const CalculatorEntry& entry = StructuralAnalysisPage::calculators()[static_cast<size_t>(index)];
    QVERIFY2(entry.page, "the tile has no page");
    std::unique_ptr<QWidget> page(entry.page());
    QVERIFY(page);
    // Every page is laid out at the same fixed size, and nothing is read until the window has been
    // exposed.
    page->resize(420, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    QCOMPARE(shown(page.get(), QStringLiteral("appBarTitle")), kPageTitles.at(index));
    // This entry shows only a placeholder text, so it is checked for its title and that text and
    // nothing else.
    if (entry.id == QLatin1String("balok")) {
        QCOMPARE(shown(page.get(), QStringLiteral("comingSoon")), QStringLiteral("Coming Soon"));
        return;
    }
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("resultCard")));
    for (const QString& t : texts) {
        // Each expectation is split at its first '=': "field.overhang=0.0" gives the name
        // "field.overhang" and the text "0.0". An empty right side, as in "field.length=",
        // requires an empty field.
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        QCOMPARE(shown(page.get(), t.left(eq)), t.mid(eq + 1));
    }
    // Whatever a page starts with is a readable figure.
    for (const QLabel* l : page->findChildren<QLabel*>()) {
        // Only labels whose object name starts with "result." are scanned.
        if (!l->objectName().startsWith(QLatin1String("result."))) continue;
        // The match ignores case and looks for substrings, so a shown "NaN", "nan" or "inf" fails.
        // The message names the label and its text.
        QVERIFY2(!l->text().contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                     !l->text().contains(QLatin1String("inf"), Qt::CaseInsensitive),
                 qPrintable(l->objectName() + QStringLiteral(": ") + l->text()));
    }
}

void TestStructuralIiPages::steelTabsStartAfresh() {
    std::unique_ptr<QWidget> page(pageOf(QStringLiteral("besi")));
    QVERIFY(page);
    page->show();
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("calculatorTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Manual / Custom"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Standar SNI (12m)"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.weight")), QStringLiteral("0.00 kg"));

    // The standard-bar tab computes as it opens, also when it is opened again.
    tabs->setCurrentIndex(1);
    // These values are read right after the switch, with no input, so they are what the tab
    // computes as it opens.
    for (const QString& t : QStringList{"radio.kind.Besi Polos=checked", "radio.kind.Besi Ulir=unchecked",
                                        "selector.diameter=8 mm  (4.73 kg/btg)", "suffix.diameter=mm", "field.count=1",
                                        "suffix.count=btg", "result.total=4.73 kg"}) {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        QCOMPARE(shown(page.get(), t.left(eq)), t.mid(eq + 1));
    }
    // The reference table: a 40 px heading row, each column its widest text
    // plus a 20 px gap.
    auto* table = page->findChild<QTableWidget*>();
    QVERIFY(table);
    // The header row must be exactly 40 px high.
    QCOMPARE(table->horizontalHeader()->height(), 40);
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString heading = table->horizontalHeaderItem(c)->text();
        // Each column must be at least as wide as its heading in the header's font, plus 20 px.
        QVERIFY2(table->columnWidth(c) >= metrics.horizontalAdvance(heading) + 20, qPrintable(heading));
    }
    QVERIFY(table->columnWidth(0) < table->columnWidth(2));  // "Diameter" is narrower than "Berat/Btg (12m)"
    // Each heading starts where its column's texts start.
    WAIT_VERIFY(table->isVisible());
    // (In the screen's pixels, back in the widget's.)
    const auto firstInk = [](const QImage& img, const QRect& area) {
        // For example, at a device pixel ratio of 2, the area's 100 widget px become 200 device
        // px. An ink pixel found 10 device px in is then reported as 5. Ink is any pixel with
        // lightness below 140, and the scan runs column by column from the left; -1 means none was
        // found.
        const qreal dpr = img.devicePixelRatio();
        const QRect px(area.topLeft() * dpr, area.size() * dpr);
        for (int x = px.left(); x <= px.right(); ++x)
            for (int y = px.top(); y <= px.bottom(); ++y)
                if (img.pixelColor(x, y).lightness() < 140) return qRound((x - px.left()) / dpr);
        return -1;
    };
    // Both images are grabbed once, after the table is visible, so the heading and the cells come
    // from the same layout.
    const QImage heading = table->horizontalHeader()->grab().toImage();
    const QImage cells = table->viewport()->grab().toImage();
    for (int c = 0; c < table->columnCount(); ++c) {
        const int left = table->columnViewportPosition(c), width = table->columnWidth(c);
        // The header area leaves out its bottom 2 px.
        const int head = firstInk(heading, QRect(left, 0, width, table->horizontalHeader()->height() - 2));
        // The cell texts are sampled from row 1, the second row.
        const int cell = firstInk(cells, QRect(left, table->rowViewportPosition(1), width, table->rowHeight(1)));
        // The heading must show ink, and its first ink may sit at most one widget pixel from the
        // cell's, which allows for rounding when dividing by the ratio.
        QVERIFY2(head >= 0 && std::abs(head - cell) <= 1,
                 qPrintable(QStringLiteral("column %1: %2 / %3").arg(c).arg(head).arg(cell)));
    }
    // A divider stands between the kind's radio buttons and the diameter list.
    auto* divider = page->findChild<QFrame*>(QStringLiteral("inputDivider"));
    QVERIFY(divider);
    WAIT_VERIFY(divider->isVisible());
    auto* radio = page->findChild<ui::RadioButton*>(QStringLiteral("radio.kind.Besi Polos"));
    auto* diameter = page->findChild<QComboBox*>(QStringLiteral("selector.diameter"));
    QVERIFY(radio && diameter);
    const auto yOf = [&](QWidget* w) { return w->mapTo(page.get(), QPoint()).y(); };
    WAIT_VERIFY(yOf(radio) < yOf(divider) && yOf(divider) < yOf(diameter));
    auto* count = page->findChild<QLineEdit*>(QStringLiteral("field.count"));
    QVERIFY(count);
    // keyClicks appends to the existing "1", so the field reads "10". The total of ten bars shows
    // 47.35, not 10 × 4.73. The per-bar weight is therefore carried with more precision than the
    // selector text shows.
    QTest::keyClicks(count, QStringLiteral("0"));
    QCOMPARE(count->text(), QStringLiteral("10"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.total")), QStringLiteral("47.35 kg"));
    // Leaving the tab and coming back rebuilds it: the count returns to 1 and the total to one
    // bar.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    QCOMPARE(shown(page.get(), QStringLiteral("field.count")), QStringLiteral("1"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.total")), QStringLiteral("4.73 kg"));

    // Choosing the other kind through its radio button moves the diameter;
    // the arrow key moves the choice back (the tab was made anew, and
    // shows once the events of its switch are through).
    WAIT_VERIFY((radio = named<ui::RadioButton>(page.get(), QStringLiteral("radio.kind.Besi Polos"))) &&
                radio->isVisible());
    // The radio is looked up again through named, because the rebuilt tab holds new widgets while
    // the old ones may still exist.
    auto* deformed = named<ui::RadioButton>(page.get(), QStringLiteral("radio.kind.Besi Ulir"));
    QVERIFY(deformed && deformed->isVisible());
    QTest::mouseClick(deformed, Qt::LeftButton, {}, deformed->rect().center());
    QVERIFY(deformed->isChecked() && !radio->isChecked());
    QCOMPARE(named<QComboBox>(page.get(), QStringLiteral("selector.diameter"))->count(), 12);  // the deformed bars
    // After the kind changes, the deformed list starts at its first diameter, and with a count of
    // 1 the total equals that bar's weight.
    QCOMPARE(shown(page.get(), QStringLiteral("selector.diameter")), QStringLiteral("10 mm  (7.40 kg/btg)"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.total")), QStringLiteral("7.40 kg"));
    // Key events reach a focused widget only in an active window, so the window is activated and
    // waited for before focus is set.
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    deformed->setFocus(Qt::TabFocusReason);
    // The Left arrow moves both the checked state and the focus back to the plain-bar radio, and
    // the diameter list refills with the plain sizes.
    QTest::keyClick(deformed, Qt::Key_Left);
    QVERIFY(radio->isChecked() && page->focusWidget() == radio);
    QCOMPARE(named<QComboBox>(page.get(), QStringLiteral("selector.diameter"))->count(), 19);  // the plain bars
}

// The standard-bar tab is taller than the window and scrolls, the manual one
// is not: the column of inputs stands at one place in both.
void TestStructuralIiPages::tabThatScrollsKeepsTheColumnInPlace() {
    std::unique_ptr<QWidget> page(pageOf(QStringLiteral("besi")));
    QVERIFY(page);
    // A wide, short window: the standard-bar tab overflows it vertically while the manual tab
    // fits.
    page->resize(1000, 560);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("calculatorTabs"));
    QVERIFY(tabs);
    // Returns the column's geometry in page coordinates. It uses named so that the visible column
    // of the current tab is taken, and gives an invalid QRect when there is none.
    const auto column = [&] {
        auto* c = named(page.get(), QStringLiteral("calculatorColumn"));
        return c ? QRect(c->mapTo(page.get(), QPoint()), c->size()) : QRect();
    };
    WAIT_VERIFY(column().isValid() && named(page.get(), QStringLiteral("calculatorColumn"))->isVisible());
    const QRect manual = column();
    tabs->setCurrentIndex(1);
    // An empty name matches any QTableWidget. The table exists only on the standard-bar tab, so
    // its visibility marks the switch as done.
    WAIT_VERIFY(named<QTableWidget>(page.get(), QString()) && named<QTableWidget>(page.get(), QString())->isVisible());
    auto* view = named<QScrollArea>(page.get(), QStringLiteral("calculatorView"));
    QVERIFY(view);
    // A positive maximum shows the view really scrolls. Then the column must keep the manual tab's
    // left edge and width even with a scroll bar present.
    WAIT_VERIFY(view->verticalScrollBar()->maximum() > 0);
    QCOMPARE(column().left(), manual.left());
    QCOMPARE(column().width(), manual.width());
}

void TestStructuralIiPages::slopeCaptionsStandAboveFigures() {
    std::unique_ptr<QWidget> page(pageOf(QStringLiteral("kemiringan")));
    QVERIFY(page);
    page->resize(400, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Captions are found by exact text among all labels, and the first match is used.
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (int n = 0; n < 2; ++n) {
        auto* value = page->findChild<QLabel*>(QStringLiteral("result.slope.%1").arg(n));
        QVERIFY(value);
        const QString caption = n == 0 ? QStringLiteral("Kemiringan (%)") : QStringLiteral("Sudut (°)");
        auto it = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == caption; });
        QVERIFY(it != labels.end());
        // Positions are compared in page coordinates, and the caption must be strictly above its
        // figure.
        QVERIFY((*it)->mapTo(page.get(), QPoint()).y() < value->mapTo(page.get(), QPoint()).y());
    }
}

void TestStructuralIiPages::converterPageFollowsCategory() {
    std::unique_ptr<QWidget> page(pageOf(QStringLiteral("konversi")));
    QVERIFY(page);
    page->show();
    auto* value = page->findChild<QLineEdit*>(QStringLiteral("field.value"));
    auto* category = page->findChild<QComboBox*>(QStringLiteral("selector.category"));
    auto* from = page->findChild<QComboBox*>(QStringLiteral("selector.from"));
    auto* to = page->findChild<QComboBox*>(QStringLiteral("selector.to"));
    QVERIFY(value && category && from && to);
    // Typing "12" converts under the initial pressure category, from MPa to kg/cm², and the result
    // is shown with four decimals.
    QTest::keyClicks(value, QStringLiteral("12"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("122.3640"));

    // Switching to rebar weight keeps the typed "12" and hides both unit selectors. It shows the
    // result in kg/m and relabels the field as a diameter in mm.
    category->setCurrentIndex(category->findText(QStringLiteral("Berat Besi (Rebar)")));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("0.888 kg/m"));
    QCOMPARE(shown(page.get(), QStringLiteral("label.value")), QStringLiteral("Diameter Besi"));
    QCOMPARE(shown(page.get(), QStringLiteral("suffix.value")), QStringLiteral("mm"));
    QCOMPARE(value->text(), QStringLiteral("12"));
    QVERIFY(!from->isVisible());
    QVERIFY(!to->isVisible());

    // The power category shows the selectors again with its own default pair, HP to PK, out of
    // four units. It converts the same 12.
    category->setCurrentIndex(category->findText(QStringLiteral("Daya (Power)")));
    QVERIFY(from->isVisible() && to->isVisible());
    QCOMPARE(from->currentText(), QStringLiteral("HP"));
    QCOMPARE(to->currentText(), QStringLiteral("PK"));
    QCOMPARE(from->count(), 4);
    QCOMPARE(shown(page.get(), QStringLiteral("label.value")), QStringLiteral("Nilai"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("12.1664"));

    // Changing only the target unit recomputes from the unchanged value.
    to->setCurrentIndex(to->findText(QStringLiteral("Watt")));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("8948.4000"));
    // Returning to pressure brings back that category's default pair and the first result, so the
    // selectors follow the category rather than the last choice.
    category->setCurrentIndex(category->findText(QStringLiteral("Tekanan (Pressure)")));
    QCOMPARE(from->currentText(), QStringLiteral("MPa"));
    QCOMPARE(to->currentText(), QStringLiteral("kg/cm² (Bar)"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("122.3640"));
}

void TestStructuralIiPages::brickCountPageFollowsMode() {
    std::unique_ptr<QWidget> page(pageOf(QStringLiteral("bata_rev")));
    QVERIFY(page);
    page->show();
    auto* value = page->findChild<QLineEdit*>(QStringLiteral("field.value"));
    auto* mode = page->findChild<QComboBox*>(QStringLiteral("selector.mode"));
    QVERIFY(value && mode);
    // 10 m² at the initial coefficient of 70 pcs/m² gives 700 Pcs.
    QTest::keyClicks(value, QStringLiteral("10"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("700 Pcs"));
    // The second mode reverses the sum for the same typed 10: 10 bricks / 70 pcs/m² ≈ 0.142, shown
    // as "0.14 m²".
    mode->setCurrentIndex(1);
    QCOMPARE(shown(page.get(), QStringLiteral("label.value")), QStringLiteral("Jumlah Bata Tersedia"));
    QCOMPARE(shown(page.get(), QStringLiteral("suffix.value")), QStringLiteral("Pcs"));
    QCOMPARE(shown(page.get(), QStringLiteral("result.result")), QStringLiteral("0.14 m²"));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestStructuralIiPages)
#include "test_structural_ii_pages.moc"
