#include "KvoGraphic/Vexum/chart/handlers/layout/CAxesUsed.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 2;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxesUsed, "axesused")

bool CAxesUsed::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    getAttributes().set(MapValue(getName(), "caxes", PayloadReader::getInstance().readU16(payload, 0)), "caxes");
    return true;
}

}  // namespace Vexum
