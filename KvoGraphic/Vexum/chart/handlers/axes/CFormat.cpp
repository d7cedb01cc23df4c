/*
 * Builds an element from a number-format index, taken from a record by parse or from an owner's
 * "ifmt" by forFormatIndexOf. Both go through setIndex, which keeps index and text in step.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CFormat, "format")

CFormat::CFormat(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(nullptr, workbook, context, "format") {}

std::unique_ptr<CFormat> CFormat::forFormatIndexOf(const CVexumBase& owner) {
    unsigned short index = 0;
    owner.getAttributes().get(index, "ifmt");
    auto format = std::make_unique<CFormat>(owner.getWorkbook(), owner.getContext());
    format->setIndex(index);
    return format;
}

void CFormat::setIndex(uint16_t index) {
    getAttributes().set(static_cast<unsigned short>(index), "index");
    getAttributes().set(getWorkbook()->getFormatRecord(index), "rgch");
}

bool CFormat::parse(const RecordNode::Record& record) {
    // The index takes two bytes; a shorter payload fails before either attribute is set.
    if (record.payload.size() < 2)
        return false;
    setIndex(PayloadReader::getInstance().readU16(record.payload, 0));
    return true;
}

}  // namespace Vexum
