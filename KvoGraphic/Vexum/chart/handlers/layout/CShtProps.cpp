#include "KvoGraphic/Vexum/chart/handlers/layout/CShtProps.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 3;
constexpr uint16_t kManualPlotArea = 1 << 3;
constexpr uint16_t kAlwaysAutoPlotArea = 1 << 4;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CShtProps, "shtprops")

bool CShtProps::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const uint16_t flags = PayloadReader::getInstance().readU16(payload, 0);
    getAttributes().set((flags & kManualPlotArea) != 0, "fmanplotarea");
    getAttributes().set((flags & kAlwaysAutoPlotArea) != 0, "falwaysautoplotarea");
    return true;
}

}  // namespace Vexum
