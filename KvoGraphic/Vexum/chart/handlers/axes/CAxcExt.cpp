#include "KvoGraphic/Vexum/chart/handlers/axes/CAxcExt.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxcExt, "axcext")

bool CAxcExt::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(18))
        return false;
    const char* const numbers[] = {"catmin", "catmax", "catmajor", "dumajor",
                                   "catminor", "duminor", "dubase", "catcrossdate"};
    for (int16_t i = 0; i < 8; ++i)
        fields.set(numbers[i], fields.u16(int16_t(2 * i)));
    const char* const flags[] = {"fautomin", "fautomax", "fautomajor", "fautominor",
                                 "fdateaxis", "fautobase", "fautocross", "fautodate"};
    for (int k = 0; k < 8; ++k)
        fields.setBit(flags[k], 16, k);
    return true;
}

}  // namespace Vexum
