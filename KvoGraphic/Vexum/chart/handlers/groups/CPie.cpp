/*
 * Reads the settings of a pie or doughnut group and registers the element as a source with the
 * pie-format and pie-group resolvers, like CBopPop.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CPie.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"anstart", F::kU16, 0},
    {"pcdonut", F::kWholePercent, 2},
    {"fhasshadow", F::kFlag, 4, 0},
    {"fshowldrlines", F::kFlag, 4, 1},
};

}  // namespace

CPie::CPie(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "pie") {
    // CPieFormat is the target here: with a pie group in the chart, its formats of 0 percent stay.
    context->addSource(kPieFormatResolver, this);
    context->addSource(kPieGroupResolver, this);
    initHandler();
}

bool CPie::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 6, kFields); }

}  // namespace Vexum
