/*
 * Reads one 16-bit series number into an attribute; a payload shorter than 2 bytes stores nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerParent.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"series", F::kU16, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSerParent, "serparent", 2, kFields)

}  // namespace Vexum
