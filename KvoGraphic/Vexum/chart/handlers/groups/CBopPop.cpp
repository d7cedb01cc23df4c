#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPop.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

CBopPop::CBopPop(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "boppop") {
    context->addSource(kPieFormatResolver, this);
    context->addSource(kPieGroupResolver, this);
    initHandler();
}

bool CBopPop::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(22))
        return false;
    fields.setMapped("pst", fields.u8(0));
    fields.set("fautosplit", fields.u8(1) != 0);
    fields.setMapped("spit", fields.u16(2));
    fields.set("isplitpos", fields.u16(4));
    fields.set("pcsplitpercent", fields.u16(6));
    fields.set("pcpie2size", fields.u16(8));
    fields.set("pcgap", fields.u16(10));
    fields.set("numsplitvalue", fields.real(12));
    fields.set("fhasshadow", fields.u16(20) == 1);
    return true;
}

}  // namespace Vexum
