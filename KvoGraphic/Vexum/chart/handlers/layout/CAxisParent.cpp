/*
 * Reads which axis group this is and its place on the chart area, and registers the element with
 * the secondary-axis resolver.
 */
#include "KvoGraphic/Vexum/chart/handlers/layout/CAxisParent.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The four percent values lie 4 bytes apart from offset 2, so the last ends at the 18-byte
// minimum.
constexpr RecordFields::Field kFields[] = {
    {"iax", F::kMapU16, 0},
    {"x", F::kPercent, 2},
    {"y", F::kPercent, 6},
    {"dx", F::kPercent, 10},
    {"dy", F::kPercent, 14},
};

}  // namespace

CAxisParent::CAxisParent(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "axisparent") {
    context->addTarget(kSecondaryAxisResolver, this);
    initHandler();
}

bool CAxisParent::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 18, kFields); }

}  // namespace Vexum
