/*
 * Reads the axis labels and shadow from bits 0 and 1 of one flags word; a payload under 2 bytes
 * stores nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CRadar.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"frdraxlab", F::kFlag, 0, 0},
    {"fhasshadow", F::kFlag, 0, 1},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CRadar, "radar", 2, kFields)

}  // namespace Vexum
