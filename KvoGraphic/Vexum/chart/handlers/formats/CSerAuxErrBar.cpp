/*
 * Reads the error bar settings of a series into attributes; no field reads byte 3, and the double
 * fills bytes 4 to 11.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerAuxErrBar.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"sertm", F::kMapU8, 0},     {"ebsrc", F::kMapU8, 1}, {"fteetop", F::kByteFlag, 2},
    {"numvalue", F::kDouble, 4}, {"cnum", F::kU16, 12},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSerAuxErrBar, "serauxerrbar", 14, kFields)

}  // namespace Vexum
