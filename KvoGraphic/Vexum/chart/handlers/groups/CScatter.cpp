#include "KvoGraphic/Vexum/chart/handlers/groups/CScatter.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CScatter, "scatter")

bool CScatter::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(6))
        return false;
    fields.set("pcbubblesizeratio", fields.u16(0));
    fields.setMapped("wbubblesize", fields.u16(2));
    fields.setBit("fbubbles", 4, 0);
    fields.setBit("fshownegbubbles", 4, 1);
    fields.setBit("fhasshadow", 4, 2);
    return true;
}

}  // namespace Vexum
