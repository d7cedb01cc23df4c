#include "KvoGraphic/Vexum/chart/handlers/series/CSIIndex.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 4;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSIIndex, "siindex")

bool CSIIndex::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    getAttributes().set(static_cast<unsigned int>(PayloadReader::getInstance().readU32(payload, 0)), "numindex");
    return true;
}

}  // namespace Vexum
