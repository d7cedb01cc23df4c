#include "KvoGraphic/Vexum/chart/handlers/formats/CLineFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The RGB field (bytes 0 to 3) is not read: the colour is the palette's of the index.
constexpr RecordFields::Field kFields[] = {
    {"rgb", F::kPalette, 10},  {"lns", F::kMapU16, 4},        {"we", F::kMapI16, 6},
    {"fauto", F::kFlag, 8, 0}, {"fdrawtick", F::kFlag, 8, 2},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CLineFormat, "lineformat", 12, kFields)

}  // namespace Vexum
