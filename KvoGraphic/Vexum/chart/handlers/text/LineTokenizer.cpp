/*
 * Steps through a text by position and length: findPiece measures the piece at position_, and
 * operator++ moves past it and measures the next.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/LineTokenizer.h"

#include <algorithm>

namespace Vexum {

LineTokenizer::LineTokenizer(const icu::UnicodeString& separator, const icu::UnicodeString* text)
    : separator_(separator), text_(text) {
    findPiece();
}

icu::UnicodeString LineTokenizer::operator*() const { return icu::UnicodeString(*text_, position_, tokenLength_); }

LineTokenizer& LineTokenizer::operator++() {
    // A piece cut for its length has no separator to skip. With LF as separator, "a\nb" moves from
    // 0 to 2, while a cut moves on by exactly 0xFFFF.
    position_ += tokenLength_ + (atSeparator_ ? separator_.length() : 0);
    findPiece();
    return *this;
}

void LineTokenizer::findPiece() {
    const int32_t length = text_->length();
    const int32_t start = std::clamp(position_, 0, length);
    int32_t end = length;
    if (!separator_.isEmpty() && !separator_.isBogus()) {
        const int32_t found = text_->indexOf(separator_, start);
        if (found >= 0)
            end = found;
    }
    atSeparator_ = end < length;
    if (end - start > kMaxPieceLength) {
        end = start + kMaxPieceLength;
        atSeparator_ = false;
    }
    tokenLength_ = static_cast<uint16_t>(std::max(end - position_, 0));
}

}  // namespace Vexum
