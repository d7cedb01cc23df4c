/*
 * Describes the record by a table of two flags, bits 3 and 4 of the field at offset 0.
 */
#include "KvoGraphic/Vexum/chart/handlers/layout/CShtProps.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"fmanplotarea", F::kFlag, 0, 3},
    {"falwaysautoplotarea", F::kFlag, 0, 4},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CShtProps, "shtprops", 3, kFields)

}  // namespace Vexum
