#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KVValue.h"
#include "common/KvoExport.h"

namespace KvoCommon {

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
    int32_t scanDigits(int32_t from) const;

    UnicodeString text_;
    int32_t pos_;
};

}  // namespace KvoCommon
