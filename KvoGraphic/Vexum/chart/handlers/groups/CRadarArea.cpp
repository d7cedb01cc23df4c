#include "KvoGraphic/Vexum/chart/handlers/groups/CRadarArea.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CRadarArea, "radararea")

bool CRadarArea::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.set("frdraxlab", (fields.u8(0) & 1) != 0);
    return true;
}

}  // namespace Vexum
