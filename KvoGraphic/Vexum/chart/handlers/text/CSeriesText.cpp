#include "KvoGraphic/Vexum/chart/handlers/text/CSeriesText.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"

namespace Vexum {

CSeriesText::CSeriesText(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "seriestext") {
    initHandler();
}

bool CSeriesText::parse(const RecordNode::Record& record) {
    if (record.payload.size() < 3)
        return false;
    text_ = PayloadReader::getInstance().readUtf16Text(record.payload, 4);
    return true;
}

void CSeriesText::toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document) {
    if (isSuppressed())
        return;
    KvoCommon::KVPtr<KvoCommon::KVNode> element = makeElement(document);
    TextPartList(&document, text_).write(*element);
    parent.appendChild(element);
}

}  // namespace Vexum
