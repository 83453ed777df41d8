/*
 * Estimates floor tiles, tile boxes and setting materials for a rectangular room. floorTileSizes
 * is the single list that feeds both the selector options, labelled by floorTileLabel, and the
 * lookup in calculateFloor. calculateFloor matches the chosen key, applies the waste percentage,
 * and derives boxes and support materials from the area. presentFloor then shows the counts and
 * the materials.
 */
#include "features/structural/floor_calculator.h"

namespace venkora {

namespace {
const QString kSize = QStringLiteral("size");
const QString kLength = QStringLiteral("length");
const QString kWidth = QStringLiteral("width");
const QString kWaste = QStringLiteral("waste");
}  // namespace

const std::vector<FloorTileSize>& floorTileSizes() {
    static const std::vector<FloorTileSize> sizes = {
        {QStringLiteral("20 x 20"), 0.2, 0.2, 25}, {QStringLiteral("25 x 25"), 0.25, 0.25, 16},
        {QStringLiteral("30 x 30"), 0.3, 0.3, 11}, {QStringLiteral("40 x 40"), 0.4, 0.4, 6},
        {QStringLiteral("50 x 50"), 0.5, 0.5, 4},  {QStringLiteral("60 x 60"), 0.6, 0.6, 4},
    };
    return sizes;
}

QString floorTileLabel(const FloorTileSize& size) {
    return size.key + QStringLiteral(" cm (Isi: ") + QString::number(size.piecesPerBox) + QStringLiteral(" pcs/dus)");
}

CalcResult<FloorResults> calculateFloor(const FloorInputs& in) {
    if (!(in.length > 0) || !(in.width > 0)) return CalcResult<FloorResults>::zeroed();
    // Falls back to the first size (20 x 20) when no key matches. Because the loop keeps
    // overwriting, the last matching entry wins.
    const FloorTileSize* size = &floorTileSizes().front();
    for (const FloorTileSize& s : floorTileSizes())
        if (s.key == in.size) size = &s;
    const double area = in.length * in.width;
    // Tiles = area / tile area × (1 + waste / 100). Example: a 4 × 3 m room with 40 x 40 tiles and
    // 5 % waste gives 12 / 0.16 = 75, then × 1.05 = 78.75 before rounding. Boxes divide the
    // rounded tile count by 6 pieces.
    const double raw = area / (size->length * size->width) * (in.waste / 100 + 1);
    FloorResults r;
    r.tiles = roundUpCalc(raw);
    r.boxes = roundUpCalc(r.tiles / size->piecesPerBox);
    // Support materials depend on area only. 12 m² gives 120 kg of cement, 0.54 m³ of sand and 4.8
    // kg of grout; grout uses 0.25 kg/m² instead of 0.4 only for 60 x 60.
    r.cement = 10 * area;
    r.sand = 0.045 * area;
    r.grout = area * (size->key == QLatin1String("60 x 60") ? 0.25 : 0.4);
    return CalcResult<FloorResults>::computed(r);
}

CalcResultView presentFloor(const FloorResults& r) {
    CalcResultView v;
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Kebutuhan:")));
    CalcResultItem stats =
        calcStats({{formatWhole(r.boxes), QStringLiteral("Dus")}, {formatWhole(r.tiles), QStringLiteral("Keping")}});
    stats.id = QStringLiteral("count");
    v.card.push_back(stats);
    v.card.push_back(calcHeading(QStringLiteral("Material Pendukung (Estimasi):")));
    v.card.push_back(calcRow(QStringLiteral("Semen (PC)"), formatRoundedUp(r.cement) + QStringLiteral(" kg"),
                             QStringLiteral("cement")));
    v.card.push_back(calcRow(QStringLiteral("Pasir Pasang"), formatFixed(r.sand, 2) + QStringLiteral(" m³"),
                             QStringLiteral("sand")));
    v.card.push_back(
        calcRow(QStringLiteral("Semen Nat"), formatFixed(r.grout, 1) + QStringLiteral(" kg"), QStringLiteral("grout")));
    return v;
}

CalcDefinition floorCalculatorDefinition() {
    std::vector<CalcOption> options;
    for (const FloorTileSize& s : floorTileSizes()) options.push_back({s.key, floorTileLabel(s)});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Keramik Lantai");
    def.inputs = {
        calcSelector(kSize, QStringLiteral("Ukuran Keramik"), options, QStringLiteral("40 x 40")),
        calcNumberField(kLength, QStringLiteral("Panjang Ruang"), QStringLiteral("m")).inRow(0),
        calcNumberField(kWidth, QStringLiteral("Lebar Ruang"), QStringLiteral("m")).inRow(0),
        calcNumberField(kWaste, QStringLiteral("Waste / Cadangan"), QStringLiteral("%"), QStringLiteral("5"))
            .withHelp(QStringLiteral("Standar 3-5% untuk potongan/pecah")),
    };
    def.model = calcModel<FloorResults>(
        [](const CalcForm& f) {
            // A blank waste field defaults to 5 %, the same value as the field's default text.
            return calculateFloor({f.choice(kSize), f.number(kLength, 0), f.number(kWidth, 0), f.number(kWaste, 5)});
        },
        [](const FloorResults& r, const CalcForm&) { return presentFloor(r); });
    return def;
}

}  // namespace venkora
