/*
 * Writes one line into the element, its characters before the optional break, so that the next
 * line's text follows the break.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/LineBreakPart.h"

#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"

namespace Vexum {

bool LineBreakPart::write(KvoCommon::KVNode& element, bool withBreak) {
    element.appendText(text_);
    if (withBreak)
        element.appendChild(document_->createElement(KvoCommon::KVNameTable::getSharedNameEnum(Utf8String("linebreak"))));
    return true;
}

}  // namespace Vexum
