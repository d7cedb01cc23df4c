#include "KvoGraphic/Vexum/chart/handlers/text/CSeriesText.h"

#include <utility>

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSeriesText, "seriestext")

bool CSeriesText::parse(const RecordNode::Record& record) {
    if (record.payload.size() < 3)
        return false;
    // The character count at 2 and, in bit 0 of the flags at 3, whether the characters are 16-bit.
    const PayloadReader& in = PayloadReader::getInstance();
    text_ = in.readCharacters(record.payload, 4, in.readU8(record.payload, 2), (in.readU8(record.payload, 3) & 1) != 0);
    return true;
}

void CSeriesText::toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document) {
    if (isSuppressed())
        return;
    KvoCommon::KVPtr<KvoCommon::KVNode> element = makeElement(document);
    TextPartList(&document, text_).write(*element);
    parent.appendChild(std::move(element));
}

}  // namespace Vexum
