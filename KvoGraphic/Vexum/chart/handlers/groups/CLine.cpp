/*
 * Reads the stacking style from bits 0 and 1 of one word and the shadow from bit 2.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CLine.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"style", F::kMapU16, 0, 0, 2},
    {"fhasshadow", F::kFlag, 0, 2},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CLine, "line", 2, kFields)

}  // namespace Vexum
