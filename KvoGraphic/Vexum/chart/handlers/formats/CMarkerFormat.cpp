#include "KvoGraphic/Vexum/chart/handlers/formats/CMarkerFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The marker's own colours are the record's colour words; its border and fill take palette colours.
constexpr RecordFields::Field kFields[] = {
    {"rgbfore", F::kBGR, 0},       {"rgbback", F::kBGR, 4},          {"imk", F::kMapU16, 8},
    {"fauto", F::kFlag, 10, 0},    {"fnotshowint", F::kFlag, 10, 4}, {"fnotshowbrd", F::kFlag, 10, 5},
    {"rgbmkbdr", F::kPalette, 12}, {"rgbmkfill", F::kPalette, 14},   {"misize", F::kTwips, 16},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CMarkerFormat, "markerformat", 20, kFields)

}  // namespace Vexum
