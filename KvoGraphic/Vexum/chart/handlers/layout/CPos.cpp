#include "KvoGraphic/Vexum/chart/handlers/layout/CPos.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

namespace {

// The first four bytes (the modes of the corners) are not read.
constexpr size_t kMinPayload = 20;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CPos, "pos")

bool CPos::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    getAttributes().set(static_cast<int>(in.readU32(payload, 4)), "x1");
    getAttributes().set(static_cast<int>(in.readU32(payload, 8)), "y1");
    getAttributes().set(static_cast<int>(in.readU32(payload, 12)), "x2");
    getAttributes().set(static_cast<int>(in.readU32(payload, 16)), "y2");
    return true;
}

}  // namespace Vexum
