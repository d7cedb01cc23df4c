/*
 * Describes the record as a one-row table whose mapped u16 at offset 0 becomes the "id" attribute.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/CDefaultText.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"id", F::kMapU16, 0},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CDefaultText, "defaulttext", 2, kFields)

}  // namespace Vexum
