/*
 * Maps the valuerange payload to named attributes by a table of offsets.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CValueRange.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// Five doubles of eight bytes fill bytes 0 to 39. The eight flags after them share offset 40, one
// bit each, so a moved double would shift everything behind it.
constexpr RecordFields::Field kFields[] = {
    {"nummin", F::kDouble, 0},
    {"nummax", F::kDouble, 8},
    {"nummajor", F::kDouble, 16},
    {"numminor", F::kDouble, 24},
    {"numcross", F::kDouble, 32},
    {"fautomin", F::kFlag, 40, 0},
    {"fautomax", F::kFlag, 40, 1},
    {"fautomajor", F::kFlag, 40, 2},
    {"fautominor", F::kFlag, 40, 3},
    {"fautocross", F::kFlag, 40, 4},
    {"flogscale", F::kFlag, 40, 5},
    {"freverse", F::kFlag, 40, 6},
    {"fmaxcross", F::kFlag, 40, 7},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CValueRange, "valuerange", 42, kFields)

}  // namespace Vexum
