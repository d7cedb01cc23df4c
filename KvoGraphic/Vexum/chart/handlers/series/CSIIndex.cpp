/*
 * Describes the record by a single table entry, the unsigned 32-bit number at offset 0.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CSIIndex.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {{"numindex", RecordFields::kU32, 0}};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSIIndex, "siindex", 4, kFields)

}  // namespace Vexum
