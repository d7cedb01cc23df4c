#include "KvoGraphic/Vexum/chart/handlers/groups/CRadar.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CRadar, "radar")

bool CRadar::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.setBit("frdraxlab", 0, 0);
    fields.setBit("fhasshadow", 0, 1);
    return true;
}

}  // namespace Vexum
