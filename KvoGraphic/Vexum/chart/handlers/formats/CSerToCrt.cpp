/*
 * Reads one 16-bit chart group number into an attribute; a payload under 2 bytes stores nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerToCrt.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"chartgroup", F::kU16, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSerToCrt, "sertocrt", 2, kFields)

}  // namespace Vexum
