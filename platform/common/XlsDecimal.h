#pragma once
#include <charconv>
#include <cstdint>
#include <string_view>

#include "common/XlsFormatLimits.h"
#include "common/XlsSmallBuffer.h"

namespace KvoCommon {

// A string of decimal digits built in place (the whole digits of a number may run to hundreds).
using XlsDigits = XlsSmallBuffer<char, 40>;

// A non-negative number as a spreadsheet shows it: at most 15 significant decimal digits
// d1 d2 ... dn standing for 0.d1d2...dn x 10^(exp10 + 1), so that exp10 is the power of ten of d1.
// Rounding is done on these digits, half away from zero, which is how 2.675 becomes "2.68" although
// the nearest double is a little below it.
class XlsDecimal {
public:
    XlsDecimal() = default;
    // |value| rounded to 15 significant digits; value must be finite.
    explicit XlsDecimal(double value);

    bool isZero() const { return size_ == 0; }
    std::string_view digits() const { return {digits_, size_}; }  // no trailing zeros
    int64_t exponent() const { return exp10_; }

    // Multiplies by 10^n (percent signs and trailing commas move the point).
    void shift(int64_t n);
    // Keeps `decimals` digits after the point (may be negative: rounds to tens, hundreds, ...).
    void roundToDecimals(int64_t decimals);
    // Keeps `count` significant digits (count >= 1).
    void roundToSignificant(int64_t count);

    // Appends the digits before the point, without leading zeros (none when below 1).
    void appendIntegerDigits(XlsDigits& out) const;
    // The number of digits before the point (0 when below 1).
    int64_t integerDigitCount() const { return isZero() || exp10_ < 0 ? 0 : exp10_ + 1; }
    // Appends the first `count` digits after the point, padded with zeros.
    void appendFractionDigits(int64_t count, XlsDigits& out) const;
    // The digits after the point as a number in [0, 1).
    double fraction() const;

private:
    void setDigits(uint64_t n, int count, int64_t exponent);
    void roundAt(int64_t kept);
    void trim();

    char digits_[XlsFormatLimits::kSignificantDigits] = {};
    uint8_t size_ = 0;
    int64_t exp10_ = 0;
};

// Adds one to a string of decimal digits (none counts as 0).
void incrementDigits(XlsDigits& digits);

// Appends value in decimal, with leading zeros up to minDigits characters.
template <typename Buffer>
void appendDecimal(Buffer& out, int64_t value, size_t minDigits = 1) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t count = static_cast<size_t>(end - digits);
    if (count < minDigits)
        out.append(minDigits - count, '0');
    for (const char* p = digits; p < end; ++p)
        out.push_back(*p);
}

}  // namespace KvoCommon
