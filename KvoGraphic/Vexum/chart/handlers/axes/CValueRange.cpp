#include "KvoGraphic/Vexum/chart/handlers/axes/CValueRange.h"

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CValueRange, "valuerange")

bool CValueRange::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(42))
        return false;
    fields.set("nummin", fields.real(0));
    fields.set("nummax", fields.real(8));
    fields.set("nummajor", fields.real(16));
    fields.set("numminor", fields.real(24));
    fields.set("numcross", fields.real(32));
    const char* const flags[] = {"fautomin", "fautomax", "fautomajor", "fautominor",
                                 "fautocross", "flogscale", "freverse", "fmaxcross"};
    for (int k = 0; k < 8; ++k)
        fields.setBit(flags[k], 40, k);
    return true;
}

}  // namespace Vexum
