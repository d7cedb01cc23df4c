#include "common/XlsDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/XlsFormatLimits.h"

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
            digits_ += c;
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
    if (kept >= static_cast<int64_t>(digits_.size()))
        return;
    if (kept < 0) {
        digits_.clear();
        return;
    }
    bool up = digits_[kept] >= '5';
    digits_.resize(kept);
    if (up) {
        std::string bumped = incrementDigits(digits_);
        if (bumped.size() > digits_.size())
            ++exp10_;  // 999 -> 1000, or nothing kept and the dropped digit rounded up to 1
        digits_ = bumped;
    }
    trim();
}

void XlsDecimal::trim() {
    while (!digits_.empty() && digits_.back() == '0')
        digits_.pop_back();
    if (digits_.empty())
        exp10_ = 0;
}

std::string XlsDecimal::integerDigits() const {
    if (isZero() || exp10_ < 0)
        return std::string();
    std::string out = digits_.substr(0, static_cast<size_t>(std::min<int64_t>(exp10_ + 1, digits_.size())));
    out.append(static_cast<size_t>(std::max<int64_t>(0, exp10_ + 1 - static_cast<int64_t>(digits_.size()))), '0');
    return out;
}

std::string XlsDecimal::fractionDigits(int64_t count) const {
    std::string out;
    if (count <= 0)
        return out;
    out.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        int64_t index = exp10_ + 1 + i;  // position in digits_ of the i-th digit after the point
        out += (!isZero() && index >= 0 && index < static_cast<int64_t>(digits_.size())) ? digits_[index] : '0';
    }
    return out;
}

double XlsDecimal::fraction() const {
    std::string text = "0." + fractionDigits(XlsFormatLimits::kSignificantDigits + 2);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string incrementDigits(std::string digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace KvoCommon
