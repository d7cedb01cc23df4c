#include "KvoGraphic/Vexum/chart/handlers/groups/CDropBar.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CDropBar, "dropbar")

bool CDropBar::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.set("pcgap", int(fields.u16(0)));
    return true;
}

}  // namespace Vexum
