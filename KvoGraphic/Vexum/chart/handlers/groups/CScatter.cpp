/*
 * Reads the bubble size ratio as a number, the meaning of the size as a mapped value, and three
 * flags from bits 0 to 2 at offset 4.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CScatter.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"pcbubblesizeratio", F::kU16, 0},
    {"wbubblesize", F::kMapU16, 2},
    {"fbubbles", F::kFlag, 4, 0},
    {"fshownegbubbles", F::kFlag, 4, 1},
    {"fhasshadow", F::kFlag, 4, 2},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CScatter, "scatter", 6, kFields)

}  // namespace Vexum
