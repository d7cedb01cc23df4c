#include "KvoGraphic/Vexum/chart/handlers/groups/CArea.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CArea, "area")

bool CArea::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    const char* style = "normal";
    if (fields.bit(0, 1))
        style = "100%stacked";
    else if (fields.bit(0, 0))
        style = "stacked";
    fields.set("style", std::string(style));
    fields.setBit("fhasshadow", 0, 2);
    return true;
}

}  // namespace Vexum
