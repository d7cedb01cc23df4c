#include "KvoGraphic/Vexum/chart/handlers/text/CLegend.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The spacing byte at 17 is not read; positions have no upper limit.
constexpr RecordFields::Field kFields[] = {
    {"x", F::kPercent, 0},
    {"y", F::kPercent, 4},
    {"dx", F::kPercent, 8},
    {"dy", F::kPercent, 12},
    {"wtype", F::kMapU8, 16},
    {"fautoposition", F::kFlag, 18, 0},
    {"fautoseries", F::kFlag, 18, 1},
    {"fautoposx", F::kFlag, 18, 2},
    {"fautoposy", F::kFlag, 18, 3},
    {"fvert", F::kFlag, 18, 4},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CLegend, "legend", 20, kFields)

}  // namespace Vexum
