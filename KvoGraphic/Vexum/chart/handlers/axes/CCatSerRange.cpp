#include "KvoGraphic/Vexum/chart/handlers/axes/CCatSerRange.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CCatSerRange, "catserrange")

bool CCatSerRange::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(8))
        return false;
    fields.set("catcross", fields.u16(0));
    fields.set("catlabel", fields.u16(2));
    fields.set("catmark", fields.u16(4));
    fields.setBit("fbetween", 6, 0);
    fields.setBit("fmaxcross", 6, 1);
    fields.setBit("freverse", 6, 2);
    return true;
}

}  // namespace Vexum
