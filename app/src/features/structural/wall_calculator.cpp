/*
 * Estimates the bricks or blocks and their mortar or thin-bed glue for a wall's net area, and
 * builds the form that feeds that estimate. The material selector lists the names in wallMaterials
 * order. calculateWall looks up the chosen name there to get pieces per m², and asks wallMortarFor
 * for the per-m² cement, sand or thin-bed figures, scaling each by the area. presentWall shows
 * thin-bed glue for Hebel materials and cement with sand for the rest.
 */
#include "features/structural/wall_calculator.h"

namespace venkora {

namespace {
const QString kMaterial = QStringLiteral("material");
const QString kLength = QStringLiteral("length");
const QString kHeight = QStringLiteral("height");
const QString kOpenings = QStringLiteral("openings");
}  // namespace

const std::vector<WallMaterial>& wallMaterials() {
    static const std::vector<WallMaterial> materials = {
        {QStringLiteral("Bata Merah (5x11x22)"), 70},
        {QStringLiteral("Batako (40x20)"), 12.5},
        {QStringLiteral("Hebel / Bata Ringan (7.5cm)"), 8.33},
        {QStringLiteral("Hebel / Bata Ringan (10cm)"), 8.33},
    };
    return materials;
}

// Matching is by substring and checked in order; a name that matches none leaves all three figures
// at 0.
WallMortar wallMortarFor(const QString& material) {
    WallMortar m;
    if (material.contains(QLatin1String("Bata Merah"))) {
        m.cementKg = 9.68;
        m.sandM3 = 0.045;
    } else if (material.contains(QLatin1String("Batako"))) {
        m.cementKg = 4.32;
        m.sandM3 = 0.025;
    } else if (material.contains(QLatin1String("Hebel"))) {
        // The two Hebel entries differ only by "10cm" in the name: 5 kg of thin-bed per m² for it,
        // 4 kg for the 7.5cm one.
        m.thinBedKg = material.contains(QLatin1String("10cm")) ? 5.0 : 4.0;
    }
    return m;
}

CalcResult<WallResults> calculateWall(const WallInputs& in) {
    // Openings are subtracted as an area: a 4 m by 3 m wall with 2 m² of doors gives 10 m².
    const double area = in.length * in.height - in.openings;
    // The negated comparison also catches NaN, so a zero, negative or unreadable area zeroes every
    // result.
    if (!(area > 0)) return CalcResult<WallResults>::zeroed();
    double perM2 = 0;
    // A name not in the list leaves perM2 at 0, so the brick count comes out 0; the last matching
    // entry wins.
    for (const WallMaterial& m : wallMaterials())
        if (m.name == in.material) perM2 = m.piecesPerM2;
    const WallMortar mortar = wallMortarFor(in.material);
    WallResults r;
    // For 10 m² of Bata Merah this gives 700 pieces, 96.8 kg of cement and 0.45 m³ of sand.
    r.bricks = perM2 * area;
    r.cement = mortar.cementKg * area;
    r.sand = mortar.sandM3 * area;
    // For 10 m² of Hebel (10cm) this gives 50 kg of thin-bed; for brick or block materials it
    // stays 0.
    r.thinBed = area * mortar.thinBedKg;
    return CalcResult<WallResults>::computed(r);
}

CalcResultView presentWall(const WallResults& r, const QString& material) {
    CalcResultView v;
    v.card.push_back(calcHeading(QStringLiteral("Estimasi Kebutuhan Material:")));
    v.card.push_back(calcRow(QStringLiteral("Bata / Blok"), formatRoundedUp(r.bricks) + QStringLiteral(" Pcs"),
                             QStringLiteral("bricks"), QStringLiteral("brick")));
    // The same substring test as wallMortarFor chooses the rows, so a Hebel material's zero cement
    // and sand are never shown.
    if (material.contains(QLatin1String("Hebel"))) {
        // The sack count is the weight divided by the 40 kg sack, e.g. 96.8 kg is 2.42 sacks
        // before rounding up.
        v.card.push_back(calcRow(QStringLiteral("Perekat (Thinbed)"),
                                 formatRoundedUp(r.thinBed) + QStringLiteral(" kg (") +
                                     formatRoundedUp(r.thinBed / 40) + QStringLiteral(" sak @40kg)"),
                                 QStringLiteral("thinBed"), QStringLiteral("cement")));
    } else {
        v.card.push_back(calcRow(QStringLiteral("Semen (PC)"),
                                 formatRoundedUp(r.cement) + QStringLiteral(" kg (") + formatRoundedUp(r.cement / 40) +
                                     QStringLiteral(" sak @40kg)"),
                                 QStringLiteral("cement"), QStringLiteral("cement")));
        v.card.push_back(calcRow(QStringLiteral("Pasir Pasang"), formatFixed(r.sand, 2) + QStringLiteral(" m³"),
                                 QStringLiteral("sand"), QStringLiteral("sand")));
    }
    // This runs before the note is appended, so only the rows are marked stacked and the heading
    // and note are left as they were.
    for (CalcResultItem& item : v.card) item.stacked = item.kind == CalcItemKind::Row;
    v.card.push_back(
        calcNote(QStringLiteral("*Estimasi belum termasuk waste (pecah/terbuang). Disarankan tambah 5-10%.")));
    return v;
}

CalcDefinition wallCalculatorDefinition() {
    std::vector<CalcOption> options;
    for (const WallMaterial& m : wallMaterials()) options.push_back({m.name, {}});

    CalcDefinition def;
    def.title = QStringLiteral("Hitung Material Dinding");
    def.inputs = {
        calcSelector(kMaterial, QStringLiteral("Jenis Material"), options, QStringLiteral("Bata Merah (5x11x22)")),
        calcNumberField(kLength, QStringLiteral("Panjang (m)"), QStringLiteral("m")).inRow(0),
        calcNumberField(kHeight, QStringLiteral("Tinggi (m)"), QStringLiteral("m")).inRow(0),
        calcNumberField(kOpenings, QStringLiteral("Luas Pintu/Jendela (m²)"), QStringLiteral("m²"), QStringLiteral("0"))
            .withHelp(QStringLiteral("Pengurang luas dinding (opsional)")),
    };
    def.model = calcModel<WallResults>(
        [](const CalcForm& f) {
            // Empty or unreadable numbers fall back to 0, which gives a zero area and therefore
            // zeroed results.
            return calculateWall(
                {f.choice(kMaterial), f.number(kLength, 0), f.number(kHeight, 0), f.number(kOpenings, 0)});
        },
        [](const WallResults& r, const CalcForm& f) { return presentWall(r, f.choice(kMaterial)); });
    return def;
}

}  // namespace venkora
