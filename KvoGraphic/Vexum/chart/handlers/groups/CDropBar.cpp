/*
 * Reads the gap of the bars as one 16-bit number; a payload under 2 bytes stores nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CDropBar.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"pcgap", F::kIntU16, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CDropBar, "dropbar", 2, kFields)

}  // namespace Vexum
