/*
 * Describes the record as three u16 fields at offsets 0, 2 and 4: the first is mapped, the others
 * stay numbers.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/CObjectLink.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"wlinkobj", F::kMapU16, 0},
    {"wlinkvar1", F::kU16, 2},
    {"wlinkvar2", F::kU16, 4},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CObjectLink, "objectlink", 6, kFields)

}  // namespace Vexum
