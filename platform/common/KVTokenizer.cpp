#include "common/KVTokenizer.h"

#include <charconv>
#include <string>
#include <string_view>

#include "common/KVTextChars.h"

namespace KvoCommon {

namespace {

// The number (sign, digits, fraction, exponent) with its unit suffix at `start` of text[0, length),
// and the position after it; the empty value when no number stands there. Shared by the UTF-16
// tokenizer and the scan of ASCII bytes, so both read a number alike.
template <class Char>
NumberToken scanNumber(const Char* text, int32_t length, int32_t start) {
    const auto at = [text](int32_t i) { return static_cast<char16_t>(text[i]); };
    const auto scanDigits = [&](int32_t from) {
        while (from < length && isAsciiDigit(at(from)))
            ++from;
        return from;
    };
    int32_t end = start;
    if (end < length && (at(end) == u'+' || at(end) == u'-'))
        ++end;
    const int32_t intEnd = scanDigits(end);
    bool integral = true;
    int32_t mantissaEnd = intEnd;
    if (mantissaEnd < length && at(mantissaEnd) == u'.') {
        mantissaEnd = scanDigits(mantissaEnd + 1);
        integral = false;
    }
    // At least one digit before or after the point.
    if (mantissaEnd - end - (integral ? 0 : 1) <= 0)
        return {};
    end = mantissaEnd;
    // An exponent only when digits follow, so that "2em" and "3ex" keep their unit.
    if (end < length && (at(end) == u'e' || at(end) == u'E')) {
        int32_t expStart = end + 1;
        if (expStart < length && (at(expStart) == u'+' || at(expStart) == u'-'))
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
    if (suffixEnd < length && at(suffixEnd) == u'%')
        ++suffixEnd;
    else
        while (suffixEnd < length && isAsciiLetter(at(suffixEnd)))
            ++suffixEnd;
    if (suffixEnd > end) {
        if (const KVValueUnitType named = findUnitBySuffix(std::basic_string_view<Char>(text + end, size_t(suffixEnd - end)));
            named != KV_UNIT_NONE)
            unit = named;
    }

    // The number's characters are ASCII (sign, digits, point, exponent): narrowed one by one.
    std::string digits(static_cast<size_t>(end - start), '\0');
    for (int32_t i = start; i < end; ++i)
        digits[static_cast<size_t>(i - start)] = static_cast<char>(at(i));
    // from_chars takes no leading plus.
    const char* first = digits.c_str() + (digits[0] == '+' ? 1 : 0);
    const char* last = digits.c_str() + digits.size();
    const int32_t next = unit == KV_UNIT_NUMBER ? end : suffixEnd;

    int32_t asInteger = 0;
    if (integral && std::from_chars(first, last, asInteger).ec == std::errc())
        return {KVValue(asInteger, unit), next};
    float asReal = 0;
    if (std::from_chars(first, last, asReal).ec == std::errc())
        return {KVValue(asReal, unit), next};
    return {};  // beyond the range of a float
}

}  // namespace

NumberToken scanNumberToken(const char16_t* text, int32_t length, int32_t start) {
    return scanNumber(text, length, start);
}

NumberToken scanNumberToken(std::string_view ascii, int32_t start) {
    // Positions are 32-bit: a longer text is no number of this scan.
    if (ascii.size() > size_t(INT32_MAX))
        return {};
    return scanNumber(ascii.data(), static_cast<int32_t>(ascii.size()), start);
}

KVTokenizer::KVTokenizer(const UnicodeString& text, int32_t start)
    : text_(text), pos_(start < 0 ? 0 : (start > text.length() ? text.length() : start)) {}

void KVTokenizer::skipWhiteSpace() {
    while (pos_ < text_.length() && isTextWhiteSpace(text_[pos_]))
        ++pos_;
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
    const NumberToken token = scanNumberToken(text_.getBuffer(), text_.length(), pos_);
    if (!token.value.isEmpty())
        pos_ = token.next;
    return token.value;
}

}  // namespace KvoCommon
