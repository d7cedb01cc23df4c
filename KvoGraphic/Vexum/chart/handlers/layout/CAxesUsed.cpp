#include "KvoGraphic/Vexum/chart/handlers/layout/CAxesUsed.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 2;

}  // namespace

CAxesUsed::CAxesUsed(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "axesused") {
    initHandler();
}

bool CAxesUsed::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    getAttributes().set(MapValue(getName(), "caxes", PayloadReader::getInstance().readU16(payload, 0)), "caxes");
    return true;
}

}  // namespace Vexum
