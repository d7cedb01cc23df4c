/*
 * Splits a group into line parts when it is built, then writes them in order, with a break between
 * neighbours.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/SeparatorPart.h"

#include "KvoGraphic/Vexum/chart/handlers/text/LineBreakPart.h"
#include "KvoGraphic/Vexum/chart/handlers/text/LineTokenizer.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"

namespace Vexum {

SeparatorPart::SeparatorPart(KvoCommon::KVDocument* document, const icu::UnicodeString& text) : document_(document) {
    const icu::UnicodeString lineFeed(char16_t(0x0A));
    const icu::UnicodeString none;
    // A tokenizer over an empty text is at its end from the start, so the loop runs until line
    // reaches its own end.
    const LineTokenizer end(lineFeed, &none);
    for (LineTokenizer line(lineFeed, &text); line != end; ++line)
        lines_.push_back(std::make_unique<LineBreakPart>(document_, *line));
}

bool SeparatorPart::write(KvoCommon::KVNode& element, bool withSeparator) {
    // The last line gets no break: three lines give two "linebreak" elements.
    for (size_t j = 0; j < lines_.size(); ++j)
        lines_[j]->write(element, j + 1 < lines_.size());
    if (withSeparator)
        element.appendChild(document_->createElement(KvoCommon::KVNameTable::getSharedNameEnum(Utf8String("seperator"))));
    return true;
}

}  // namespace Vexum
