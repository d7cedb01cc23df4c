#pragma once
#include <memory>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/chart/handlers/text/TextPart.h"
#include "common/KVDocument.h"

namespace Vexum {

// A text as the chart vocabulary writes it: groups split at CR LF, separated by "seperator"
// elements, each group's lines split at LF, separated by "linebreak" elements. Control
// characters of the breaks are not written.
class TextPartList {
public:
    TextPartList(KvoCommon::KVDocument* document, const icu::UnicodeString& text);
    bool write(KvoCommon::KVNode& element);

private:
    std::vector<std::unique_ptr<TextPart>> groups_;
    // A text without a line feed (CR LF holds one too), but for a last CR LF, is one line of one
    // group: that line is kept and written as it stands, without parts. Empty otherwise.
    icu::UnicodeString singleLine_;
    KvoCommon::KVDocument* document_;
};

}  // namespace Vexum
