#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotGrowth.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 8;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CPlotGrowth, "plotgrowth")

bool CPlotGrowth::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    // The 16.16 fixed-point scales as stored: 65536 stands for 1.0.
    getAttributes().set(static_cast<unsigned int>(in.readU32(payload, 0)), "dxplotgrowth");
    getAttributes().set(static_cast<unsigned int>(in.readU32(payload, 4)), "dyplotgrowth");
    return true;
}

}  // namespace Vexum
