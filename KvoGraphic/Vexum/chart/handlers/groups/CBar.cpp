/*
 * Reads the overlap as a signed number, the gap as an unsigned one, and the rest from one shared
 * word.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CBar.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// In the word at offset 4, ftranspose takes bit 0, style bits 1 and 2, and fhasshadow bit 3.
constexpr RecordFields::Field kFields[] = {
    {"pcoverlap", F::kI16, 0},
    {"pcgap", F::kU16, 2},
    {"ftranspose", F::kMapU16, 4, 0, 1},
    {"style", F::kMapU16, 4, 1, 2},
    {"fhasshadow", F::kFlag, 4, 3},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CBar, "bar", 6, kFields)

}  // namespace Vexum
