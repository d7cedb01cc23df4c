#pragma once
#include <memory>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/chart/handlers/text/TextPart.h"
#include "common/KVDocument.h"

namespace Vexum {

// One group of lines of a text (the lines split at LF), then a "seperator" element when another
// group follows.
class SeparatorPart final : public TextPart {
public:
    SeparatorPart(KvoCommon::KVDocument* document, const icu::UnicodeString& text);
    bool write(KvoCommon::KVNode& element, bool withSeparator) override;

private:
    std::vector<std::unique_ptr<TextPart>> lines_;
    KvoCommon::KVDocument* document_;
};

}  // namespace Vexum
