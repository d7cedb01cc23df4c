#pragma once
#include <cstdint>
#include <unicode/unistr.h>

namespace Vexum {

// Walks a text piece by piece, a piece being what lies between occurrences of a separator. An
// empty text has no piece; a text that ends with the separator has no empty last piece; a leading
// separator or two in a row give an empty piece. A piece longer than a 16-bit length is cut into
// pieces of at most kMaxPieceLength units, none of the text being lost.
class LineTokenizer {
public:
    static constexpr int32_t kMaxPieceLength = 0xFFFF;

    // The text is not copied and must outlive the tokenizer.
    LineTokenizer(const icu::UnicodeString& separator, const icu::UnicodeString* text);

    icu::UnicodeString operator*() const;
    bool atEnd() const { return position_ >= text_->length(); }
    // False only when both are at end.
    bool operator!=(const LineTokenizer& other) const { return !(atEnd() && other.atEnd()); }
    LineTokenizer& operator++();

private:
    void findPiece();

    int32_t position_ = 0;
    uint16_t tokenLength_ = 0;
    bool atSeparator_ = false;  // the current piece ends at a separator (not at a cut or the end)
    icu::UnicodeString separator_;
    const icu::UnicodeString* text_;
};

}  // namespace Vexum
