#include "KvoGraphic/Vexum/chart/handlers/groups/CChartFormat.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CChartFormat, "chartformat")

bool CChartFormat::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(20))
        return false;
    fields.setBit("fvaried", 16, 0);
    fields.set("icrt", fields.u16(18));
    return true;
}

}  // namespace Vexum
