#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"

#include "KvoGraphic/Vexum/chart/handlers/text/LineTokenizer.h"
#include "KvoGraphic/Vexum/chart/handlers/text/SeparatorPart.h"

namespace Vexum {

TextPartList::TextPartList(KvoCommon::KVDocument* document, const icu::UnicodeString& text) : document_(document) {
    const icu::UnicodeString crLf(u"\r\n");
    const icu::UnicodeString none;
    const LineTokenizer end(crLf, &none);
    for (LineTokenizer group(crLf, &text); group != end; ++group)
        groups_.push_back(std::make_unique<SeparatorPart>(document_, *group));
}

bool TextPartList::write(KvoCommon::KVNode& element) {
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->write(element, i + 1 < groups_.size());
    return true;
}

}  // namespace Vexum
