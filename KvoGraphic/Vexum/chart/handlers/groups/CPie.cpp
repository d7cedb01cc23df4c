#include "KvoGraphic/Vexum/chart/handlers/groups/CPie.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

CPie::CPie(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "pie") {
    context->addSource(kPieFormatResolver, this);
    context->addSource(kPieGroupResolver, this);
    initHandler();
}

bool CPie::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(6))
        return false;
    fields.set("anstart", fields.u16(0));
    fields.set("pcdonut", KvoCommon::KVValue(float(fields.u16(2)), KvoCommon::KV_UNIT_PERCENT));
    fields.setBit("fhasshadow", 4, 0);
    fields.setBit("fshowldrlines", 4, 1);
    return true;
}

}  // namespace Vexum
