/*
 * Computes a sloped roof's area and covering count and turns them into result cards. computeRoof
 * widens the plan by the overhang on each side, divides that area by the cosine of the slope, and
 * multiplies it by the covering's pieces per m² from kRoofCoverings. roofCalculatorDefinition
 * builds the form and a RoofModel. The model's calculate stores results that its view then
 * presents, and it passes the shown unit back into computeRoof so that an upright angle keeps that
 * unit.
 */
#include "features/structural/roof_calculator.h"

#include <cmath>

namespace venkora {

// Only an exact name matches; an unknown or empty name gives 0, so its quantity comes out 0.
double roofPiecesPerM2(const QString& covering) {
    for (const auto& c : kRoofCoverings)
        if (c.name == covering) return c.piecesPerM2;
    return 0;
}

CalcResult<RoofResults> computeRoof(const RoofInputs& in, const QString& shownUnit) {
    const double c = std::cos(in.angleDeg * kDegreesToRadians);
    // The negated comparison also rejects a NaN cosine. Example: at 90° the cosine is about 6e-17,
    // below 0.001, so the area and the quantity are zeroed.
    if (!(c > kRoofMinCosine)) return CalcResult<RoofResults>::zeroed({0, 0, shownUnit});

    RoofResults r;
    // Example: a 10 × 8 m plan with a 1 m overhang at 30° gives 12 × 10 / 0.866 ≈ 138.56 m².
    r.slopedAreaM2 = (in.lengthM + 2 * in.overhangM) * (in.widthM + 2 * in.overhangM) / c;
    r.unit = kRoofUnitPieces;
    // The unit is chosen by substring: "Genteng Metal Pasir" and "Asbes Gelombang" count in sheets
    // and the other tiles in pieces. Spandek then overrides both, and its quantity is the area
    // itself.
    if (in.covering.contains(QLatin1String("Metal")) || in.covering.contains(QLatin1String("Asbes")))
        r.unit = kRoofUnitSheets;
    if (in.covering.contains(QLatin1String("Spandek"))) {
        r.quantity = r.slopedAreaM2;
        r.unit = kRoofUnitArea;
    } else {
        r.quantity = r.slopedAreaM2 * roofPiecesPerM2(in.covering);
    }
    return CalcResult<RoofResults>::computed(r);
}

CalcResultView presentRoof(const RoofResults& r, const QString& covering) {
    CalcResultView view;
    view.card = {
        calcCaption(QStringLiteral("Luas Atap Miring:")),
        calcBigValue(formatFixed(r.slopedAreaM2, 2) + QStringLiteral(" m²"), QStringLiteral("area")),
        calcDivider(),
        calcHeading(QStringLiteral("Estimasi Penutup Atap:")),
        calcBigValue(formatRoundedUp(r.quantity) + QLatin1Char(' ') + r.unit, QStringLiteral("quantity"), true),
    };
    if (covering.contains(QLatin1String("Genteng")))
        view.card.push_back(calcNote(QStringLiteral("(Belum termasuk Nok/Wuwungan)"), true));
    return view;
}

namespace {

RoofInputs roofInputs(const CalcForm& f) {
    using namespace roof_keys;
    return {f.choice(covering), f.number(length, 0), f.number(width, 0), f.number(overhang, 0),
            f.number(angle, kRoofDefaultAngleDeg)};
}

// The roof keeps the unit it showed when an upright angle zeroes the area,
// so its compute step sees the shown results.
class RoofModel final : public CalcModel {
public:
    void calculate(const CalcForm& form) override {
        applyCalcResult(computeRoof(roofInputs(form), results_.unit), results_);
    }
    CalcResultView view(const CalcForm& form) const override {
        return presentRoof(results_, form.choice(roof_keys::covering));
    }

private:
    RoofResults results_;
};

}  // namespace

CalcDefinition roofCalculatorDefinition() {
    using namespace roof_keys;
    std::vector<CalcOption> coverings;
    for (const auto& c : kRoofCoverings) coverings.push_back({c.name.toString(), {}});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Atap");
    def.inputs = {
        calcSelector(covering, QStringLiteral("Jenis Penutup Atap"), coverings, kRoofCoverings[0].name.toString()),
        calcNumberField(length, QStringLiteral("Panjang Denah"), QStringLiteral("m")).inRow(0),
        calcNumberField(width, QStringLiteral("Lebar Denah"), QStringLiteral("m")).inRow(0),
        calcNumberField(overhang, QStringLiteral("Overstek / Tritisan"), QStringLiteral("m"), QStringLiteral("0.0"))
            .withHelp(QStringLiteral("Lebar atap berlebih di sekeliling bangunan (misal 1m)")),
        calcNumberField(angle, QStringLiteral("Sudut Kemiringan"), QStringLiteral("°"), QStringLiteral("30")),
    };
    def.model = [] { return std::make_unique<RoofModel>(); };
    return def;
}

}  // namespace venkora
