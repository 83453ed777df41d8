// The calculators of walls, floors, ceilings, paint, concrete, water,
// formwork and practical columns, driven through their definitions as a
// user drives the page: each case is a sequence of edits and the result
// texts it must show, string for string.

#include "features/structural/ceiling_calculator.h"
#include "features/structural/concrete_calculator.h"
#include "features/structural/floor_calculator.h"
#include "features/structural/formwork_calculator.h"
#include "features/structural/paint_calculator.h"
#include "features/structural/practical_column_calculator.h"
#include "features/structural/wall_calculator.h"
#include "features/structural/water_cement_calculator.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace venkora;

namespace {

// Maps the short names used in the data rows to definition factories and builds a fresh definition
// on each call. at() throws std::out_of_range for a name that is not listed, so a misspelt row
// cannot pass silently.
CalcDefinition definitionNamed(const QString& name) {
    // The static map is built once, on the first call.
    static const std::map<QString, std::function<CalcDefinition()>> defs = {
        {QStringLiteral("wall"), wallCalculatorDefinition},
        {QStringLiteral("floor"), floorCalculatorDefinition},
        {QStringLiteral("ceiling"), ceilingCalculatorDefinition},
        {QStringLiteral("paint"), paintCalculatorDefinition},
        {QStringLiteral("volume"), concreteVolumeDefinition},
        {QStringLiteral("grade"), concreteGradeDefinition},
        {QStringLiteral("water"), waterCementCalculatorDefinition},
        {QStringLiteral("formwork"), formworkCalculatorDefinition},
        {QStringLiteral("column"), practicalColumnCalculatorDefinition},
    };
    return defs.at(name)();
}

// The text of the item with `id` ("stats.1" is the second figure of a Stats
// item), or a null string when no item has it.
QString valueOf(const CalcResultView& view, const QString& id) {
    // For "stats.1", base is "stats" and index is "1". For a plain id such as "bricks", index is
    // empty and is used only by Stats items, where toInt gives 0.
    const QString base = id.section(QLatin1Char('.'), 0, 0);
    const QString index = id.section(QLatin1Char('.'), 1, 1);
    // Card items are searched before the items below the card, and the first item whose id matches
    // wins.
    for (const CalcResultItems* items : {&view.card, &view.below}) {
        for (const CalcResultItem& item : *items) {
            if (item.id != base) continue;
            // A Stats item yields the figure at the index. at() throws when the index is past its
            // last figure.
            if (item.kind == CalcItemKind::Stats) return item.stats.at(static_cast<size_t>(index.toInt())).value;
            return item.text;
        }
    }
    // A default QString is null, which differs from an empty text. check's "!id" form relies on
    // that.
    return {};
}

// Runs "set|key|text", "pick|key|value" and "flip|key|0/1" steps.
void run(CalcSession& session, const QStringList& steps) {
    // The steps apply in order to one session, so each edit sees the state the earlier ones left.
    // The rows that clear or revisit a field depend on this.
    for (const QString& step : steps) {
        // "set|length|" splits into three parts with an empty text, which is how a row clears a
        // field.
        const QStringList p = step.split(QLatin1Char('|'));
        // A text containing '|' would split into more than three parts and fail here.
        QVERIFY2(p.size() == 3, qPrintable(step));
        if (p[0] == QLatin1String("set"))
            session.editText(p[1], p[2]);
        else if (p[0] == QLatin1String("pick"))
            session.choose(p[1], p[2]);
        else if (p[0] == QLatin1String("flip"))
            session.setSwitch(p[1], p[2] == QLatin1String("1"));
        else
            QFAIL(qPrintable(step));
    }
}

// Checks "id=text" (the item shows text), "!id" (no such item), "*id" (the
// item's row carries an icon) and "~line" (calcViewLines holds the line).
void check(const CalcResultView& view, const QStringList& expected) {
    // calcViewLines is computed once per view and serves all the "~" checks.
    const QStringList lines = calcViewLines(view);
    for (const QString& e : expected) {
        // Icons are looked up among card items only, not in the list below the card.
        if (e.startsWith(QLatin1Char('*'))) {
            const auto item = std::find_if(view.card.begin(), view.card.end(),
                                           [id = e.mid(1)](const CalcResultItem& i) { return i.id == id; });
            QVERIFY2(item != view.card.end() && !item->icon.isEmpty(), qPrintable(e));
        } else if (e.startsWith(QLatin1Char('!'))) {
            QVERIFY2(valueOf(view, e.mid(1)).isNull(), qPrintable(e));
        } else if (e.startsWith(QLatin1Char('~'))) {
            QVERIFY2(lines.contains(e.mid(1)), qPrintable(e + QStringLiteral("\n in \n") + lines.join(u'\n')));
        } else {
            // The split is at the first '=', so an expected text may itself contain '='.
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            // On a mismatch QCOMPARE returns from check, so the row's later expectations are not
            // checked.
            QCOMPARE(valueOf(view, e.left(eq)), e.mid(eq + 1));
        }
    }
}

}  // namespace

// Every calculator is driven only through CalcSession: text edits, choices and switches go in, and
// the result view comes out.
class TestStructuralCalculators : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void opensWithoutComputing_data();
    void opensWithoutComputing();
    void floorSizeChoices();
    void waterRatioChoices();
    void formworkAndConcreteLooks();
    void gradeTableMatchesConverter();
};

// Each row names a calculator, the edits in order and the texts expected afterwards. Comparing
// whole strings also fixes the rounding and the units shown.
void TestStructuralCalculators::sequences_data() {
    QTest::addColumn<QString>("calc");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    // The red brick choice is shared by several wall rows. In the first row, 2.5 × 3 m less 1.5 m²
    // of openings leaves 6 m², and 420 bricks is 70 per m² of that area.
    const QString redBrick = QStringLiteral("pick|material|Bata Merah (5x11x22)");

    // Walls
    QTest::newRow("wall red brick 2.5 x 3 less 1.5")
        << "wall" << QStringList{"set|length|2.5", "set|height|3", "set|openings|1.5"}
        << QStringList{"bricks=420 Pcs", "cement=59 kg (2 sak @40kg)", "sand=0.27 m³", "!thinBed"};
    // Batako over 2 × 3 = 6 m²: 75 pieces, 12.5 per m².
    QTest::newRow("wall batako") << "wall"
                                 << QStringList{"pick|material|Batako (40x20)", "set|length|2", "set|height|3"}
                                 << QStringList{"bricks=75 Pcs", "cement=26 kg (1 sak @40kg)", "sand=0.15 m³"};
    // Hebel uses thin-bed mortar in place of cement and sand, so those two items must be absent
    // rather than zero.
    QTest::newRow("wall hebel 10cm on 6 m2")
        << "wall" << QStringList{"pick|material|Hebel / Bata Ringan (10cm)", "set|length|2", "set|height|3"}
        << QStringList{"bricks=50 Pcs", "thinBed=30 kg (1 sak @40kg)", "!cement", "!sand"};
    QTest::newRow("wall hebel 7.5cm glue")
        << "wall" << QStringList{"pick|material|Hebel / Bata Ringan (7.5cm)", "set|length|2", "set|height|3"}
        << QStringList{"thinBed=24 kg (1 sak @40kg)"};
    // Openings larger than the wall give zeros, never negative amounts.
    QTest::newRow("wall openings larger than the wall zero every result")
        << "wall" << QStringList{redBrick, "set|length|2.5", "set|height|3", "set|openings|100"}
        << QStringList{"bricks=0 Pcs", "cement=0 kg (0 sak @40kg)", "sand=0.00 m³"};
    QTest::newRow("wall cleared length zeroes")
        << "wall" << QStringList{"set|length|2.5", "set|height|3", "set|length|"} << QStringList{"bricks=0 Pcs"};
    // 2,5 and 1,5 must give exactly the results of the first row, which uses points.
    QTest::newRow("wall decimal commas read as points")
        << "wall" << QStringList{"set|length|2,5", "set|height|3", "set|openings|1,5"}
        << QStringList{"bricks=420 Pcs", "cement=59 kg (2 sak @40kg)", "sand=0.27 m³"};

    // Floors
    QTest::newRow("floor 4 x 4, 40 x 40, waste 5")
        << "floor" << QStringList{"set|length|4", "set|width|4"}
        << QStringList{"count.0=18", "count.1=105", "cement=160 kg", "sand=0.72 m³", "grout=6.4 kg"};
    // Base case, 4 × 4 m of 40 × 40 tiles with waste 5: 16 / 0.16 × 1.05 = 105 tiles, and at 6 per
    // box 17.5 is rounded up to 18 boxes. Emptying waste falls back to 5, not 0.
    QTest::newRow("floor waste emptied uses 5") << "floor" << QStringList{"set|length|4", "set|width|4", "set|waste|"}
                                                << QStringList{"count.0=18", "count.1=105"};
    QTest::newRow("floor waste with a decimal comma")  // 16 m² x 1.035 / 0.16 m² = 103.5, rounded up
        << "floor" << QStringList{"set|length|4", "set|width|4", "set|waste|3,5"} << QStringList{"count.1=104"};
    // Without waste: 16 / 0.16 = 100 tiles, and 100 / 6 = 16.7 rounds up to 17 boxes.
    QTest::newRow("floor waste 0 has no allowance")
        << "floor" << QStringList{"set|length|4", "set|width|4", "set|waste|0"}
        << QStringList{"count.0=17", "count.1=100"};
    // 16 / 0.36 × 1.05 = 46.7 rounds up to 47 tiles, and at 4 per box 11.75 rounds up to 12 boxes.
    // Grout falls from 6.4 to 4.0 kg while cement stays at 160 kg.
    QTest::newRow("floor 60 x 60 grout rate")
        << "floor" << QStringList{"pick|size|60 x 60", "set|length|4", "set|width|4"}
        << QStringList{"count.0=12", "count.1=47", "grout=4.0 kg", "cement=160 kg"};
    // The floor zeroes every figure when a field is cleared, unlike the ceiling, paint, water and
    // column calculators, which keep their last results.
    QTest::newRow("floor width cleared zeroes")
        << "floor" << QStringList{"set|length|4", "set|width|4", "set|width|"}
        << QStringList{"count.0=0", "count.1=0", "cement=0 kg", "sand=0.00 m³", "grout=0.0 kg"};
    QTest::newRow("floor negative length zeroes")
        << "floor" << QStringList{"set|length|4", "set|width|4", "set|length|-4"} << QStringList{"count.1=0"};
    // 1e400 does not fit a double, so every figure shows a dash and keeps its unit.
    QTest::newRow("floor beyond the range of a double")
        << "floor" << QStringList{"set|length|1e400", "set|width|4"}
        << QStringList{"count.0=-", "count.1=-", "cement=- kg", "sand=- m³", "grout=- kg"};

    // Ceilings
    QTest::newRow("ceiling 5 x 4 gypsum") << "ceiling" << QStringList{"set|length|5", "set|width|4"}
                                          << QStringList{"area=20.00 m²",
                                                         "boards=7 Lembar",
                                                         "main=14 Batang",
                                                         "cross=40 Batang",
                                                         "screws=360 Pcs",
                                                         "compound=12.0 Kg",
                                                         "~Papan Gypsum (120x240): 7 Lembar"};
    // Base case 5 × 4 = 20 m². Boards of 120 × 240 cover 2.88 m² each, so 20 / 2.88 = 6.94 rounds
    // up to 7. The "~" line checks that the summary names the chosen board.
    QTest::newRow("ceiling rows carry their icons")
        << "ceiling" << QStringList{"set|length|5", "set|width|4"}
        << QStringList{"*boards", "*main", "*cross", "*screws", "*compound"};
    // GRC gives the same count under its own name in the summary line.
    QTest::newRow("ceiling GRC boards") << "ceiling"
                                        << QStringList{"pick|covering|GRC (122x244)", "set|length|5", "set|width|4"}
                                        << QStringList{"~Papan GRC (122x244): 7 Lembar"};
    // PVC shows only the area and its notice, and every other ceiling item is absent.
    QTest::newRow("ceiling PVC shows the area and its text only")
        << "ceiling" << QStringList{"pick|covering|PVC (Per meter lari)", "set|length|5", "set|width|4"}
        << QStringList{
               "area=20.00 m²", "pvc=Kalkulasi PVC belum tersedia (variatif). Gunakan luas m2 untuk acuan pembelian.",
               "!boards",       "!main",
               "!cross",        "!screws",
               "!compound"};
    // Clearing the width or entering a negative length keeps the last results instead of zeroing
    // them.
    QTest::newRow("ceiling width cleared keeps the results")
        << "ceiling" << QStringList{"set|length|5", "set|width|4", "set|width|"}
        << QStringList{"area=20.00 m²", "boards=7 Lembar", "compound=12.0 Kg"};
    QTest::newRow("ceiling negative length keeps the results")
        << "ceiling" << QStringList{"set|length|5", "set|width|4", "set|length|-1"} << QStringList{"area=20.00 m²"};

    // Paint (height starts at 3.0, coats at 2, openings at 0.0)
    QTest::newRow("paint room 4 x 3 x 3, 2 coats") << "paint" << QStringList{"set|length|4", "set|width|3"}
                                                   << QStringList{"area=42.00 m²", "topCoat.0=0.4", "topCoat.1=ATAU",
                                                                  "topCoat.2=3.1", "primer.0=0.2",  "primer.2=1.5"};
    // Base case: the perimeter 2 × (4 + 3) = 14 m times the default height of 3 gives 42 m². With
    // width empty, length is the whole wall length: 10 × 3 − 2 = 28 m².
    QTest::newRow("paint width empty takes the length as total")
        << "paint" << QStringList{"set|length|10", "set|openings|2"} << QStringList{"area=28.00 m²"};
    QTest::newRow("paint coats cleared use 2")
        << "paint" << QStringList{"set|length|4", "set|width|3", "set|coats|"} << QStringList{"topCoat.2=3.1"};
    // One coat halves the top coat: 0.4 becomes 0.2, and 3.1 becomes 1.5.
    QTest::newRow("paint one coat") << "paint" << QStringList{"set|length|4", "set|width|3", "set|coats|1"}
                                    << QStringList{"topCoat.0=0.2", "topCoat.2=1.5"};
    QTest::newRow("paint height cleared keeps the results")
        << "paint" << QStringList{"set|length|4", "set|width|3", "set|height|"}
        << QStringList{"area=42.00 m²", "topCoat.0=0.4", "primer.2=1.5"};
    // Openings larger than the walls zero the area and all four checked figures.
    QTest::newRow("paint openings larger than the walls zero all five")
        << "paint" << QStringList{"set|length|4", "set|width|3", "set|openings|100"}
        << QStringList{"area=0.00 m²", "topCoat.0=0.0", "topCoat.2=0.0", "primer.0=0.0", "primer.2=0.0"};

    // Concrete volume
    QTest::newRow("volume box 2 x 0.3 x 0.4")
        << "volume" << QStringList{"set|length|2", "set|width|0.3", "set|height|0.4"}
        << QStringList{"volume=0.240 m³", "cement=Semen (PC): 90 kg (2 sak @50kg)", "sand=Pasir Beton: 0.12 m³",
                       "gravel=Kerikil/Split: 0.18 m³"};
    // Base case 2 × 0.3 × 0.4 = 0.240 m³, and 90 kg of cement needs 1.8 sacks of 50 kg, rounded up
    // to 2. An emptied count reads as 1.
    QTest::newRow("volume count cleared reads 1")
        << "volume" << QStringList{"set|length|2", "set|width|0.3", "set|height|0.4", "set|count|"}
        << QStringList{"volume=0.240 m³"};
    // 268 kg, not 3 × 90: the kilograms come from the total volume rounded up once, and 268 / 50 =
    // 5.36 rounds up to 6 sacks.
    QTest::newRow("volume count 3") << "volume"
                                    << QStringList{"set|length|2", "set|width|0.3", "set|height|0.4", "set|count|3"}
                                    << QStringList{"volume=0.720 m³", "cement=Semen (PC): 268 kg (6 sak @50kg)"};
    // Width holds the diameter: π × 0.15² × 3 = 0.212 m³.
    QTest::newRow("volume cylinder 0.3 x 3")
        << "volume" << QStringList{"flip|cylinder|1", "set|width|0.3", "set|height|3"}
        << QStringList{"volume=0.212 m³", "cement=Semen (PC): 79 kg (2 sak @50kg)", "sand=Pasir Beton: 0.10 m³",
                       "gravel=Kerikil/Split: 0.16 m³"};
    // Switching back uses the length kept from before: 2 × 0.3 × 3 = 1.8 m³.
    QTest::newRow("volume switch off again uses the kept length")
        << "volume"
        << QStringList{"set|length|2", "flip|cylinder|1", "set|width|0.3", "set|height|3", "flip|cylinder|0"}
        << QStringList{"volume=1.800 m³"};
    // Rounding up holds for negatives too, so −89.3 kg shows as −89 and −1.8 sacks as −1.
    QTest::newRow("volume negative values pass")
        << "volume" << QStringList{"set|length|-2", "set|width|0.3", "set|height|0.4"}
        << QStringList{"volume=-0.240 m³", "cement=Semen (PC): -89 kg (-1 sak @50kg)", "sand=Pasir Beton: -0.12 m³"};
    // Height is still empty, so it counts as 0 and the volume is zero.
    QTest::newRow("volume with an empty field is zero")
        << "volume" << QStringList{"set|length|2", "set|width|0.3"} << QStringList{"volume=0.000 m³"};
    // An infinite length times 0 is NaN, and every figure built on it shows a dash.
    QTest::newRow("volume infinite times zero reads dash")
        << "volume" << QStringList{"set|length|1e400", "set|width|0", "set|height|1"}
        << QStringList{"volume=- m³", "cement=Semen (PC): - kg (- sak @50kg)"};

    // Grade conversion
    QTest::newRow("grade K 300") << "grade" << QStringList{"set|value|300"}
                                 << QStringList{"result=24.90 MPa", "!exact"};
    // K → fc is K × 0.083, so K 300 gives 24.90 MPa. Back from fc 25, the exact 25 / 0.083 = 301.2
    // shows as K 301. These rows all fit rounding the exact value to the nearest 25: 301 → 300,
    // 241 → 250, 3614 → 3625.
    QTest::newRow("grade fc 25") << "grade" << QStringList{"pick|type|FC_TO_K", "set|value|25"}
                                 << QStringList{"result=K 300", "exact=(≈ K 301)"};
    QTest::newRow("grade fc 20") << "grade" << QStringList{"pick|type|FC_TO_K", "set|value|20"}
                                 << QStringList{"result=K 250", "exact=(≈ K 241)"};
    QTest::newRow("grade 0 gives 0 MPa") << "grade" << QStringList{"set|value|300", "set|value|0"}
                                         << QStringList{"result=0.00 MPa"};
    // A negative fc clamps both the rounded and the exact K to 0.
    QTest::newRow("grade negative fc gives K 0")
        << "grade" << QStringList{"pick|type|FC_TO_K", "set|value|25", "set|value|-5"}
        << QStringList{"result=K 0", "exact=(≈ K 0)"};
    // Changing the direction keeps the typed 300 and now reads it as fc: 300 / 0.083 = 3614.
    QTest::newRow("grade switching the type recomputes the typed value")
        << "grade" << QStringList{"set|value|300", "pick|type|FC_TO_K"}
        << QStringList{"result=K 3625", "exact=(≈ K 3614)"};
    // 150 × 0.083 = 12.45.
    QTest::newRow("grade K 150") << "grade" << QStringList{"set|value|150"} << QStringList{"result=12.45 MPa"};

    // Water-cement (cement starts at 50, ratio at 0.5)
    QTest::newRow("water ratio 0.6 then 0.4")
        << "water" << QStringList{"pick|ratio|0.6"} << QStringList{"water=30.0 Liter"};
    // Water is cement × ratio: 50 × 0.6 = 30 L in the row above, and 50 × 0.4 = 20 L here, since
    // the later pick wins.
    QTest::newRow("water ratio 0.4 after 0.6")
        << "water" << QStringList{"pick|ratio|0.6", "pick|ratio|0.4"} << QStringList{"water=20.0 Liter"};
    // Edits that return to 50 compute 50 × 0.5 = 25 L, and an emptied field also computes with 50.
    QTest::newRow("water edit leaving 50")
        << "water" << QStringList{"set|cement|500", "set|cement|50"} << QStringList{"water=25.0 Liter"};
    QTest::newRow("water cleared cement computes with 50")
        << "water" << QStringList{"set|cement|"} << QStringList{"water=25.0 Liter"};
    // A cement of 0 or a negative one leaves the previous result, 40 × 0.5 = 20 L, on show.
    QTest::newRow("water cement 0 keeps the previous result")
        << "water" << QStringList{"set|cement|40", "set|cement|0"} << QStringList{"water=20.0 Liter"};
    QTest::newRow("water negative cement keeps the previous result")
        << "water" << QStringList{"set|cement|40", "set|cement|-10"} << QStringList{"water=20.0 Liter"};

    // Formwork
    QTest::newRow("formwork slab 5 x 4") << "formwork" << QStringList{"set|first|5", "set|second|4"}
                                         << QStringList{"area=20.00 m²", "sheets=8 Lembar", "battens=30 Batang",
                                                        "nails=8.0 Kg"};
    // Base case, a 5 × 4 slab: 20 m², with nails at 0.4 kg per m². For a column the sides add up
    // to the perimeter: 4 × 0.15 × 3 = 1.80 m².
    QTest::newRow("formwork column 3 m, 0.15 x 0.15")
        << "formwork" << QStringList{"pick|type|Kolom / Balok", "set|first|3", "set|second|0.15", "set|third|0.15"}
        << QStringList{"area=1.80 m²", "sheets=1 Lembar", "battens=3 Batang", "nails=0.7 Kg"};
    // For the slab the third field is ignored: 3 × 0.15 = 0.45 m².
    QTest::newRow("formwork slab ignores side 2")
        << "formwork"
        << QStringList{"pick|type|Kolom / Balok", "set|first|3", "set|second|0.15", "set|third|0.15",
                       "pick|type|Plat Lantai / Dak"}
        << QStringList{"area=0.45 m²"};
    // The hidden value stays kept and is used again after switching back.
    QTest::newRow("formwork side 2 used again after switching back")
        << "formwork" << QStringList{"pick|type|Kolom / Balok",
                                     "set|first|3",
                                     "set|second|0.15",
                                     "set|third|0.15",
                                     "pick|type|Plat Lantai / Dak",
                                     "pick|type|Kolom / Balok"}
        << QStringList{"area=1.80 m²"};
    // Sheets show −7 against 8 for +20 m², because rounding up moves a negative count toward zero.
    QTest::newRow("formwork negative passes")
        << "formwork" << QStringList{"set|first|-5", "set|second|4"}
        << QStringList{"area=-20.00 m²", "sheets=-7 Lembar", "battens=-30 Batang", "nails=-8.0 Kg"};
    // A huge value shows dashes, and the next row proves a later finite edit gives normal results
    // again.
    QTest::newRow("formwork huge value reads dash and recovers")
        << "formwork" << QStringList{"set|first|1e400", "set|second|4"}
        << QStringList{"area=- m²", "sheets=- Lembar", "nails=- Kg"};
    QTest::newRow("formwork recovers after a huge value")
        << "formwork" << QStringList{"set|first|1e400", "set|second|4", "set|first|5"} << QStringList{"area=20.00 m²"};

    // Practical columns (count starts at 1)
    QTest::newRow("column 3 m x 10") << "column" << QStringList{"set|height|3", "set|count|10"}
                                     << QStringList{"concrete=0.675 m³", "mainBars=10 Batang", "stirrupBars=9 Batang",
                                                    "tieWire=5 kg"};
    // Base case: 0.15 × 0.15 × 3 × 10 = 0.675 m³. Here, 4 m × 5 gives an exact whole bar count
    // that double arithmetic may overshoot, and rounding up must not add a bar for that.
    QTest::newRow("column 4 m x 5: floating-point noise is not a bar")
        << "column" << QStringList{"set|height|4", "set|count|5"}
        << QStringList{"concrete=0.450 m³", "mainBars=7 Batang", "stirrupBars=6 Batang", "tieWire=3 kg"};
    // A height of 0 or an empty height keeps the last results rather than zeroing them.
    QTest::newRow("column height 0 keeps the results")
        << "column" << QStringList{"set|height|3", "set|count|10", "set|height|0"}
        << QStringList{"concrete=0.675 m³", "stirrupBars=9 Batang"};
    QTest::newRow("column empty height keeps the results")
        << "column" << QStringList{"set|height|3", "set|count|10", "set|height|"} << QStringList{"mainBars=10 Batang"};
    // An emptied count reads as 1: one column's 0.0675 m³ shows as 0.068.
    QTest::newRow("column count cleared reads 1")
        << "column" << QStringList{"set|height|3", "set|count|"}
        << QStringList{"concrete=0.068 m³", "mainBars=1 Batang", "stirrupBars=1 Batang", "tieWire=1 kg"};
    // Unlike an emptied count, an explicit 0 does compute, and it gives zeros.
    QTest::newRow("column count 0 gives zeros")
        << "column" << QStringList{"set|height|3", "set|count|10", "set|count|0"}
        << QStringList{"concrete=0.000 m³", "mainBars=0 Batang", "tieWire=0 kg"};
    // The 13 × 13 section gives 0.13 × 0.13 × 3 × 10 = 0.507 m³.
    QTest::newRow("column 13 x 13 uses its own section")
        << "column" << QStringList{"pick|type|KP 13x13 (4D10)", "set|height|3", "set|count|10"}
        << QStringList{"concrete=0.507 m³", "mainBars=10 Batang", "stirrupBars=8 Batang", "tieWire=5 kg"};
    // Picking the type alone recomputes, with no further edit.
    QTest::newRow("column type change recomputes")
        << "column" << QStringList{"set|height|3", "set|count|10", "pick|type|KP 13x13 (4D10)"}
        << QStringList{"concrete=0.507 m³"};
}

// Each row gets a fresh session, so no edits are shared between rows.
void TestStructuralCalculators::sequences() {
    QFETCH(QString, calc);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    CalcSession session(definitionNamed(calc));
    run(session, steps);
    check(session.view(), expected);
}

// A new session shows zero results even where a field already holds a default, such as water's
// cement of 50 or the column count of 1. Nothing is computed until the first edit.
void TestStructuralCalculators::opensWithoutComputing_data() {
    QTest::addColumn<QString>("calc");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("wall") << "wall" << QStringList{"bricks=0 Pcs", "cement=0 kg (0 sak @40kg)", "sand=0.00 m³"};
    QTest::newRow("floor") << "floor" << QStringList{"count.0=0", "count.1=0", "grout=0.0 kg"};
    QTest::newRow("ceiling") << "ceiling" << QStringList{"area=0.00 m²", "boards=0 Lembar"};
    QTest::newRow("paint") << "paint" << QStringList{"area=0.00 m²", "topCoat.0=0.0"};
    QTest::newRow("volume") << "volume" << QStringList{"volume=0.000 m³", "cement=Semen (PC): 0 kg (0 sak @50kg)"};
    QTest::newRow("grade") << "grade" << QStringList{"result=0.00 MPa"};
    QTest::newRow("water, although cement reads 50") << "water" << QStringList{"water=0.0 Liter"};
    QTest::newRow("formwork") << "formwork" << QStringList{"area=0.00 m²", "nails=0.0 Kg"};
    QTest::newRow("column, although the count reads 1") << "column" << QStringList{"concrete=0.000 m³", "tieWire=0 kg"};
}

void TestStructuralCalculators::opensWithoutComputing() {
    QFETCH(QString, calc);
    QFETCH(QStringList, expected);
    CalcSession session(definitionNamed(calc));
    check(session.view(), expected);
}

// optionsFor takes the current form. The six sizes are listed in order with their pieces per box,
// and 40 × 40 is preselected, which the floor rows rely on.
void TestStructuralCalculators::floorSizeChoices() {
    CalcSession session(floorCalculatorDefinition());
    const CalcInput* size = session.input(QStringLiteral("size"));
    QVERIFY(size);
    QStringList shown;
    for (const CalcOption& o : size->optionsFor(session.form())) shown << o.value + QStringLiteral(" => ") + o.shown();
    QCOMPARE(shown, (QStringList{"20 x 20 => 20 x 20 cm (Isi: 25 pcs/dus)", "25 x 25 => 25 x 25 cm (Isi: 16 pcs/dus)",
                                 "30 x 30 => 30 x 30 cm (Isi: 11 pcs/dus)", "40 x 40 => 40 x 40 cm (Isi: 6 pcs/dus)",
                                 "50 x 50 => 50 x 50 cm (Isi: 4 pcs/dus)", "60 x 60 => 60 x 60 cm (Isi: 4 pcs/dus)"}));
    QCOMPARE(session.form().choice(QStringLiteral("size")), QStringLiteral("40 x 40"));
}

void TestStructuralCalculators::waterRatioChoices() {
    CalcSession session(waterCementCalculatorDefinition());
    QStringList shown;
    // The ratio choices are read from the plain options list rather than through optionsFor.
    for (const CalcOption& o : session.input(QStringLiteral("ratio"))->options) shown << o.shown();
    QCOMPARE(shown, (QStringList{"0.4 (Kuat/Kedap)", "0.5 (Normal)", "0.6 (Encer)", "0.7 (Encer)"}));
}

// Labels, visibility and help text are functions of the current form, so the same CalcInput
// pointer answers differently after a choice changes.
void TestStructuralCalculators::formworkAndConcreteLooks() {
    CalcSession formwork(formworkCalculatorDefinition());
    const CalcInput* first = formwork.input(QStringLiteral("first"));
    const CalcInput* second = formwork.input(QStringLiteral("second"));
    const CalcInput* third = formwork.input(QStringLiteral("third"));
    QCOMPARE(first->labelFor(formwork.form()), QStringLiteral("Panjang Area (m)"));
    QCOMPARE(second->labelFor(formwork.form()), QStringLiteral("Lebar Area (m)"));
    QVERIFY(!third->visibleFor(formwork.form()));
    formwork.choose(QStringLiteral("type"), QStringLiteral("Kolom / Balok"));
    QCOMPARE(first->labelFor(formwork.form()), QStringLiteral("Panjang / Tinggi Kolom (m)"));
    QCOMPARE(second->labelFor(formwork.form()), QStringLiteral("Sisi 1 (m)"));
    QVERIFY(third->visibleFor(formwork.form()));

    CalcSession volume(concreteVolumeDefinition());
    const CalcInput* shape = volume.input(QStringLiteral("cylinder"));
    const CalcInput* length = volume.input(QStringLiteral("length"));
    const CalcInput* width = volume.input(QStringLiteral("width"));
    QCOMPARE(shape->helpFor(volume.form()), QStringLiteral("Mode: Balok/Kolom Kotak"));
    volume.editText(QStringLiteral("length"), QStringLiteral("2"));
    volume.setSwitch(QStringLiteral("cylinder"), true);
    QCOMPARE(shape->helpFor(volume.form()), QStringLiteral("Mode: Kolom Bulat (Silinder)"));
    QCOMPARE(width->labelFor(volume.form()), QStringLiteral("Diameter (m)"));
    QVERIFY(!length->visibleFor(volume.form()));
    // Hiding length does not clear its text, which is why switching the cylinder off reuses 2.
    QCOMPARE(volume.form().text(QStringLiteral("length")), QStringLiteral("2"));

    CalcSession grade(concreteGradeDefinition());
    const CalcInput* value = grade.input(QStringLiteral("value"));
    QCOMPARE(value->labelFor(grade.form()), QStringLiteral("Masukkan Nilai K (misal: 300)"));
    grade.editText(QStringLiteral("value"), QStringLiteral("25"));
    grade.choose(QStringLiteral("type"), QStringLiteral("FC_TO_K"));
    QCOMPARE(value->labelFor(grade.form()), QStringLiteral("Masukkan Nilai fc' (misal: 25)"));
    // Changing the direction changes the label but keeps the typed value.
    QCOMPARE(grade.form().text(QStringLiteral("value")), QStringLiteral("25"));
}

void TestStructuralCalculators::gradeTableMatchesConverter() {
    CalcSession grade(concreteGradeDefinition());
    const QStringList lines = calcViewLines(grade.view());
    // header > 0 also guarantees that a title line sits above it for the mid() below.
    const qsizetype header = lines.indexOf(QStringLiteral("No | Mutu K (kg/cm²) | Mutu fc' (MPa)"));
    QVERIFY(header > 0);
    QCOMPARE(lines.mid(header - 1, 4),
             (QStringList{"Tabel Referensi Mutu Beton", "No | Mutu K (kg/cm²) | Mutu fc' (MPa)",
                          "1 | K 100 | fc 8.3 MPa", "2 | K 150 | fc 12.45 MPa"}));
    // The header plus 12 rows makes 13 lines to the end of the view.
    QCOMPARE(lines.mid(header).size(), 13);
    QCOMPARE(lines.last(), QStringLiteral("12 | K 500 | fc 41.5 MPa"));
    // Every reference value is K x 0.083 to two decimals, as the converter shows it.
    for (const ConcreteGradeRow& row : concreteGradeTable()) {
        // Each reference row's K goes through the real converter, and its two-decimal text must
        // equal the table's fc.
        const auto r = calculateConcreteGrade({ConcreteConversion::KToFc, double(row.k)});
        QCOMPARE(formatFixed(r.values.result, 2), formatFixed(row.fc, 2));
    }
}

QTEST_GUILESS_MAIN(TestStructuralCalculators)
#include "test_structural_calculators.moc"
