#include "common/KVTokenizer.h"

#include <charconv>
#include <string>

#include "common/KVTextChars.h"

namespace KvoCommon {

KVTokenizer::KVTokenizer(const UnicodeString& text, int32_t start)
    : text_(text), pos_(start < 0 ? 0 : (start > text.length() ? text.length() : start)) {}

void KVTokenizer::skipWhiteSpace() {
    while (pos_ < text_.length() && isTextWhiteSpace(text_[pos_]))
        ++pos_;
}

int32_t KVTokenizer::scanDigits(int32_t from) const {
    while (from < text_.length() && isAsciiDigit(text_[from]))
        ++from;
    return from;
}

bool KVTokenizer::hasMoreTokens() {
    skipWhiteSpace();
    return pos_ < text_.length();
}

bool KVTokenizer::skipSeparator(char16_t separator) {
    skipWhiteSpace();
    if (pos_ >= text_.length() || text_[pos_] != separator)
        return false;
    ++pos_;
    skipWhiteSpace();
    return true;
}

KVValue KVTokenizer::nextTokenValueExp() {
    skipWhiteSpace();
    const int32_t start = pos_;
    int32_t end = start;
    if (end < text_.length() && (text_[end] == u'+' || text_[end] == u'-'))
        ++end;
    const int32_t intEnd = scanDigits(end);
    bool integral = true;
    int32_t mantissaEnd = intEnd;
    if (mantissaEnd < text_.length() && text_[mantissaEnd] == u'.') {
        mantissaEnd = scanDigits(mantissaEnd + 1);
        integral = false;
    }
    // At least one digit before or after the point.
    if (mantissaEnd - end - (integral ? 0 : 1) <= 0)
        return KVValue();
    end = mantissaEnd;
    // An exponent only when digits follow, so that "2em" and "3ex" keep their unit.
    if (end < text_.length() && (text_[end] == u'e' || text_[end] == u'E')) {
        int32_t expStart = end + 1;
        if (expStart < text_.length() && (text_[expStart] == u'+' || text_[expStart] == u'-'))
            ++expStart;
        const int32_t expEnd = scanDigits(expStart);
        if (expEnd > expStart) {
            end = expEnd;
            integral = false;
        }
    }

    // A unit suffix: "%" or letters naming a unit; other letters are left to the caller.
    KVValueUnitType unit = KV_UNIT_NUMBER;
    int32_t suffixEnd = end;
    if (suffixEnd < text_.length() && text_[suffixEnd] == u'%')
        ++suffixEnd;
    else
        while (suffixEnd < text_.length() && isAsciiLetter(text_[suffixEnd]))
            ++suffixEnd;
    if (suffixEnd > end) {
        // A read-only alias of the letters: no copy.
        if (const KVValueUnitType named = findUnitBySuffix(UnicodeString(false, text_.getBuffer() + end, suffixEnd - end));
            named != KV_UNIT_NONE)
            unit = named;
    }

    // The number's characters are ASCII (sign, digits, point, exponent): narrowed one by one.
    std::string digits(static_cast<size_t>(end - start), '\0');
    for (int32_t i = start; i < end; ++i)
        digits[static_cast<size_t>(i - start)] = static_cast<char>(text_[i]);
    // from_chars takes no leading plus.
    const char* first = digits.c_str() + (digits[0] == '+' ? 1 : 0);
    const char* last = digits.c_str() + digits.size();
    const int32_t next = unit == KV_UNIT_NUMBER ? end : suffixEnd;

    int32_t asInteger = 0;
    if (integral && std::from_chars(first, last, asInteger).ec == std::errc()) {
        pos_ = next;
        return KVValue(asInteger, unit);
    }
    float asReal = 0;
    if (std::from_chars(first, last, asReal).ec == std::errc()) {
        pos_ = next;
        return KVValue(asReal, unit);
    }
    return KVValue();  // beyond the range of a float
}

}  // namespace KvoCommon
