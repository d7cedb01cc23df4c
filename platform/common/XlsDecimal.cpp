#include "common/XlsDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace KvoCommon {

XlsDecimal::XlsDecimal(double value) {
    value = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value))
        return;
    // "d.dddddddddddddde+XXX": std::to_chars is exact and ignores the process locale.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                XlsFormatLimits::kSignificantDigits - 1);
    std::string_view text(buffer, result.ptr - buffer);
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            digits_[size_++] = c;
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    exp10_ = exponent;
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
    XlsDigits text;
    text.append("0.", 2);
    appendFractionDigits(XlsFormatLimits::kSignificantDigits + 2, text);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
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
