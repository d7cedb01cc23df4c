/*
 * Reads the settings of the second plot and registers the element as a source with the same two
 * resolvers as CPie.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPop.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The double fills bytes 12 to 19, so fhasshadow starts at 20 and the record needs 22 bytes.
constexpr RecordFields::Field kFields[] = {
    {"pst", F::kMapU8, 0},
    {"fautosplit", F::kByteFlag, 1},
    {"spit", F::kMapU16, 2},
    {"isplitpos", F::kU16, 4},
    {"pcsplitpercent", F::kU16, 6},
    {"pcpie2size", F::kU16, 8},
    {"pcgap", F::kU16, 10},
    {"numsplitvalue", F::kDouble, 12},
    {"fhasshadow", F::kIsOne, 20},
};

}  // namespace

CBopPop::CBopPop(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "boppop") {
    // As a source here, the group keeps pie formats of 0 percent from being dropped.
    context->addSource(kPieFormatResolver, this);
    context->addSource(kPieGroupResolver, this);
    initHandler();
}

bool CBopPop::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 22, kFields); }

}  // namespace Vexum
