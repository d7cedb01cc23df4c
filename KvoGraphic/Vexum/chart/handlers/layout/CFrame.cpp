#include "KvoGraphic/Vexum/chart/handlers/layout/CFrame.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 4;
constexpr uint16_t kAutoSize = 1 << 0;
constexpr uint16_t kAutoPosition = 1 << 1;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CFrame, "frame")

bool CFrame::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    const uint16_t flags = in.readU16(payload, 2);
    getAttributes().set(MapValue(getName(), "frt", in.readU16(payload, 0)), "frt");
    getAttributes().set((flags & kAutoSize) != 0, "fautosize");
    getAttributes().set((flags & kAutoPosition) != 0, "fautoposition");
    return true;
}

}  // namespace Vexum
