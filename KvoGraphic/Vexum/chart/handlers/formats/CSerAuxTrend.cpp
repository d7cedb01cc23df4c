/*
 * Reads the trend line settings from fields packed without gaps: the doubles start at 2, 12 and
 * 20, and the last one ends at the 28-byte minimum.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerAuxTrend.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"regt", F::kMapU8, 0},          {"orduser", F::kU8, 1},          {"numintercept", F::kDouble, 2},
    {"fequation", F::kByteFlag, 10}, {"frsquared", F::kByteFlag, 11}, {"numforecast", F::kDouble, 12},
    {"numbackcast", F::kDouble, 20},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSerAuxTrend, "serauxtrend", 28, kFields)

}  // namespace Vexum
