#include "KvoGraphic/Vexum/chart/handlers/formats/CAreaFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The RGB fields (bytes 0 to 7) are not read: the colours are the palette's of the indexes.
constexpr RecordFields::Field kFields[] = {
    {"rgbfore", F::kPalette, 12}, {"rgbback", F::kPalette, 14},    {"fls", F::kU16, 8},
    {"fauto", F::kFlag, 10, 0},   {"finvertneg", F::kFlag, 10, 1},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CAreaFormat, "areaformat", 16, kFields)

}  // namespace Vexum
