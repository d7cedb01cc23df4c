#include "KvoGraphic/Vexum/chart/handlers/text/CDefaultText.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"id", F::kMapU16, 0},
};

}  // namespace

CDefaultText::CDefaultText(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "defaulttext") {
    initHandler();
}

bool CDefaultText::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
