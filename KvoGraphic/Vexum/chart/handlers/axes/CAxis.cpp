#include "KvoGraphic/Vexum/chart/handlers/axes/CAxis.h"

#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kType[] = {{"wtype", RecordFields::kMapU16, 0}};
// The index of the number format an IFMT record gives.
constexpr RecordFields::Field kIfmt[] = {{"ifmt", RecordFields::kU16, 0}};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxis, "axis")

std::unique_ptr<CVexumBase> CAxis::trigger() { return CFormat::forFormatIndexOf(*this); }

bool CAxis::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 18, kType); }

bool CAxis::createChildren(const RecordNode::Children& children) {
    for (const auto& node : children) {
        if (recordName(node->getId()) != "ifmt") {
            createChild(*node);
            continue;
        }
        // The first IFMT's index stays; bytes that a short payload lacks read as zero.
        RecordFields::read(*this, node->getRecord(), 0, kIfmt);
        getContext()->addSource(kFormatResolver, this);
    }
    return true;
}

}  // namespace Vexum
