/*
 * Reads the tick fields by table, then adds the label rotation in degrees, which needs a
 * calculation the table does not hold.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CTick.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

// The label rotation in degrees: 0 to 90 count upwards, 91 to 180 stand for 1 to 90 downwards;
// anything else is no rotation.
int rotationDegrees(int16_t rotation) {
    if (rotation < 0 || rotation > 180)
        return 0;
    // 45 stays 45, while 91 gives -1 and 180 gives -90.
    return rotation > 90 ? 90 - rotation : rotation;
}

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"tktmajor", F::kMapU8, 0},
    {"tktminor", F::kMapU8, 1},
    {"tlt", F::kMapU8, 2},
    {"wbkgmode", F::kMapU8, 3},
    {"rgb", F::kPalette, 26},
    {"fautoco", F::kFlag, 24, 0},
    {"fautomode", F::kFlag, 24, 1},
    {"fautorot", F::kFlag, 24, 5},
    {"rot", F::kMapU16, 24, 2, 3},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CTick, "tick")

bool CTick::parse(const RecordNode::Record& record) {
    // The rotation lies in bytes 28 and 29, the last of these 30, so it is read only after the
    // table read succeeds.
    if (!RecordFields::read(*this, record, 30, kFields))
        return false;
    // As a signed number 0xFFFF is -1, which gives 0 degrees.
    getAttributes().set(rotationDegrees(int16_t(PayloadReader::getInstance().readU16(record.payload, 28))), "rot2");
    return true;
}

}  // namespace Vexum
