#include "KvoGraphic/Vexum/chart/handlers/layout/CAxisParent.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 18;
// The record measures in 1/4000 of the chart area.
constexpr double kPercentPerUnit = 0.025;

KvoCommon::KVValue areaPercent(uint32_t value) {
    return KvoCommon::KVValue(static_cast<float>(double(value) * kPercentPerUnit), KvoCommon::KV_UNIT_PERCENT);
}

}  // namespace

CAxisParent::CAxisParent(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "axisparent") {
    context->addTarget(kSecondaryAxisResolver, this);
    initHandler();
}

bool CAxisParent::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    CMultiTypeContainers& attributes = getAttributes();
    attributes.set(MapValue(getName(), "iax", in.readU16(payload, 0)), "iax");
    attributes.set(areaPercent(in.readU32(payload, 2)), "x");
    attributes.set(areaPercent(in.readU32(payload, 6)), "y");
    attributes.set(areaPercent(in.readU32(payload, 10)), "dx");
    attributes.set(areaPercent(in.readU32(payload, 14)), "dy");
    return true;
}

}  // namespace Vexum
