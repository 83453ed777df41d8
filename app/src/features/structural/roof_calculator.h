#pragma once

// Sloped roof: the roof area over a building plan with its overhang at a
// slope angle, and the number of roof coverings.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QStringView>

#include <array>

namespace venkora {

struct RoofCovering {
    QStringView name;
    double piecesPerM2;  // per m² of sloped roof
};

// The covering options, in selector order.
inline constexpr std::array<RoofCovering, 5> kRoofCoverings = {{
    {u"Genteng Metal Pasir (2x4)", 1.62},
    {u"Genteng Keramik", 14.5},
    {u"Genteng Beton Flat", 11.0},
    {u"Spandek/Zincalume", 1.0},
    {u"Asbes Gelombang", 0.6},
}};

inline constexpr double kRoofDefaultAngleDeg = 30.0;
inline constexpr double kDegreesToRadians = 0.017453292519943295;
// At a cosine not above this the roof stands (nearly) upright: no area.
inline constexpr double kRoofMinCosine = 0.001;

inline const QString kRoofUnitSheets = QStringLiteral("lembar");
inline const QString kRoofUnitPieces = QStringLiteral("pcs");
inline const QString kRoofUnitArea = QStringLiteral("m² (Total Luas)");

struct RoofInputs {
    QString covering = kRoofCoverings[0].name.toString();
    double lengthM = 0;
    double widthM = 0;
    double overhangM = 0;
    double angleDeg = kRoofDefaultAngleDeg;
};
struct RoofResults {
    double slopedAreaM2 = 0;
    double quantity = 0;
    QString unit = kRoofUnitSheets;
};

// The pieces per m² of a covering name (0 for an unknown name).
double roofPiecesPerM2(const QString& covering);
// A near-upright angle zeroes the area and the quantity and keeps
// `shownUnit`.
CalcResult<RoofResults> computeRoof(const RoofInputs& in, const QString& shownUnit);
CalcResultView presentRoof(const RoofResults& r, const QString& covering);

namespace roof_keys {
inline const QString covering = QStringLiteral("covering");
inline const QString length = QStringLiteral("length");
inline const QString width = QStringLiteral("width");
inline const QString overhang = QStringLiteral("overhang");
inline const QString angle = QStringLiteral("angle");
}  // namespace roof_keys

// "Hitung Atap".
CalcDefinition roofCalculatorDefinition();

}  // namespace venkora
