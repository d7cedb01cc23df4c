/*
 * Reads the axis label flag as a kByteBit, where CRadar uses kFlag; the record still needs 2
 * bytes.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CRadarArea.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"frdraxlab", F::kByteBit, 0, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CRadarArea, "radararea", 2, kFields)

}  // namespace Vexum
