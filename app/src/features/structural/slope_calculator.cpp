/*
 * Turns a rise and a run into a slope percent, an angle and a class text, and presents them as two
 * stats above the class heading. computeSlope runs only when both inputs are positive, and the
 * definition reads empty fields as 0.
 */
#include "features/structural/slope_calculator.h"

#include <cmath>

namespace venkora {

QString slopeClass(double p) {
    QString text;
    if (p > 100)
        text = QStringLiteral("Sangat Curam (>45°)");
    else if (p > 50)
        text = QStringLiteral("Curam");
    else if (p > 25)
        text = QStringLiteral("Agak Curam");
    else if (p > 10)
        text = QStringLiteral("Menanjak");
    else
        text = QStringLiteral("Landai");

    // The usage suffix is chosen apart from the class. At 8 % the text is "Landai (Aman utk Kursi
    // Roda)", at 12 % it is "Menanjak (Ramp Mobil Ok)", and above 12.5 % there is no suffix.
    if (p <= kSlopeWheelchairMaxPercent)
        text += QStringLiteral(" (Aman utk Kursi Roda)");
    else if (p <= kSlopeCarRampMaxPercent)
        text += QStringLiteral(" (Ramp Mobil Ok)");
    return text;
}

CalcResult<SlopeResults> computeSlope(const SlopeInputs& in) {
    if (!(in.riseM > 0) || !(in.runM > 0)) return CalcResult<SlopeResults>::unchanged();
    const double p = in.riseM / in.runM * 100;
    // Example: a rise of 1 m over a run of 4 m gives 25 %, the class "Menanjak" and atan(0.25) ≈
    // 14.0°.
    const double degrees = std::atan(in.riseM / in.runM) * kRadiansToDegrees;
    return CalcResult<SlopeResults>::computed({p, degrees, slopeClass(p)});
}

CalcResultView presentSlope(const SlopeResults& r) {
    CalcResultView view;
    view.card = {
        calcStats({{formatFixed(r.percent, 1) + QStringLiteral("%"), QStringLiteral("Kemiringan (%)")},
                   {formatFixed(r.degrees, 1) + QStringLiteral("°"), QStringLiteral("Sudut (°)")}}),
        calcDivider(),
        calcHeading(r.slopeClass),
    };
    // The stats row carries the "slope" id and shows its captions above the values.
    view.card[0].id = QStringLiteral("slope");
    view.card[0].captionAbove = true;
    view.card[2].id = QStringLiteral("class");
    return view;
}

CalcDefinition slopeCalculatorDefinition() {
    using namespace slope_keys;
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Kemiringan (Slope)");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung persentase kemiringan dan sudut berdasarkan tinggi dan panjang mendatar.")),
        calcNumberField(rise, QStringLiteral("Beda Tinggi (V)"), QStringLiteral("m")).inRow(0),
        calcNumberField(run, QStringLiteral("Jarak Datar (H)"), QStringLiteral("m")).inRow(0),
    };
    def.model = calcModel<SlopeResults>(
        [](const CalcForm& f) {
            return computeSlope({f.number(rise, 0), f.number(run, 0)});
        },
        [](const SlopeResults& r, const CalcForm&) { return presentSlope(r); });
    return def;
}

}  // namespace venkora
