#include "KvoGraphic/Vexum/chart/handlers/groups/CSurface.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSurface, "surface")

bool CSurface::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.setBit("ffillsurface", 0, 0);
    fields.setBit("f3dphongshade", 0, 1);
    return true;
}

}  // namespace Vexum
