#pragma once
#include <cstdint>
#include <string_view>
#include <unicode/unistr.h>

#include "common/KVValue.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A number with its unit suffix read from a text, and the position after it.
struct NumberToken {
    KVValue value;  // empty when no number stands at the start position
    int32_t next = 0;
};
// The number at `start` as KVTokenizer::nextTokenValueExp reads it, without skipping white space:
// of UTF-16 text, and of ASCII bytes (a byte outside ASCII ends the number like any other
// character that is not part of it).
KVO_EXPORT NumberToken scanNumberToken(const char16_t* text, int32_t length, int32_t start);
KVO_EXPORT NumberToken scanNumberToken(std::string_view ascii, int32_t start);

// Reads numbers and separators from a text, left to right.
class KVO_EXPORT KVTokenizer {
public:
    explicit KVTokenizer(const UnicodeString& text, int32_t start = 0);

    // Skips white space; true when characters remain.
    bool hasMoreTokens();
    // Skips white space, then one `separator` if it stands there and the white space after it.
    // True when a separator was skipped.
    bool skipSeparator(char16_t separator = u',');
    // After white space, a number (sign, digits, fraction, exponent) with an optional unit
    // suffix: an integer when it has neither fraction nor exponent and fits 32 bits, else a real.
    // When no number stands there, the empty value, and the position stays where it was.
    KVValue nextTokenValueExp();

    int32_t getPosition() const { return pos_; }

private:
    void skipWhiteSpace();

    UnicodeString text_;
    int32_t pos_;
};

}  // namespace KvoCommon
