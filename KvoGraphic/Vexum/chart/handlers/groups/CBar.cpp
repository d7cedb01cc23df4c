#include "KvoGraphic/Vexum/chart/handlers/groups/CBar.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CBar, "bar")

bool CBar::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(6))
        return false;
    fields.set("pcoverlap", fields.i16(0));
    fields.set("pcgap", fields.u16(2));
    fields.setMapped("ftranspose", fields.u16(4) & 1);
    fields.setMapped("style", (fields.u16(4) >> 1) & 3);
    fields.setBit("fhasshadow", 4, 3);
    return true;
}

}  // namespace Vexum
