// Steel, foundation, excavation, stairs, roof, fence, paving, septic tank,
// slope, brick count and unit converter, driven through their definitions
// as the page drives them: typed texts and choices in, result texts out.

#include "calc_script.h"

#include "features/structural/brick_count_calculator.h"
#include "features/structural/excavation_calculator.h"
#include "features/structural/fence_calculator.h"
#include "features/structural/foundation_calculator.h"
#include "features/structural/paving_calculator.h"
#include "features/structural/roof_calculator.h"
#include "features/structural/septic_tank_calculator.h"
#include "features/structural/slope_calculator.h"
#include "features/structural/stairs_calculator.h"
#include "features/structural/steel_calculator.h"
#include "features/structural/unit_converter.h"

#include <QTest>

using namespace venkora;

namespace {

// Declares the two string-list columns that runScript fetches by name, so each script-driven _data
// slot must call this before adding rows or QFETCH finds no matching column.
void addScriptColumns() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
}

// Builds a fresh session from the definition for every data row, so rows share no form state. It
// types and chooses the row's steps, then checks its expectations against one snapshot of the
// view.
void runScript(CalcDefinition definition) {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    CalcSession session(std::move(definition));
    calc_script::run(session, steps);
    // QVERIFY2 inside calc_script::run only returns from run, not from this function. This check
    // stops the expectations from running against a half-entered form and piling further failures
    // on top of the real one.
    if (QTest::currentTestFailed()) return;
    calc_script::check(session, expected);
}

// Collects the shown text of each option that the input offers for the session's current form, in
// order. The list therefore follows earlier choices, such as the bar kind or the converter
// category.
QStringList optionTexts(const CalcSession& s, const QString& key) {
    QStringList out;
    for (const CalcOption& o : s.input(key)->optionsFor(s.form())) out << o.shown();
    return out;
}

}  // namespace

// Qt Test runs these private slots in declaration order. Each X_data slot fills the table of rows
// that its slot X then runs once per row.
class TestStructuralIiCalculators : public QObject {
    Q_OBJECT

private slots:
    void steelManual_data();
    void steelManual() { runScript(manualSteelDefinition()); }
    void steelStandard_data();
    void steelStandard() { runScript(standardBarDefinition()); }
    void steelKindSwitch_data();
    // Data-driven but not scripted: it reads the chosen diameter back from the form as well as the
    // total.
    void steelKindSwitch();
    // Checks the standard-bar defaults, the diameter labels and the reference table below the
    // card, before and after a kind change.
    void steelOptionsAndTable();

    void foundation_data();
    void foundation() { runScript(foundationCalculatorDefinition()); }
    void excavation_data();
    void excavation() { runScript(excavationCalculatorDefinition()); }
    void stairs_data();
    void stairs() { runScript(stairsCalculatorDefinition()); }

    void roof_data();
    void roof() { runScript(roofCalculatorDefinition()); }
    void fence_data();
    void fence() { runScript(fenceCalculatorDefinition()); }
    void paving_data();
    void paving() { runScript(pavingCalculatorDefinition()); }
    void septicTank_data();
    void septicTank() { runScript(septicTankCalculatorDefinition()); }
    void slope_data();
    void slope() { runScript(slopeCalculatorDefinition()); }
    void slopeClassBoundaries_data();
    // Calls slopeClass directly with exact percentages, so each band edge can be tested without
    // going through rise and run.
    void slopeClassBoundaries();
    void brickCount_data();
    void brickCount() { runScript(brickCountCalculatorDefinition()); }
    // Checks that the single value field's label and suffix switch with the brick mode.
    void brickCountFieldFollowsMode();

    void converter_data();
    void converter() { runScript(unitConverterDefinition()); }
    void converterCategoryReset_data();
    // Checks, for every category, which units are chosen and listed after switching to it, and
    // that the typed value is kept.
    void converterCategoryReset();
};

// ---------------------------------------------------------------------------
// Steel

void TestStructuralIiCalculators::steelManual_data() {
    // Manual steel weight is 0.7854 × d² × 7850 kg/m³ × length, with d in metres, as the
    // decimal-comma row works out.
    addScriptColumns();
    // With no steps, the opening state must already show a zero weight. The "+" expectation needs
    // the exact line "Estimasi Berat:" on the card.
    QTest::newRow("opens at zero") << QStringList{} << QStringList{"weight=0.00 kg", "+Estimasi Berat:"};
    // 0.7854 × 0.01² × 7850 × 100 = 61.6539, shown rounded to 61.65 kg.
    QTest::newRow("10 mm, 100 m") << QStringList{"diameter=10", "length=100"} << QStringList{"weight=61.65 kg"};
    // Clearing the field here reads as zero and recomputes. The foundation, excavation and fence
    // rows below expect the last result to be kept instead.
    QTest::newRow("cleared recomputes to zero")
        << QStringList{"diameter=10", "length=100", "length="} << QStringList{"weight=0.00 kg"};
    // A negative length carries its sign through: 100 m gives 61.65 and −100 m gives −61.65.
    QTest::newRow("negative length passes")
        << QStringList{"diameter=10", "length=-100"} << QStringList{"weight=-61.65 kg"};
    QTest::newRow("decimal comma")  // 0.7854 x 0.01² m² x 7850 kg/m³ x 2.5 m = 1.54 kg
        << QStringList{"diameter=10", "length=2,5"} << QStringList{"weight=1.54 kg"};
    // "1e400" is too large for a double, so the weight text becomes "-" while the unit suffix
    // stays.
    QTest::newRow("beyond a double shows a dash")
        << QStringList{"diameter=1e400", "length=1"} << QStringList{"weight=- kg"};
}

void TestStructuralIiCalculators::steelStandard_data() {
    // The standard bar calculator computes on open, from its defaults: plain kind, 8 mm and a
    // count of 1.
    addScriptColumns();
    // 4.73 kg matches the 12 m bar weight in the 8 mm row of the reference table.
    QTest::newRow("computed on open") << QStringList{} << QStringList{"total=4.73 kg", "+Total Berat:"};
    // 47.35 is ten times the unrounded single-bar weight, about 4.735, not ten times the shown
    // 4.73, which would be 47.30.
    QTest::newRow("10 bars") << QStringList{"count=10"} << QStringList{"total=47.35 kg"};
    // A fractional count is not truncated to 1. The row expects it to count as zero.
    QTest::newRow("1.5 bars count 0") << QStringList{"count=1.5"} << QStringList{"total=0.00 kg"};
    QTest::newRow("cleared count 0") << QStringList{"count=10", "count="} << QStringList{"total=0.00 kg"};
    // −2 bars give −2 × 4.735 ≈ −9.47. A negative count is not rejected.
    QTest::newRow("negative count passes") << QStringList{"count=-2"} << QStringList{"total=-9.47 kg"};
    // Plain 8 mm is not a deformed size, so the diameter moves to 10 mm, the deformed list's
    // first, giving 7.40 kg per bar.
    QTest::newRow("deformed moves to 10 mm") << QStringList{"@kind=Besi Ulir"} << QStringList{"total=7.40 kg"};
    QTest::newRow("chosen diameter with count")
        << QStringList{"@diameter=16", "count=3"} << QStringList{"total=56.82 kg"};
}

void TestStructuralIiCalculators::steelKindSwitch_data() {
    // Each row chooses fromKind, then fromDiameter, then toKind. It expects `diameter` to be the
    // choice left afterwards and `total` the weight of one bar.
    QTest::addColumn<QString>("fromKind");
    QTest::addColumn<QString>("fromDiameter");
    QTest::addColumn<QString>("toKind");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("total");
    // 8 mm is not offered for deformed bars, so the choice falls back to 10 mm.
    QTest::newRow("plain 8 to deformed") << "Besi Polos"
                                         << "8"
                                         << "Besi Ulir"
                                         << "10"
                                         << "7.40 kg";
    // 10 mm exists in both lists, so switching back to plain keeps it.
    QTest::newRow("deformed 10 back to plain") << "Besi Ulir"
                                               << "10"
                                               << "Besi Polos"
                                               << "10"
                                               << "7.40 kg";
    QTest::newRow("deformed 13 stays") << "Besi Ulir"
                                       << "13"
                                       << "Besi Polos"
                                       << "13"
                                       << "12.50 kg";
    // 29 mm exists only in the deformed list. The plain list has no 29, so the choice falls back
    // to 4 mm.
    QTest::newRow("deformed 29 to plain 4") << "Besi Ulir"
                                            << "29"
                                            << "Besi Polos"
                                            << "4"
                                            << "1.18 kg";
    QTest::newRow("plain 32 stays") << "Besi Polos"
                                    << "32"
                                    << "Besi Ulir"
                                    << "32"
                                    << "75.76 kg";
    // 31 mm is a plain-only size, so switching to deformed falls back to 10 mm.
    QTest::newRow("plain 31 to deformed 10") << "Besi Polos"
                                             << "31"
                                             << "Besi Ulir"
                                             << "10"
                                             << "7.40 kg";
    // Choosing the kind that is already chosen leaves the diameter as it was.
    QTest::newRow("same kind keeps") << "Besi Polos"
                                     << "23"
                                     << "Besi Polos"
                                     << "23"
                                     << "39.14 kg";
}

// The order of the choose calls matters: fromDiameter must be in fromKind's list, so the kind is
// chosen first.
void TestStructuralIiCalculators::steelKindSwitch() {
    QFETCH(QString, fromKind);
    QFETCH(QString, fromDiameter);
    QFETCH(QString, toKind);
    QFETCH(QString, diameter);
    QFETCH(QString, total);
    CalcSession s(standardBarDefinition());
    // Uses the keys directly instead of a step script, so there is no check that each key exists.
    s.choose(steel_keys::kind, fromKind);
    s.choose(steel_keys::diameter, fromDiameter);
    s.choose(steel_keys::kind, toKind);
    // The form stores the diameter choice as its bare millimetre text, such as "10", not as the
    // shown label.
    QCOMPARE(s.form().choice(steel_keys::diameter), diameter);
    // itemText searches both the card and the items below it for the "total" id.
    QCOMPARE(*calc_script::itemText(s.view(), QStringLiteral("total")), total);
    // The selector lists the new kind's diameters and holds the chosen one.
    const QStringList options = optionTexts(s, steel_keys::diameter);
    // The option counts match the reference table sizes checked in steelOptionsAndTable: 19 for
    // plain bars and 12 for deformed bars.
    QCOMPARE(options.size(), toKind == kBarKindPlain ? 19 : 12);
    // standardBarOptionLabel builds the shown label from the millimetre value, so the held choice
    // must appear in the new option list.
    QVERIFY(options.contains(standardBarOptionLabel(diameter.toDouble())));
}

void TestStructuralIiCalculators::steelOptionsAndTable() {
    CalcSession s(standardBarDefinition());
    // The defaults are plain kind, 8 mm and count "1", which the "computed on open" steel row
    // relies on.
    QCOMPARE(s.form().choice(steel_keys::kind), kBarKindPlain);
    QCOMPARE(s.form().choice(steel_keys::diameter), QStringLiteral("8"));
    QCOMPARE(s.form().text(steel_keys::count), QStringLiteral("1"));
    // Index 2 is the 8 mm option. Its label has two spaces before the per-bar weight in
    // parentheses.
    QCOMPARE(optionTexts(s, steel_keys::diameter).at(2), QStringLiteral("8 mm  (4.73 kg/btg)"));

    // Takes a fresh view on each call, since the view is fetched anew from the session after every
    // change. It returns the first table below the card, or an empty item when there is none.
    auto table = [&s] {
        for (const CalcResultItem& i : s.view().below)
            if (i.kind == CalcItemKind::Table) return i;
        return CalcResultItem{};
    };
    CalcResultItem t = table();
    QCOMPARE(t.headers, (QStringList{"Diameter", "Berat/m", "Berat/Btg (12m)"}));
    // One row per plain diameter, the same 19 that the selector offers.
    QCOMPARE(t.rows.size(), size_t(19));
    // selectedRow follows the chosen diameter: 8 mm sits at row 2, the same index as its option.
    QCOMPARE(t.selectedRow, 2);
    QCOMPARE(t.rows[2], (QStringList{"8 mm", "0.395 kg", "4.73 kg"}));
    QCOMPARE(t.rows[4], (QStringList{"10 mm", "0.617 kg", "7.40 kg"}));
    // The table's title must appear among the lines that calcViewLines builds from the view.
    QVERIFY(calcViewLines(s.view()).contains(QStringLiteral("Tabel Referensi Berat Besi (SNI 12m)")));

    // Switching the kind changes both the table rows and the held diameter, which becomes 10 mm.
    s.choose(steel_keys::kind, kBarKindDeformed);
    t = table();
    QCOMPARE(t.rows.size(), size_t(12));
    // 10 mm is the first deformed row, so after the kind switch the selection moves to row 0.
    QCOMPARE(t.selectedRow, 0);
    QCOMPARE(t.rows[0], (QStringList{"10 mm", "0.617 kg", "7.40 kg"}));
    // 41 mm is the largest deformed size, the last of the 12 rows.
    QCOMPARE(t.rows[11], (QStringList{"41 mm", "10.363 kg", "124.36 kg"}));
}

// ---------------------------------------------------------------------------
// Foundation, excavation, stairs

void TestStructuralIiCalculators::foundation_data() {
    // Every foundation row starts from the initial section and width values, and only length is
    // zero.
    addScriptColumns();
    QTest::newRow("opens at zero") << QStringList{}
                                   << QStringList{"volume=0.00 m³", "stone=0.0 m³", "cement=0 kg (0 sak)",
                                                  "sand=0.0 m³"};
    // 3.60 m³ over 10 m means a 0.36 m² initial section. The stone, cement and sand figures all
    // scale with this volume.
    QTest::newRow("10 m with the initial section")
        << QStringList{"length=10"}
        << QStringList{"volume=3.60 m³", "stone=4.3 m³", "cement=587 kg (12 sak)", "sand=1.9 m³",
                       "+Estimasi Material (1:4):"};
    // A cleared length does not recompute. The card keeps the last valid 3.60 m³.
    QTest::newRow("length cleared keeps")
        << QStringList{"length=10", "length="} << QStringList{"volume=3.60 m³", "cement=587 kg (12 sak)"};
    // Zero length is likewise rejected, and the previous result stays.
    QTest::newRow("length 0 keeps") << QStringList{"length=10", "length=0"} << QStringList{"volume=3.60 m³"};
    QTest::newRow("height cleared keeps") << QStringList{"length=10", "height="} << QStringList{"volume=3.60 m³"};
    // The new top width raises the volume from 3.60 to 4.80 m³. Cement scales with it: 587 × 4.80
    // / 3.60 ≈ 783 kg.
    QTest::newRow("width change recomputes")
        << QStringList{"length=10", "topWidth=0.6"} << QStringList{"volume=4.80 m³", "cement=783 kg (16 sak)"};
    // A negative top width is accepted and drives the volume, cement and sack figures negative.
    QTest::newRow("widths are not guarded")
        << QStringList{"length=10", "topWidth=-1"} << QStringList{"volume=-1.60 m³", "cement=-260 kg (-5 sak)"};
}

void TestStructuralIiCalculators::excavation_data() {
    // Backfill is 30% of the volume. Spoil is the remaining 70% multiplied by 1.2, so 10 m³ gives
    // 3.00 and (10 − 3) × 1.2 = 8.40.
    addScriptColumns();
    QTest::newRow("opens at zero") << QStringList{}
                                   << QStringList{"volume=0.00 m³", "backfill=0.00 m³", "spoil=0.00 m³",
                                                  "+Estimasi Urugan Kembali (30%): 0.00 m³"};
    // With the bottom width empty, the trench is read as a box: 10 × 1 × 1 = 10 m³.
    QTest::newRow("box, bottom empty") << QStringList{"length=10", "topWidth=1", "depth=1"}
                                       << QStringList{"volume=10.00 m³", "backfill=3.00 m³", "spoil=8.40 m³",
                                                      "+Estimasi Urugan Kembali (30%): 3.00 m³"};
    // A bottom width of 0 also falls back to the top width.
    QTest::newRow("bottom 0 reads the top")
        << QStringList{"length=10", "topWidth=1", "bottomWidth=0", "depth=1"} << QStringList{"volume=10.00 m³"};
    // The volume is the average of the two widths × depth × length: (1 + 0.6) / 2 × 0.8 × 10 =
    // 6.40. Backfill is 1.92, and (6.40 − 1.92) × 1.2 = 5.376, shown as 5.38.
    QTest::newRow("trapezoid") << QStringList{"length=10", "topWidth=1", "bottomWidth=0.6", "depth=0.8"}
                               << QStringList{"volume=6.40 m³", "backfill=1.92 m³", "spoil=5.38 m³"};
    // An emptied depth, or a zero top width two rows down, keeps the last result rather than
    // zeroing it.
    QTest::newRow("depth cleared keeps") << QStringList{"length=10", "topWidth=1", "depth=1", "depth="}
                                         << QStringList{"volume=10.00 m³"};
    QTest::newRow("top 0 keeps") << QStringList{"length=10", "topWidth=1", "depth=1", "topWidth=0"}
                                 << QStringList{"volume=10.00 m³"};
    // A negative bottom width is used as typed: (1 − 3) / 2 × 1 × 10 = −10 m³.
    QTest::newRow("bottom not guarded") << QStringList{"length=10", "topWidth=1", "bottomWidth=-3", "depth=1"}
                                        << QStringList{"volume=-10.00 m³"};
}

void TestStructuralIiCalculators::stairs_data() {
    // The rows imply a stair height of 300 cm: steps = 300 / riser, so a riser of 18 gives 16.7.
    // The tread range is 62 − 2r to 64 − 2r cm.
    addScriptColumns();
    QTest::newRow("opens uncomputed") << QStringList{}
                                      << QStringList{"steps=0.0 (~0)", "status=Nyaman", "tread=0 - 2 cm"};
    // Riser 18 gives 300 / 18 = 16.67, about 17 steps, and 63 − 36 = 27, shown as "26 - 28".
    QTest::newRow("300 / 18") << QStringList{"riser=18"}
                              << QStringList{"steps=16.7 (~17)", "status=Nyaman", "tread=26 - 28 cm"};
    // Risers 15 and 20 both read comfortable, so the comfortable band includes both ends. Riser 21
    // is steep and 14 is shallow.
    QTest::newRow("riser 21 steep") << QStringList{"riser=21"}
                                    << QStringList{"steps=14.3 (~14)", "status=Terlalu Curam (Bahaya)",
                                                   "tread=20 - 22 cm"};
    QTest::newRow("riser 14 shallow") << QStringList{"riser=14"}
                                      << QStringList{"steps=21.4 (~21)", "status=Terlalu Landai", "tread=34 - 36 cm"};
    QTest::newRow("riser 15 comfortable")
        << QStringList{"riser=15"} << QStringList{"steps=20.0 (~20)", "status=Nyaman", "tread=32 - 34 cm"};
    QTest::newRow("riser 20 comfortable")
        << QStringList{"riser=20"} << QStringList{"steps=15.0 (~15)", "status=Nyaman", "tread=22 - 24 cm"};
    // 300 / 24 = 12.5 rounds up to 13. The tread is 63 − 48 = 15, giving "14 - 16".
    QTest::newRow("half step rounds away")
        << QStringList{"riser=24"} << QStringList{"steps=12.5 (~13)", "tread=14 - 16 cm"};
    // Riser 0 is rejected and the riser-21 result stays, including its status.
    QTest::newRow("riser 0 keeps") << QStringList{"riser=21", "riser=0"}
                                   << QStringList{"steps=14.3 (~14)", "status=Terlalu Curam (Bahaya)"};
    QTest::newRow("height cleared keeps") << QStringList{"riser=18", "height="} << QStringList{"steps=16.7 (~17)"};
    // Riser 32 gives 63 − 64 = −1. The range "-2 - 0" is shown without any guard.
    QTest::newRow("tall riser gives negative tread") << QStringList{"riser=32"} << QStringList{"tread=-2 - 0 cm"};
}

// ---------------------------------------------------------------------------
// Roof, fence, paving, septic tank

void TestStructuralIiCalculators::roof_data() {
    addScriptColumns();
    // The "+" form needs the exact line. The "-" form needs that no line starts with the text, so
    // it also rejects longer lines.
    const QString note = QStringLiteral("+(Belum termasuk Nok/Wuwungan)");
    const QString noNote = QStringLiteral("-(Belum termasuk Nok/Wuwungan)");
    // A 10 × 8 plan with a 1 m overhang gives 12 × 10 = 120 m² of plan area. At the 30° initial
    // angle this is 120 / cos 30° = 138.56 m².
    const QStringList plan{"length=10", "width=8", "overhang=1"};
    QTest::newRow("opens at zero") << QStringList{} << QStringList{"area=0.00 m²", "quantity=0 lembar", note};
    // Metal sheets come to 1.625 per m² in this row and in the flat roof row: 80 × 1.625 = 130,
    // and 138.56 × 1.625 = 225.16, shown as 225.
    QTest::newRow("metal") << plan << QStringList{"area=138.56 m²", "quantity=225 lembar", note};
    QTest::newRow("ceramic") << plan + QStringList{"@covering=Genteng Keramik"}
                             << QStringList{"area=138.56 m²", "quantity=2010 pcs", note};
    QTest::newRow("flat concrete") << plan + QStringList{"@covering=Genteng Beton Flat"}
                                   << QStringList{"quantity=1525 pcs", note};
    // Spandek's quantity is the rounded area itself, and the ridge note is absent for it and for
    // asbestos.
    QTest::newRow("spandek is the area") << plan + QStringList{"@covering=Spandek/Zincalume"}
                                         << QStringList{"quantity=139 m² (Total Luas)", noNote};
    QTest::newRow("asbestos") << plan + QStringList{"@covering=Asbes Gelombang"}
                              << QStringList{"quantity=84 lembar", noNote};
    // An emptied angle reads as 30°: 80 / cos 30° = 92.38 m², with no overhang typed.
    QTest::newRow("angle cleared reads 30")
        << QStringList{"length=10", "width=8", "angle="} << QStringList{"area=92.38 m²"};
    // At 90° the slope area drops to zero, but the ceramic unit "pcs" stays on the quantity.
    QTest::newRow("angle 90 zeroes, unit stays")
        << plan + QStringList{"@covering=Genteng Keramik", "angle=90"} << QStringList{"area=0.00 m²", "quantity=0 pcs"};
    QTest::newRow("angle 120 zeroes") << plan + QStringList{"angle=120"} << QStringList{"area=0.00 m²"};
    // 89.95° already zeroes, while 89.9° still computes. With 1 × 1 m, 1 / cos 89.9° = 572.96 m².
    QTest::newRow("angle 89.95 zeroes") << plan + QStringList{"angle=89.95"} << QStringList{"area=0.00 m²"};
    QTest::newRow("angle 89.9 computes") << QStringList{"length=1", "width=1", "angle=89.9"}
                                         << QStringList{"area=572.96 m²"};
    // An angle beyond a double also zeroes the area, unlike the steel and converter rows, which
    // show a dash.
    QTest::newRow("angle beyond a double zeroes")
        << plan + QStringList{"angle=1e400"} << QStringList{"area=0.00 m²", "quantity=0 lembar"};
    // At 0° the area is the plan area, 10 × 8 = 80 m².
    QTest::newRow("flat roof") << QStringList{"length=10", "width=8", "angle=0"}
                               << QStringList{"area=80.00 m²", "quantity=130 lembar"};
}

void TestStructuralIiCalculators::fence_data() {
    addScriptColumns();
    QTest::newRow("opens at zero") << QStringList{}
                                   << QStringList{"panels=0 Pcs",
                                                  "posts=0 Batang",
                                                  "footings=0 Titik",
                                                  "clips=0 Set (Asumsi 3/tiang)",
                                                  "+Estimasi Material Utama",
                                                  "+*Jika Pagar Tembok/Bata, gunakan kalkulator Dinding."};
    // BRC at 24 m gives 10 panels and 11 posts, one more post than panels. There are three clips
    // per post, giving 33.
    QTest::newRow("BRC 24 m") << QStringList{"length=24"}
                              << QStringList{"+Panel / Lembar Pagar: 10 Pcs", "+Tiang Besi/Beton: 11 Batang",
                                             "+Titik Pondasi Setempat: 11 Titik",
                                             "+Aksesoris (U-Clip + Baut): 33 Set (Asumsi 3/tiang)"};
    // At 25 m the rows expect 35 clips, not 3 × 12 = 36, so the clips are not three times the
    // rounded post count.
    QTest::newRow("BRC 25 m rounds the product")
        << QStringList{"length=25"}
        << QStringList{"panels=11 Pcs", "posts=12 Batang", "footings=12 Titik", "clips=35 Set (Asumsi 3/tiang)"};
    // Precast panels give 12 for the same 24 m, and no accessory line is shown for them.
    QTest::newRow("precast 24 m") << QStringList{"@type=Pagar Panel Beton (Precast)", "length=24"}
                                  << QStringList{"panels=12 Pcs", "posts=13 Batang", "footings=13 Titik",
                                                 "-Aksesoris (U-Clip + Baut)"};
    // For wire mesh, the panel item shows the length text as typed, followed by " m".
    QTest::newRow("wire mesh shows the typed length") << QStringList{"@type=Kawat Harmonika", "length=25"}
                                                      << QStringList{"+Kawat Harmonika: 25 m", "posts=12 Batang"};
    // After emptying the field, the panel text follows the empty text, while the post and footing
    // counts keep their last valid values.
    QTest::newRow("wire mesh, field emptied") << QStringList{"@type=Kawat Harmonika", "length=25", "length="}
                                              << QStringList{"panels= m", "posts=12 Batang", "footings=12 Titik"};
    // The spaces around " 25 " survive into the shown text, so that item is not built from the
    // parsed number.
    QTest::newRow("wire mesh keeps the blanks typed")
        << QStringList{"@type=Kawat Harmonika", "length= 25 "} << QStringList{"panels= 25  m", "posts=12 Batang"};
    // Cleared or negative lengths keep the 24 m counts in every item.
    QTest::newRow("cleared keeps") << QStringList{"length=24", "length="}
                                   << QStringList{"panels=10 Pcs", "posts=11 Batang", "clips=33 Set (Asumsi 3/tiang)"};
    QTest::newRow("negative keeps") << QStringList{"length=24", "length=-5"} << QStringList{"panels=10 Pcs"};
}

void TestStructuralIiCalculators::paving_data() {
    addScriptColumns();
    // With nothing typed, the area, block and sand results start at zero.
    QTest::newRow("opens at zero") << QStringList{} << QStringList{"area=0.00 m²", "blocks=0 Pcs", "sand=0.00 m³"};
    // 5 × 4 = 20 m². The rows imply 44 bricks per m² (880) and 29 hexagons per m² (580). The
    // bedding sand is 20 × 0.05 = 1.00 m³.
    QTest::newRow("5 x 4 brick") << QStringList{"length=5", "width=4"}
                                 << QStringList{"area=20.00 m²", "blocks=880 Pcs", "sand=1.00 m³",
                                                "+Pasir Alas (5cm): 1.00 m³"};
    QTest::newRow("5 x 4 hexagon") << QStringList{"length=5", "width=4", "@type=Hexagon / Segi Enam (20x20 cm)"}
                                   << QStringList{"blocks=580 Pcs"};
    // An emptied width and a zero length both keep the 20 m² result.
    QTest::newRow("width cleared keeps") << QStringList{"length=5", "width=4", "width="}
                                         << QStringList{"area=20.00 m²", "blocks=880 Pcs"};
    QTest::newRow("length 0 keeps") << QStringList{"length=5", "width=4", "length=0"} << QStringList{"area=20.00 m²"};
}

void TestStructuralIiCalculators::septicTank_data() {
    addScriptColumns();
    // Wet volume is 80% of the total in each row: 1.05 → 0.84, 2.97 → 2.38 and −1.80 → −1.44.
    QTest::newRow("opens at zero") << QStringList{}
                                   << QStringList{"total=0.00 m³", "wet=(Vol. Basah: 0.00 m³)", "dimensions=-"};
    QTest::newRow("5 people, 3 years") << QStringList{"occupants=5"}
                                       << QStringList{"total=1.05 m³", "wet=(Vol. Basah: 0.84 m³)",
                                                      "dimensions=P: 1.2m, L: 0.6m, T: 1.5m"};
    QTest::newRow("10 people, 5 years") << QStringList{"occupants=10", "interval=5"}
                                        << QStringList{"total=2.97 m³", "wet=(Vol. Basah: 2.38 m³)",
                                                       "dimensions=P: 2.0m, L: 1.0m, T: 1.5m"};
    // Here an emptied or non-numeric field reads as its default, 5 occupants and 3 years, giving
    // 1.05 m³ again instead of keeping 2.97.
    QTest::newRow("cleared fields read 5 and 3")
        << QStringList{"occupants=10", "interval=5", "occupants=", "interval=x"} << QStringList{"total=1.05 m³"};
    // Zero occupants, unlike an empty field, keeps the previous 2.97 m³ result and its dimensions.
    QTest::newRow("0 people keeps") << QStringList{"occupants=10", "interval=5", "occupants=0"}
                                    << QStringList{"total=2.97 m³", "dimensions=P: 2.0m, L: 1.0m, T: 1.5m"};
    // A negative interval is accepted. The volume turns negative and the dimensions show "-".
    QTest::newRow("negative volume has no size")
        << QStringList{"interval=-10"} << QStringList{"total=-1.80 m³", "wet=(Vol. Basah: -1.44 m³)", "dimensions=-"};
}

// ---------------------------------------------------------------------------
// Slope, brick count

void TestStructuralIiCalculators::slope_data() {
    // The slope item is a statistic row, so itemText joins its percent and degree values with " |
    // ".
    addScriptColumns();
    QTest::newRow("opens at zero") << QStringList{} << QStringList{"slope=0.0% | 0.0°", "class=-"};
    // 1 / 12 = 8.33%, and atan(1/12) = 4.76°, shown as 4.8°.
    QTest::newRow("1 in 12") << QStringList{"rise=1", "run=12"}
                             << QStringList{"slope=8.3% | 4.8°", "class=Landai (Aman utk Kursi Roda)"};
    QTest::newRow("1 in 10") << QStringList{"rise=1", "run=10"}
                             << QStringList{"slope=10.0% | 5.7°", "class=Landai (Ramp Mobil Ok)"};
    QTest::newRow("1 in 8") << QStringList{"rise=1", "run=8"}
                            << QStringList{"slope=12.5% | 7.1°", "class=Menanjak (Ramp Mobil Ok)"};
    // At 1 in 1 the slope is 100% and 45°. The "Curam" band includes 100%, as the boundary rows
    // confirm.
    QTest::newRow("1 in 1") << QStringList{"rise=1", "run=1"} << QStringList{"slope=100.0% | 45.0°", "class=Curam"};
    QTest::newRow("2 in 1") << QStringList{"rise=2", "run=1"}
                            << QStringList{"slope=200.0% | 63.4°", "class=Sangat Curam (>45°)"};
    // An emptied run, or a negative rise two rows down, keeps the previous slope and class.
    QTest::newRow("run cleared keeps") << QStringList{"rise=1", "run=8", "run="}
                                       << QStringList{"slope=12.5% | 7.1°", "class=Menanjak (Ramp Mobil Ok)"};
    QTest::newRow("negative rise keeps") << QStringList{"rise=1", "run=1", "rise=-1"} << QStringList{"class=Curam"};
}

void TestStructuralIiCalculators::slopeClassBoundaries_data() {
    // Each band's upper edge belongs to that band, and the next band begins just above it: 8.5,
    // 10, 12.5, 25, 50 and 100.
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.1") << 0.1 << "Landai (Aman utk Kursi Roda)";
    QTest::newRow("8.5") << 8.5 << "Landai (Aman utk Kursi Roda)";
    QTest::newRow("above 8.5") << 8.500001 << "Landai (Ramp Mobil Ok)";
    QTest::newRow("10") << 10.0 << "Landai (Ramp Mobil Ok)";
    QTest::newRow("above 10") << 10.000001 << "Menanjak (Ramp Mobil Ok)";
    QTest::newRow("12.5") << 12.5 << "Menanjak (Ramp Mobil Ok)";
    QTest::newRow("above 12.5") << 12.500001 << "Menanjak";
    QTest::newRow("25") << 25.0 << "Menanjak";
    QTest::newRow("above 25") << 25.000001 << "Agak Curam";
    QTest::newRow("50") << 50.0 << "Agak Curam";
    QTest::newRow("above 50") << 50.000001 << "Curam";
    QTest::newRow("100") << 100.0 << "Curam";
    QTest::newRow("above 100") << 100.000001 << "Sangat Curam (>45°)";
}

void TestStructuralIiCalculators::slopeClassBoundaries() {
    QFETCH(double, percent);
    QFETCH(QString, text);
    // Compares the exact text returned for each percentage.
    QCOMPARE(slopeClass(percent), text);
}

void TestStructuralIiCalculators::brickCount_data() {
    addScriptColumns();
    // This choice switches the calculator from bricks per area to area per brick count.
    const QString toCount = QStringLiteral("@mode=Hitung Luasan (Dari Jumlah Bata)");
    QTest::newRow("opens at zero") << QStringList{}
                                   << QStringList{"result=0 Pcs", "+Kebutuhan Bata",
                                                  "coefficient=*Koefisien: 70.0 pcs/m²"};
    // 10 m² × 70 = 700 bricks.
    QTest::newRow("10 m² red brick") << QStringList{"value=10"} << QStringList{"result=700 Pcs"};
    // 1000 / 70 = 14.2857, shown as 14.29 m². The heading changes, and the old heading line must
    // be gone.
    QTest::newRow("1000 red bricks") << QStringList{toCount, "value=1000"}
                                     << QStringList{"result=14.29 m²", "+Estimasi Luasan", "-Kebutuhan Bata"};
    // After the mode switch, the typed 10 is read as a brick count: 10 / 70 = 0.14 m².
    QTest::newRow("mode switch reads 10 anew") << QStringList{"value=10", toCount} << QStringList{"result=0.14 m²"};
    // The block kind's coefficient, 12.5 per m², gives 10 × 12.5 = 125 bricks.
    QTest::newRow("block coefficient") << QStringList{"@kind=Batako (40x20)", "value=10"}
                                       << QStringList{"result=125 Pcs", "coefficient=*Koefisien: 12.5 pcs/m²"};
    QTest::newRow("aerated coefficient") << QStringList{"@kind=Hebel / Bata Ringan (60x20)", "value=10"}
                                         << QStringList{"result=83 Pcs", "coefficient=*Koefisien: 8.3 pcs/m²"};
    QTest::newRow("cleared keeps") << QStringList{"value=10", "value="} << QStringList{"result=700 Pcs"};
    // The kept 700 is not recomputed after the mode switch. It is only shown in the new mode's
    // format, "700.00 m²".
    QTest::newRow("kept result follows the mode's format")
        << QStringList{"value=10", "value=", toCount} << QStringList{"result=700.00 m²"};
}

void TestStructuralIiCalculators::brickCountFieldFollowsMode() {
    CalcSession s(brickCountCalculatorDefinition());
    // The input pointer stays valid across choose, and its label and suffix are asked for against
    // the current form each time.
    const CalcInput* field = s.input(brick_keys::value);
    QCOMPARE(field->labelFor(s.form()), QStringLiteral("Total Luas Dinding"));
    QCOMPARE(field->suffixFor(s.form()), QStringLiteral("m²"));
    s.choose(brick_keys::mode, kBrickModeFromCount);
    QCOMPARE(field->labelFor(s.form()), QStringLiteral("Jumlah Bata Tersedia"));
    QCOMPARE(field->suffixFor(s.form()), QStringLiteral("Pcs"));
}

// ---------------------------------------------------------------------------
// Unit converter

void TestStructuralIiCalculators::converter_data() {
    addScriptColumns();
    // Pressure is the first category, with MPa → bar as its initial units. Results show four
    // decimals.
    QTest::newRow("opens at zero") << QStringList{} << QStringList{"result=0.0000"};
    // 1 MPa reads as 10.1970 bar. The later "and back to pressure" row gives 12 × 10.197 =
    // 122.364.
    QTest::newRow("1 MPa to bar") << QStringList{"value=1"} << QStringList{"result=10.1970"};
    QTest::newRow("100 psi to MPa") << QStringList{"value=100", "@from=psi", "@to=MPa"} << QStringList{"result=0.6895"};
    QTest::newRow("10 kPa to psi") << QStringList{"value=10", "@from=kPa", "@to=psi"} << QStringList{"result=1.4504"};
    QTest::newRow("1 HP to PK") << QStringList{"@category=Daya (Power)", "value=1"} << QStringList{"result=1.0139"};
    QTest::newRow("1 kW to Watt") << QStringList{"@category=Daya (Power)", "value=1", "@from=kW", "@to=Watt"}
                                  << QStringList{"result=1000.0000"};
    QTest::newRow("1 hectare to m²") << QStringList{"@category=Luas", "value=1", "@from=Hektar", "@to=m²"}
                                     << QStringList{"result=10000.0000"};
    QTest::newRow("100 ft² to m²") << QStringList{"@category=Luas", "value=100", "@from=ft²", "@to=m²"}
                                   << QStringList{"result=9.2902"};
    QTest::newRow("1 gallon to litres") << QStringList{"@category=Volume", "value=1", "@from=Galon (US)", "@to=Liter"}
                                        << QStringList{"result=3.7854"};
    // When the from and to units are the same, the typed value passes through unchanged, padded to
    // four decimals.
    QTest::newRow("same unit shows the value")
        << QStringList{"value=123.456", "@from=psi", "@to=psi"} << QStringList{"result=123.4560"};
    // The rebar category turns a diameter in millimetres into kg per metre, with three decimals.
    // 10 mm gives 0.617, the same as the steel table.
    QTest::newRow("rebar 10") << QStringList{"@category=Berat Besi (Rebar)", "value=10"}
                              << QStringList{"result=0.617 kg/m", "+Berat per Meter:"};
    QTest::newRow("rebar 12") << QStringList{"@category=Berat Besi (Rebar)", "value=12"}
                              << QStringList{"result=0.888 kg/m"};
    QTest::newRow("rebar 16") << QStringList{"@category=Berat Besi (Rebar)", "value=16"}
                              << QStringList{"result=1.578 kg/m"};
    // The typed value survives a category change and is read under the new category's units.
    QTest::newRow("typed value carries into rebar")
        << QStringList{"value=12", "@category=Berat Besi (Rebar)"} << QStringList{"result=0.888 kg/m"};
    // Returning to pressure resets the units to MPa → bar, so 12 becomes 122.3640, whatever units
    // were chosen before.
    QTest::newRow("and back to pressure")
        << QStringList{"value=12", "@category=Berat Besi (Rebar)", "@category=Tekanan (Pressure)"}
        << QStringList{"result=122.3640"};
    // The decimal comma is accepted both for plain conversions and for rebar diameters.
    QTest::newRow("decimal comma") << QStringList{"value=2,5", "@from=psi", "@to=psi"} << QStringList{"result=2.5000"};
    QTest::newRow("rebar decimal comma") << QStringList{"@category=Berat Besi (Rebar)", "value=12,0"}
                                         << QStringList{"result=0.888 kg/m"};
    // A value beyond a double shows "-" with no unit.
    QTest::newRow("beyond a double shows a dash") << QStringList{"value=1e400"} << QStringList{"result=-"};
}

void TestStructuralIiCalculators::converterCategoryReset_data() {
    // Each row gives a category, the from and to units expected right after choosing it, and the
    // full from-unit list it should offer.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("units");
    QTest::newRow("pressure") << "Tekanan (Pressure)"
                              << "MPa"
                              << "kg/cm² (Bar)" << QStringList{"MPa", "kg/cm² (Bar)", "psi", "kPa"};
    QTest::newRow("power") << "Daya (Power)"
                           << "HP"
                           << "PK" << QStringList{"HP", "PK", "kW", "Watt"};
    // Rebar offers one from entry and leaves the to choice empty.
    QTest::newRow("rebar") << "Berat Besi (Rebar)"
                           << "Diameter (mm) -> Berat (kg/m)"
                           << "" << QStringList{"Diameter (mm) -> Berat (kg/m)"};
    QTest::newRow("area") << "Luas"
                          << "m²"
                          << "ft²" << QStringList{"m²", "ft²", "Hektar"};
    QTest::newRow("volume") << "Volume"
                            << "m³"
                            << "Liter" << QStringList{"m³", "Liter", "Galon (US)"};
}

void TestStructuralIiCalculators::converterCategoryReset() {
    QFETCH(QString, category);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, units);
    using namespace converter_keys;
    CalcSession s(unitConverterDefinition());
    // The category options appear in this fixed order, with pressure first, which is also the
    // category the session opens on.
    QCOMPARE(optionTexts(s, converter_keys::category),
             (QStringList{"Tekanan (Pressure)", "Daya (Power)", "Berat Besi (Rebar)", "Luas", "Volume"}));
    // Start away from the category's first units, then choose it.
    s.editText(value, QStringLiteral("3"));
    s.choose(converter_keys::from, QStringLiteral("psi"));
    s.choose(converter_keys::to, QStringLiteral("kPa"));
    // The session already shows pressure, so this row first switches to Luas. That way the final
    // choose is a real change of category.
    if (category == QLatin1String("Tekanan (Pressure)")) s.choose(converter_keys::category, QStringLiteral("Luas"));
    s.choose(converter_keys::category, category);
    QCOMPARE(s.form().choice(converter_keys::from), from);
    QCOMPARE(s.form().choice(converter_keys::to), to);
    // The typed value text is kept through the category change.
    QCOMPARE(s.form().text(value), QStringLiteral("3"));
    QCOMPARE(optionTexts(s, converter_keys::from), units);

    const bool rebar = category == QLatin1String("Berat Besi (Rebar)");
    // For rebar, both unit selectors are hidden and the value field becomes a millimetre diameter.
    QCOMPARE(s.input(converter_keys::from)->visibleFor(s.form()), !rebar);
    QCOMPARE(s.input(converter_keys::to)->visibleFor(s.form()), !rebar);
    QCOMPARE(s.input(value)->labelFor(s.form()), rebar ? QStringLiteral("Diameter Besi") : QStringLiteral("Nilai"));
    QCOMPARE(s.input(value)->suffixFor(s.form()), rebar ? QStringLiteral("mm") : QString());
    // The new units apply at once to the typed value.
    const QString expected = rebar                                             ? QStringLiteral("0.055 kg/m")
                             : category == QLatin1String("Tekanan (Pressure)") ? QStringLiteral("30.5910")
                             : category == QLatin1String("Daya (Power)")       ? QStringLiteral("3.0416")
                             : category == QLatin1String("Luas")               ? QStringLiteral("32.2920")
                                                                               : QStringLiteral("3000.0000");
    // The result is read straight from the view, so the new category's units apply without any
    // further edit.
    QCOMPARE(*calc_script::itemText(s.view(), QStringLiteral("result")), expected);
}

// Runs the tests without a GUI application, since only the definitions and sessions are exercised
// and no widgets are created.
QTEST_GUILESS_MAIN(TestStructuralIiCalculators)
#include "test_structural_ii_calculators.moc"
