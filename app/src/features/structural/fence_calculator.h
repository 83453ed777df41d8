#pragma once

// Fence: panels, posts, post footings and (for welded-mesh fences) clip sets
// along a planned fence line.

#include "features/structural/calc_common.h"
#include "features/structural/calc_definition.h"

#include <QStringView>

#include <array>

namespace venkora {

// The fence types, in selector order.
inline constexpr std::array<QStringView, 3> kFenceTypes = {
    QStringView(u"Pagar BRC"), QStringView(u"Pagar Panel Beton (Precast)"), QStringView(u"Kawat Harmonika")};

inline constexpr double kFenceConcretePanelSpanM = 2.0;
inline constexpr double kFenceDefaultSpanM = 2.4;
inline constexpr double kFenceClipSetsPerPost = 3.0;

struct FenceInputs {
    QString type = kFenceTypes[0].toString();
    double lengthM = 0;
};
struct FenceResults {
    double panels = 0;
    double posts = 0;
    double footings = 0;
};

// Span between posts for a fence type.
double fenceSpan(const QString& type);
// Keeps the shown results unless the length is above 0.
CalcResult<FenceResults> computeFence(const FenceInputs& in);
// `lengthText` is the length field's text as typed (shown for wire mesh).
CalcResultView presentFence(const FenceResults& r, const QString& type, const QString& lengthText);

namespace fence_keys {
inline const QString type = QStringLiteral("type");
inline const QString length = QStringLiteral("length");
}  // namespace fence_keys

// "Hitung Pagar".
CalcDefinition fenceCalculatorDefinition();

}  // namespace venkora
