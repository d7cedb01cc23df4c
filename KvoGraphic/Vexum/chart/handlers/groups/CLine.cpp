#include "KvoGraphic/Vexum/chart/handlers/groups/CLine.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CLine, "line")

bool CLine::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.setMapped("style", fields.u16(0) & 3);
    fields.setBit("fhasshadow", 0, 2);
    return true;
}

}  // namespace Vexum
