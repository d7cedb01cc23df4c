/*
 * Reads one 16-bit number as the slice's percent and registers the element as a target of the
 * resolver that has CPie and CBopPop as sources.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CPieFormat.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {
    {"percent", RecordFields::kU16, 0},
};

}  // namespace

CPieFormat::CPieFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "pieformat") {
    // Without this entry the resolver could not drop a format of 0 percent.
    context->addTarget(kPieFormatResolver, this);
    initHandler();
}

bool CPieFormat::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
