/*
 * Ties one pie format record to its chart: the constructor registers the node as a target of
 * kPieFormatResolver and then calls initHandler, while parse fills percent from the record through
 * the field table.
 */
#include "KvoGraphic/Vexum/CPieFormat.h"

#include "KvoGraphic/Vexum/ConversionContext.h"
#include "KvoGraphic/Vexum/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {
    {"percent", RecordFields::kU16, 0},
};

}  // namespace

CPieFormat::CPieFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "pieformat") {
    context->addTarget(kPieFormatResolver, this);
    initHandler();
}

bool CPieFormat::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
