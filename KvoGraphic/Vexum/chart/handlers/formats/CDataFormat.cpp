/*
 * Reads three 16-bit numbers into attributes; the 8-byte minimum also counts bytes 6 and 7, which
 * no field reads.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CDataFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"xi", F::kU16, 0},
    {"yi", F::kU16, 2},
    {"iss", F::kU16, 4},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CDataFormat, "dataformat", 8, kFields)

}  // namespace Vexum
