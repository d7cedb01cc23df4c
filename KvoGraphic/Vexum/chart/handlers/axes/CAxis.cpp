#include "KvoGraphic/Vexum/chart/handlers/axes/CAxis.h"

#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxis, "axis")

std::unique_ptr<CVexumBase> CAxis::trigger() { return CFormat::forFormatIndexOf(*this); }

bool CAxis::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(18))
        return false;
    fields.setMapped("wtype", fields.u16(0));
    return true;
}

bool CAxis::createChildren(const std::vector<std::unique_ptr<RecordNode>>& children) {
    for (const auto& node : children) {
        if (recordName(node->getId()) != "ifmt") {
            createChild(*node);
            continue;
        }
        // The first IFMT's index stays; bytes that a short payload lacks read as zero.
        PayloadFields fields(node->getRecord(), *this);
        fields.set("ifmt", fields.u16(0));
        getContext()->addSource(kFormatResolver, this);
    }
    return true;
}

}  // namespace Vexum
