#include "KvoGraphic/Vexum/chart/handlers/axes/CTick.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

namespace {

// The label rotation in degrees: 0 to 90 count upwards, 91 to 180 stand for 1 to 90 downwards;
// anything else is no rotation.
int rotationDegrees(int16_t rotation) {
    if (rotation < 0 || rotation > 180)
        return 0;
    return rotation > 90 ? 90 - rotation : rotation;
}

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CTick, "tick")

bool CTick::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(30))
        return false;
    fields.setMapped("tktmajor", fields.u8(0));
    fields.setMapped("tktminor", fields.u8(1));
    fields.setMapped("tlt", fields.u8(2));
    fields.setMapped("wbkgmode", fields.u8(3));
    fields.set("rgb", getWorkbook()->getPaletteRGB(fields.u16(26)));
    fields.setBit("fautoco", 24, 0);
    fields.setBit("fautomode", 24, 1);
    fields.setBit("fautorot", 24, 5);
    fields.setMapped("rot", (fields.u16(24) >> 2) & 7);
    fields.set("rot2", rotationDegrees(fields.i16(28)));
    return true;
}

}  // namespace Vexum
