#pragma once
#include "common/KVNode.h"

namespace Vexum {

// A piece of a multi-line text written into an element, followed, when asked, by the empty
// element that closes it ("linebreak" after a line, "seperator" after a group of lines).
class TextPart {
public:
    virtual bool write(KvoCommon::KVNode& element, bool withMark) = 0;
    virtual ~TextPart() = default;
};

}  // namespace Vexum
