/*
 * Works out the paintable wall area of a room and the top coat and primer it needs, as 20 L pails
 * or as 2.5 L gallons. calculatePaint does the arithmetic from PaintInputs, and presentPaint turns
 * the results into a caption, a big value and two stat rows. paintCalculatorDefinition binds the
 * five form keys to both through calcModel.
 */
#include "features/structural/paint_calculator.h"

namespace venkora {

namespace {
const QString kLength = QStringLiteral("length");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kCoats = QStringLiteral("coats");
const QString kOpenings = QStringLiteral("openings");

// Coverage of one coat: litres = area / 11.
constexpr double kM2PerLitre = 11;
constexpr double kPailLitres = 20;
constexpr double kGallonLitres = 2.5;
}  // namespace

CalcResult<PaintResults> calculatePaint(const PaintInputs& in) {
    if (!(in.height > 0)) return CalcResult<PaintResults>::unchanged();
    // With a width the walls form a closed rectangle with perimeter 2 × (length + width); without
    // one, length is the walls' total run. Example: a 4 × 3 m room 3 m high gives 2 × 7 × 3 = 42
    // m².
    const double wall = in.width > 0 ? (in.length + in.width) * 2 * in.height : in.length * in.height;
    const double painted = wall - in.openings;
    // Openings as large as the wall leave nothing to paint, so the results are zeroed rather than
    // kept.
    if (!(painted > 0)) return CalcResult<PaintResults>::zeroed();
    // The top coat scales with the coat count, while the primer is a single coat. For 40 m² (42
    // less 2 m² of openings) and 2 coats: 80 / 11 ≈ 7.27 L, about 0.36 pail or 2.91 gallons; the
    // primer is about 3.64 L.
    const double topCoat = in.coats * painted / kM2PerLitre;
    const double primer = painted / kM2PerLitre;
    PaintResults r;
    r.area = painted;
    r.topCoatPails = topCoat / kPailLitres;
    r.topCoatGallons = topCoat / kGallonLitres;
    r.primerPails = primer / kPailLitres;
    r.primerGallons = primer / kGallonLitres;
    return CalcResult<PaintResults>::computed(r);
}

CalcResultView presentPaint(const PaintResults& r) {
    CalcResultView v;
    v.card.push_back(calcCaption(QStringLiteral("Total Luas Bidang Cat")));
    v.card.push_back(calcBigValue(formatFixed(r.area, 2) + QStringLiteral(" m²"), QStringLiteral("area")));
    v.card.push_back(calcDivider());
    v.card.push_back(calcHeading(QStringLiteral("Cat Tembok (Top Coat)")));
    // The middle stat has no caption, so the page renders it as plain body text between the two
    // amounts. The id names the three values result.topCoat.0 to .2.
    CalcResultItem top = calcStats({{formatFixed(r.topCoatPails, 1), QStringLiteral("Pail (20L)")},
                                    {QStringLiteral("ATAU"), {}},
                                    {formatFixed(r.topCoatGallons, 1), QStringLiteral("Galon (2.5L)")}});
    top.id = QStringLiteral("topCoat");
    v.card.push_back(top);
    v.card.push_back(calcHeading(QStringLiteral("Cat Dasar (Primer)")));
    CalcResultItem primer = calcStats({{formatFixed(r.primerPails, 1), QStringLiteral("Pail (20L)")},
                                       {QStringLiteral("ATAU"), {}},
                                       {formatFixed(r.primerGallons, 1), QStringLiteral("Galon (2.5L)")}});
    primer.id = QStringLiteral("primer");
    v.card.push_back(primer);
    return v;
}

CalcDefinition paintCalculatorDefinition() {
    CalcDefinition def;
    def.title = QStringLiteral("Hitung Cat Dinding");
    def.inputs = {
        calcInfo(QStringLiteral("Menghitung kebutuhan cat (Top Coat & Primer/Sealer) berdasarkan luas dinding.")),
        calcNumberField(kLength, QStringLiteral("Panjang Ruang/Dinding"), QStringLiteral("m")).inRow(0),
        calcNumberField(kWidth, QStringLiteral("Lebar Ruang (Opsional)"), QStringLiteral("m"))
            .withHelp(QStringLiteral("Kosongkan jika input total panjang"))
            .inRow(0),
        calcNumberField(kHeight, QStringLiteral("Tinggi Dinding"), QStringLiteral("m"), QStringLiteral("3.0")).inRow(1),
        calcNumberField(kCoats, QStringLiteral("Jml Lapis"), {}, QStringLiteral("2")).inRow(1),
        calcNumberField(kOpenings, QStringLiteral("Luas Pintu/Jendela"), QStringLiteral("m²"), QStringLiteral("0.0"))
            .withHelp(QStringLiteral("Area yang tidak dicat")),
    };
    def.model = calcModel<PaintResults>(
        [](const CalcForm& f) {
            // The order must match PaintInputs: length, width, height, coats, openings.
            return calculatePaint({f.number(kLength, 0), f.number(kWidth, 0), f.number(kHeight, 0), f.number(kCoats, 2),
                                   f.number(kOpenings, 0)});
        },
        [](const PaintResults& r, const CalcForm&) { return presentPaint(r); });
    return def;
}

}  // namespace venkora
