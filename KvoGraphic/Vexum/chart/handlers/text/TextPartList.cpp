#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"

#include "KvoGraphic/Vexum/chart/handlers/text/LineTokenizer.h"
#include "KvoGraphic/Vexum/chart/handlers/text/SeparatorPart.h"

namespace Vexum {

TextPartList::TextPartList(KvoCommon::KVDocument* document, const icu::UnicodeString& text) : document_(document) {
    // A text that ends with a group break has no empty last group: without a line feed before that
    // break, the text is one line of one group.
    int32_t length = text.length();
    if (length >= 2 && text.charAt(length - 2) == u'\r' && text.charAt(length - 1) == u'\n')
        length -= 2;
    if (length <= LineTokenizer::kMaxPieceLength && text.indexOf(char16_t(0x0A), 0, length) < 0) {
        singleLine_.setTo(text, 0, length);
        return;
    }
    const icu::UnicodeString crLf(u"\r\n");
    const icu::UnicodeString none;
    const LineTokenizer end(crLf, &none);
    for (LineTokenizer group(crLf, &text); group != end; ++group)
        groups_.push_back(std::make_unique<SeparatorPart>(document_, *group));
}

bool TextPartList::write(KvoCommon::KVNode& element) {
    if (!singleLine_.isEmpty())
        element.appendText(singleLine_);
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->write(element, i + 1 < groups_.size());
    return true;
}

}  // namespace Vexum
