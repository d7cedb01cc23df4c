/*
 * Reads the number of axis groups as a mapped 16-bit value; a payload under 2 bytes stores
 * nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/layout/CAxesUsed.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"caxes", F::kMapU16, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CAxesUsed, "axesused", 2, kFields)

}  // namespace Vexum
