#include "KvoGraphic/Vexum/chart/handlers/groups/CShape3DBar.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

CShape3DBar::CShape3DBar(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "shape3dbar") {
    context->addTarget(kShape3DResolver, this);
    initHandler();
}

bool CShape3DBar::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.setMapped("shape", fields.u16(0));
    return true;
}

}  // namespace Vexum
