/*
 * Works out the stacking word in code and leaves the shadow, bit 2 of the same flags, to the field
 * table.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CArea.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {{"fhasshadow", RecordFields::kFlag, 0, 2}};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CArea, "area")

bool CArea::parse(const RecordNode::Record& record) {
    // The flags are read before RecordFields::read() checks the size, so the check is needed here
    // too.
    if (record.payload.size() < 2)
        return false;
    // Bit 1 (100% stacked) wins over bit 0 (stacked).
    const uint16_t flags = PayloadReader::getInstance().readU16(record.payload, 0);
    const char* style = "normal";
    // Flags of 3 give "100%stacked", 1 gives "stacked", and 4 gives "normal" with a shadow.
    if (flags & 2u)
        style = "100%stacked";
    else if (flags & 1u)
        style = "stacked";
    getAttributes().set(std::string(style), "style");
    return RecordFields::read(*this, record, 2, kFields);
}

}  // namespace Vexum
