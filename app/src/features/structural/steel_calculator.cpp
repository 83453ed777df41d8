/*
 * Weighs reinforcing bars at 0.006165 × d² kg per metre and builds the two tabs of the steel
 * calculator. The manual tab weighs one diameter over a total length. The standard-bar tab weighs
 * a count of 12 m bars whose diameter is picked from the plain or the deformed list. It also shows
 * a reference table of that list with the chosen row marked, and it resets the diameter when the
 * kind changes so that the selector keeps a listed value.
 */
#include "features/structural/steel_calculator.h"

#include <algorithm>

namespace venkora {

// Example: 8 mm over 12 m is 0.006165 × 64 × 12 ≈ 4.73 kg, the weight of one standard bar.
double steelWeight(double diameterMm, double lengthM) { return kSteelWeightFactor * diameterMm * diameterMm * lengthM; }

double steelWeightPerMetre(double diameterMm) { return kSteelWeightFactor * diameterMm * diameterMm; }

double steelWeightPerBar(double diameterMm) { return steelWeight(diameterMm, kStandardBarLength); }

// Returns a view of a constexpr array, so the span stays valid for the whole program.
std::span<const double> barDiameters(bool plain) {
    if (plain) return kPlainBarDiameters;
    return kDeformedBarDiameters;
}

double diameterAfterKindChange(bool plain, double currentDiameterMm) {
    const auto list = barDiameters(plain);
    // The match is exact. For example, switching to deformed keeps 16 but turns 8, which that list
    // lacks, into 10.
    if (std::find(list.begin(), list.end(), currentDiameterMm) != list.end()) return currentDiameterMm;
    return list.front();
}

// ---------------------------------------------------------------------------
// Manual tab

CalcResult<ManualSteelResults> computeManualSteel(const ManualSteelInputs& in) {
    // There is no input check: empty fields read as 0 and give 0 kg.
    return CalcResult<ManualSteelResults>::computed({steelWeight(in.diameterMm, in.lengthM)});
}

CalcResultView presentManualSteel(const ManualSteelResults& r) {
    CalcResultView view;
    view.card.push_back(calcText(QStringLiteral("Estimasi Berat:"), {}, true));
    view.card.push_back(
        calcBigValue(formatFixed(r.weightKg, 2) + QStringLiteral(" kg"), QStringLiteral("weight"), true));
    return view;
}

CalcDefinition manualSteelDefinition() {
    CalcDefinition def;
    def.title = QStringLiteral("Manual / Custom");
    def.inputs = {
        calcInfo(QStringLiteral("Rumus: 0.006165 × Diameter² × Panjang\n(Berat Jenis Besi 7850 kg/m³)")),
        calcNumberField(steel_keys::diameter, QStringLiteral("Diameter Besi (mm)"), QStringLiteral("mm")),
        calcNumberField(steel_keys::length, QStringLiteral("Total Panjang (m)"), QStringLiteral("m"))
            .withHelp(QStringLiteral("Jumlahkan total panjang semua batang")),
    };
    def.model = calcModel<ManualSteelResults>(
        [](const CalcForm& f) {
            return computeManualSteel({f.number(steel_keys::diameter, 0), f.number(steel_keys::length, 0)});
        },
        [](const ManualSteelResults& r, const CalcForm&) { return presentManualSteel(r); });
    return def;
}

// ---------------------------------------------------------------------------
// Standard-bar tab

CalcResult<StandardBarResults> computeStandardBars(const StandardBarInputs& in) {
    // Example: 3 bars of 10 mm weigh 3 × 0.6165 × 12 ≈ 22.19 kg.
    return CalcResult<StandardBarResults>::computed({steelWeightPerBar(in.diameterMm) * static_cast<double>(in.count)});
}

QString standardBarOptionLabel(double diameterMm) {
    return formatWhole(diameterMm) + QStringLiteral(" mm  (") + formatFixed(steelWeightPerBar(diameterMm), 2) +
           QStringLiteral(" kg/btg)");
}

CalcResultView presentStandardBars(const StandardBarResults& r, const StandardBarInputs& in) {
    CalcResultView view;
    view.card.push_back(calcText(QStringLiteral("Total Berat:"), {}, true));
    view.card.push_back(calcBigValue(formatFixed(r.totalKg, 2) + QStringLiteral(" kg"), QStringLiteral("total"), true));

    std::vector<QStringList> rows;
    int selected = -1;
    for (const double d : barDiameters(in.plain)) {
        // The table row whose diameter equals the chosen one is marked; with no match, selected
        // stays -1.
        if (d == in.diameterMm) selected = static_cast<int>(rows.size());
        rows.push_back({formatWhole(d) + QStringLiteral(" mm"),
                        formatFixed(steelWeightPerMetre(d), 3) + QStringLiteral(" kg"),
                        formatFixed(kStandardBarLength * steelWeightPerMetre(d), 2) + QStringLiteral(" kg")});
    }
    view.below.push_back(calcHeading(QStringLiteral("Tabel Referensi Berat Besi (SNI 12m)")));
    view.below.push_back(
        calcTable({QStringLiteral("Diameter"), QStringLiteral("Berat/m"), QStringLiteral("Berat/Btg (12m)")},
                  std::move(rows), selected));
    return view;
}

namespace {

// Any kind other than the deformed label, empty included, counts as plain.
bool isPlain(const CalcForm& f) { return f.choice(steel_keys::kind) != kBarKindDeformed; }

// The selector stores a diameter as its whole-number text ("8").
double chosenDiameter(const CalcForm& f) {
    // Text that does not parse falls back to the first diameter of the current kind.
    return parseCalcNumber(f.choice(steel_keys::diameter)).value_or(barDiameters(isPlain(f)).front());
}

StandardBarInputs standardBarInputs(const CalcForm& f) {
    return {isPlain(f), chosenDiameter(f), f.whole(steel_keys::count, 0)};
}

std::vector<CalcOption> diameterOptions(bool plain) {
    std::vector<CalcOption> options;
    for (const double d : barDiameters(plain)) options.push_back({formatWhole(d), standardBarOptionLabel(d)});
    return options;
}

}  // namespace

CalcDefinition standardBarDefinition() {
    CalcDefinition def;
    def.title = QStringLiteral("Standar SNI (12m)");
    def.inputs = {
        calcRadio(steel_keys::kind, calcOptions({kBarKindPlain, kBarKindDeformed}), kBarKindPlain),
        calcInputDivider(),
        calcSelector(steel_keys::diameter, QStringLiteral("Ukuran Diameter"), diameterOptions(true), formatWhole(8))
            .optionsBy([](const CalcForm& f) { return diameterOptions(isPlain(f)); }),
        calcWholeField(steel_keys::count, QStringLiteral("Jumlah Batang (12m)"), QStringLiteral("btg"),
                       QStringLiteral("1")),
    };
    // The third input is the diameter selector, and it gets an mm suffix.
    def.inputs[2].suffix = QStringLiteral("mm");
    // computeOnOpen is set so that the defaults, one plain 8 mm bar, are computed when the tab
    // opens.
    def.computeOnOpen = true;
    def.onChange = [](const QString& key, CalcForm& f) {
        // Only a kind change resets the diameter. A current diameter that does not parse reads as
        // 0, which no list holds, so it becomes the new kind's first diameter.
        if (key != steel_keys::kind) return;
        const double current = parseCalcNumber(f.choice(steel_keys::diameter)).value_or(0);
        f.setChoice(steel_keys::diameter, formatWhole(diameterAfterKindChange(isPlain(f), current)));
    };
    def.model = calcModel<StandardBarResults>(
        [](const CalcForm& f) { return computeStandardBars(standardBarInputs(f)); },
        [](const StandardBarResults& r, const CalcForm& f) { return presentStandardBars(r, standardBarInputs(f)); });
    return def;
}

CalcTabbedDefinition steelCalculatorDefinition() {
    // The manual tab comes first and the standard-bar tab second.
    return {QStringLiteral("Hitung Berat Besi"), {manualSteelDefinition(), standardBarDefinition()}};
}

}  // namespace venkora
