#pragma once
#include <unicode/unistr.h>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "seriestext" (SERIESTEXT): the literal name of a series, or the text of a title or label, with
// its line breaks written as "linebreak" and "seperator" elements.
class CSeriesText final : public CVexumBase {
public:
    CSeriesText(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // The characters from offset 4, always as UTF-16LE units (the string flags are not read);
    // false, with the text left empty, for a payload shorter than 3 bytes.
    bool parse(const RecordNode::Record& record) override;
    // The element with the text and the attributes; child handlers are not written.
    void toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document) override;

    const icu::UnicodeString& getText() const { return text_; }

private:
    icu::UnicodeString text_;
};

}  // namespace Vexum
