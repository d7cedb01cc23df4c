#include "common/XlsDecimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace KvoCommon {

// value (in [kQuickMin, kQuickMax)) rounded to 15 significant digits, exactly: the 15 digits as
// a number in [10^14, 10^15) and the power of ten of the first. False when the value lies exactly
// half-way between two such numbers, whose rounding is left to std::to_chars.
bool XlsDecimal::roundQuickly(double value, uint64_t& digits, int& exponent) {
    // value = significand / 2^shift, read from the bits (a normal number in this range).
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52);
    const uint64_t significand = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int binaryExponent = biased - 1022;  // value = fraction x 2^binaryExponent, fraction in [0.5, 1)
    const int shift = 53 - binaryExponent;     // shift > 0 below 2^53
    // floor(log10(2^(binaryExponent - 1))): the power of ten of value or one below it.
    exponent = ((binaryExponent - 1) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - exponent;  // value x 10^k has 15 digits before the point
        if (k < 0 || k > 22 || shift <= 0 || shift >= 128)
            return false;
        unsigned __int128 scaled = significand;
        scaled *= kPowersOf10[std::min(k, 19)];
        if (k > 19)
            scaled *= kPowersOf10[k - 19];
        const unsigned __int128 whole = scaled >> shift;
        if (whole < kPowersOf10[14]) {
            --exponent;  // log10 was a little high
            continue;
        }
        if (whole >= kPowersOf10[15]) {
            ++exponent;
            continue;
        }
        const unsigned __int128 rest = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest == half)
            return false;
        digits = static_cast<uint64_t>(whole) + (rest > half ? 1 : 0);
        if (digits == kPowersOf10[15]) {
            digits = kPowersOf10[14];
            ++exponent;
        }
        return true;
    }
    return false;
}

XlsDecimal::XlsDecimal(double value) {
    value = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value))
        return;
    uint64_t n = 0;
    int count = 0;
    int64_t exponent = 0;
    if (roundedDigits(value, n, count, exponent)) {
        writeDigits(n, static_cast<size_t>(count), digits_);
        size_ = static_cast<uint8_t>(count);
        exp10_ = exponent;
        return;
    }
    // "d.dddddddddddddde+XXX": std::to_chars is exact and ignores the process locale.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                XlsFormatLimits::kSignificantDigits - 1);
    std::string_view text(buffer, result.ptr - buffer);
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            digits_[size_++] = c;
    int exponentRead = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponentRead);
    exp10_ = exponentRead;
    trim();
}

void XlsDecimal::shift(int64_t n) {
    if (!isZero())
        exp10_ += n;
}

void XlsDecimal::roundToDecimals(int64_t decimals) {
    if (!isZero())
        roundAt(exp10_ + 1 + decimals);
}

void XlsDecimal::roundToSignificant(int64_t count) {
    if (!isZero())
        roundAt(count);
}

// Keeps the first `kept` digits, rounding half away from zero on the next one.
void XlsDecimal::roundAt(int64_t kept) {
    if (kept >= static_cast<int64_t>(size_))
        return;
    if (kept < 0) {
        size_ = 0;
        exp10_ = 0;
        return;
    }
    const bool up = digits_[kept] >= '5';
    size_ = static_cast<uint8_t>(kept);
    if (up) {
        // Carries through the trailing nines; all nines (or nothing kept) become 1 at the next
        // power of ten: 999 -> 1000, trimmed to "1".
        size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9')
            --i;
        if (i == 0) {
            digits_[0] = '1';
            size_ = 1;
            ++exp10_;
        } else {
            ++digits_[i - 1];
            size_ = static_cast<uint8_t>(i);
        }
    }
    trim();
}

void XlsDecimal::trim() {
    while (size_ > 0 && digits_[size_ - 1] == '0')
        --size_;
    if (size_ == 0)
        exp10_ = 0;
}

void XlsDecimal::appendIntegerDigits(XlsDigits& out) const {
    const int64_t count = integerDigitCount();
    if (count == 0)
        return;
    const size_t own = static_cast<size_t>(std::min<int64_t>(count, size_));
    out.append(digits_, own);
    out.append(static_cast<size_t>(count - static_cast<int64_t>(own)), '0');
}

void XlsDecimal::appendFractionDigits(int64_t count, XlsDigits& out) const {
    for (int64_t i = 0; i < count; ++i) {
        int64_t index = exp10_ + 1 + i;  // position in digits_ of the i-th digit after the point
        out.push_back((!isZero() && index >= 0 && index < static_cast<int64_t>(size_)) ? digits_[index] : '0');
    }
}

double XlsDecimal::fraction() const {
    // The digits after the point as a whole number over a power of ten: both are exact doubles
    // (at most 15 digits, at most 10^17), so the one rounding of the division gives the nearest
    // double to the decimal fraction.
    const int64_t count = XlsFormatLimits::kSignificantDigits + 2;  // the digits after the point that count
    uint64_t numerator = 0;
    int64_t places = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t index = exp10_ + 1 + i;
        if (isZero() || index >= static_cast<int64_t>(size_))
            break;
        numerator = numerator * 10 + (index >= 0 ? static_cast<uint64_t>(digits_[index] - '0') : 0);
        places = i + 1;
    }
    return static_cast<double>(numerator) / static_cast<double>(kPowersOf10[places]);
}

void incrementDigits(XlsDigits& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend(1, '1');
}

}  // namespace KvoCommon
