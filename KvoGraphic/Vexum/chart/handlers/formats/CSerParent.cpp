#include "KvoGraphic/Vexum/chart/handlers/formats/CSerParent.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"series", F::kU16, 0},
};

}  // namespace

CSerParent::CSerParent(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "serparent") {
    initHandler();
}

bool CSerParent::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
