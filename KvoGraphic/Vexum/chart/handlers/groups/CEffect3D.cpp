#include "KvoGraphic/Vexum/chart/handlers/groups/CEffect3D.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

CEffect3D::CEffect3D(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "effect3d") {
    context->addSource(kShape3DResolver, this);
    initHandler();
}

bool CEffect3D::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(14))
        return false;
    const char* const numbers[] = {"anrot", "anelev", "pcdist", "pcheight", "pcdepth", "pcgap"};
    for (int16_t i = 0; i < 6; ++i)
        fields.set(numbers[i], int(fields.i16(int16_t(2 * i))));
    fields.setBit("fperspective", 12, 0);
    fields.setBit("fcluster", 12, 1);
    fields.setBit("f3dscaling", 12, 2);
    fields.setBit("f2dwalls", 12, 5);
    return true;
}

}  // namespace Vexum
