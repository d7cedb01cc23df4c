#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotGrowth.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The 16.16 fixed-point scales as stored: 65536 stands for 1.0.
constexpr RecordFields::Field kFields[] = {
    {"dxplotgrowth", F::kU32, 0},
    {"dyplotgrowth", F::kU32, 4},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CPlotGrowth, "plotgrowth", 8, kFields)

}  // namespace Vexum
