#include "KvoGraphic/Vexum/chart/handlers/groups/CChartLine.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CChartLine, "chartline")

bool CChartLine::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.setMapped("id", fields.u16(0));
    return true;
}

}  // namespace Vexum
