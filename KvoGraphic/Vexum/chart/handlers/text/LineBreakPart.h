#pragma once
#include <unicode/unistr.h>

#include "KvoGraphic/Vexum/chart/handlers/text/TextPart.h"
#include "common/KVDocument.h"

namespace Vexum {

// One line of a text: its characters as text content, then a "linebreak" element when another
// line of the same group follows.
class LineBreakPart final : public TextPart {
public:
    LineBreakPart(KvoCommon::KVDocument* document, const icu::UnicodeString& text)
        : text_(text), document_(document) {}
    bool write(KvoCommon::KVNode& element, bool withBreak) override;

private:
    icu::UnicodeString text_;
    KvoCommon::KVDocument* document_;
};

}  // namespace Vexum
