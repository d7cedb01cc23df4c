#pragma once
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/XlsFormatLimits.h"
#include "common/XlsSmallBuffer.h"

namespace KvoCommon {

// A string of decimal digits built in place (the whole digits of a number may run to hundreds).
using XlsDigits = XlsSmallBuffer<char, 40>;

inline constexpr uint64_t kPowersOf10[20] = {1ull,
                                             10ull,
                                             100ull,
                                             1000ull,
                                             10000ull,
                                             100000ull,
                                             1000000ull,
                                             10000000ull,
                                             100000000ull,
                                             1000000000ull,
                                             10000000000ull,
                                             100000000000ull,
                                             1000000000000ull,
                                             10000000000000ull,
                                             100000000000000ull,
                                             1000000000000000ull,
                                             10000000000000000ull,
                                             100000000000000000ull,
                                             1000000000000000000ull,
                                             10000000000000000000ull};

// 10^0 to 10^22: every one of them is a double exactly.
inline constexpr double kDoublePowersOf10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number of decimal digits of n (1 for 0), without a loop: the bit width times log10(2)
// (1233 / 4096) is the digit count or one less, and one comparison settles it. n | 1 has the
// digits of n and gives 0 its one digit.
constexpr int decimalDigitCount(uint64_t n) {
    n |= 1;
    const int power = static_cast<int>((std::bit_width(n) * 1233) >> 12);  // 0 to 19
    return power + (n >= kPowersOf10[power] ? 1 : 0);
}

// "00" to "99" in characters of type Char, two per number.
template <typename Char>
struct XlsDigitPairs {
    Char pairs[200] = {};
    constexpr XlsDigitPairs() {
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<Char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<Char>('0' + i % 10);
        }
    }
};
template <typename Char>
inline constexpr XlsDigitPairs<Char> kDigitPairs{};

// Writes the last `count` digits of value before `at`, two at a time, while `more` holds.
template <typename Char, typename Unsigned, typename More>
[[gnu::always_inline]] inline void writeDigitPairs(Unsigned& value, size_t& count, Char*& at, More more) {
    for (; count >= 2 && more(value); count -= 2) {
        const Unsigned rest = value / 100;
        const size_t pair = static_cast<size_t>(value - rest * 100) * 2;
        value = rest;
        at -= 2;
        std::memcpy(at, &kDigitPairs<Char>.pairs[pair], 2 * sizeof(Char));
    }
    if (count == 1 && more(value)) {
        *--at = static_cast<Char>('0' + value % 10);
        count = 0;
    }
}

// Writes the last `count` decimal digits of n to out[0 .. count), zeros in front (in 32-bit
// arithmetic once n fits).
template <typename Char>
[[gnu::always_inline]] inline void writeDigits(uint64_t n, size_t count, Char* out) {
    Char* at = out + count;
    writeDigitPairs(n, count, at, [](uint64_t value) { return value > UINT32_MAX; });
    uint32_t small = static_cast<uint32_t>(n);
    writeDigitPairs(small, count, at, [](uint32_t) { return true; });
}

// A non-negative number as a spreadsheet shows it: at most 15 significant decimal digits
// d1 d2 ... dn standing for 0.d1d2...dn x 10^(exp10 + 1), so that exp10 is the power of ten of d1.
// Rounding is done on these digits, half away from zero, which is how 2.675 becomes "2.68" although
// the nearest double is a little below it.
class XlsDecimal {
public:
    XlsDecimal() = default;
    // |value| rounded to 15 significant digits; value must be finite.
    explicit XlsDecimal(double value);

    // The digits that XlsDecimal(value) holds as a whole number (`count` digits, no trailing
    // zeros; 0 and no digits for zero) and the power of ten of the first, worked out in 64- and
    // 128-bit integers. False, with nothing set, for a value that only the decimal conversion
    // rounds exactly: below 1e-8, from 1e15 on, or half-way at the 16th digit.
    static bool roundedDigits(double value, uint64_t& digits, int& count, int64_t& exponent);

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
    // The range of the 128-bit rounding: 10^k with k up to 22 keeps the product of a 53-bit
    // significand and 10^k within 128 bits.
    static constexpr double kQuickMin = 1e-8;
    static constexpr double kQuickMax = 1e15;
    static bool roundQuickly(double value, uint64_t& digits, int& exponent);

    void roundAt(int64_t kept);
    void trim();

    char digits_[XlsFormatLimits::kSignificantDigits] = {};
    uint8_t size_ = 0;
    int64_t exp10_ = 0;
};

inline bool XlsDecimal::roundedDigits(double value, uint64_t& digits, int& count, int64_t& exponent) {
    value = std::fabs(value);
    if (value == 0.0) {
        digits = 0;
        count = 0;
        exponent = 0;
        return true;
    }
    if (!(value < kQuickMax))
        return false;
    // A whole number below 10^15 has at most 15 digits: they stand as they are.
    uint64_t n = static_cast<uint64_t>(value);
    int quickExponent = 0;
    const double millionths = value * 1e6;
    if (static_cast<double>(n) == value) {
        count = decimalDigitCount(n);
        quickExponent = count - 1;
    } else if (millionths < 1e15 && (n = static_cast<uint64_t>(millionths)) != 0 &&
               static_cast<double>(n) == millionths) {
        // value x 10^6 rounds to a whole number n below 10^15: value lies within 2^-53 of n / 10^6
        // relatively, which is a 15-digit number, while the next 15-digit numbers lie at least
        // 5 x 10^-16 away relatively; so n / 10^6 is value rounded to 15 digits.
        count = decimalDigitCount(n);
        quickExponent = count - 1 - 6;
    } else if (value >= kQuickMin && roundQuickly(value, n, quickExponent)) {
        count = XlsFormatLimits::kSignificantDigits;
    } else {
        return false;
    }
    // At most 14 trailing zeros: strips of 8, 4, 2 and 1 take any number of them.
    if (n % 10 == 0) {
        for (int strip : {8, 4, 2, 1}) {
            if (n % kPowersOf10[strip] == 0) {
                n /= kPowersOf10[strip];
                count -= strip;
            }
        }
    }
    digits = n;
    exponent = quickExponent;
    return true;
}

// Adds one to a string of decimal digits (none counts as 0).
void incrementDigits(XlsDigits& digits);

// Appends value in decimal, with leading zeros up to minDigits characters.
template <typename Buffer>
void appendDecimal(Buffer& out, int64_t value, size_t minDigits = 1) {
    if (value < 0) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const size_t count = static_cast<size_t>(end - digits);
        if (count < minDigits)
            out.append(minDigits - count, '0');
        for (const char* p = digits; p < end; ++p)
            out.push_back(*p);
        return;
    }
    using Char = typename Buffer::value_type;
    if (value < 100 && minDigits <= 2) {  // the parts of dates and times
        if (value < 10 && minDigits < 2)
            out.push_back(static_cast<Char>('0' + value));
        else
            std::memcpy(out.extend(2), &kDigitPairs<Char>.pairs[value * 2], 2 * sizeof(Char));
        return;
    }
    const size_t count = std::max(static_cast<size_t>(decimalDigitCount(static_cast<uint64_t>(value))), minDigits);
    writeDigits(static_cast<uint64_t>(value), count, out.extend(count));
}

}  // namespace KvoCommon
