#pragma once
#include <cstdint>
#include <string>

namespace KvoCommon {

// A non-negative number as a spreadsheet shows it: at most 15 significant decimal digits
// d1 d2 ... dn standing for 0.d1d2...dn x 10^(exp10 + 1), so that exp10 is the power of ten of d1.
// Rounding is done on these digits, half away from zero, which is how 2.675 becomes "2.68" although
// the nearest double is a little below it.
class XlsDecimal {
public:
    XlsDecimal() = default;
    // |value| rounded to 15 significant digits; value must be finite.
    explicit XlsDecimal(double value);

    bool isZero() const { return digits_.empty(); }
    const std::string& digits() const { return digits_; }  // no trailing zeros
    int64_t exponent() const { return exp10_; }

    // Multiplies by 10^n (percent signs and trailing commas move the point).
    void shift(int64_t n);
    // Keeps `decimals` digits after the point (may be negative: rounds to tens, hundreds, ...).
    void roundToDecimals(int64_t decimals);
    // Keeps `count` significant digits (count >= 1).
    void roundToSignificant(int64_t count);

    // The digits before the point, without leading zeros ("" when below 1).
    std::string integerDigits() const;
    // The first `count` digits after the point, padded with zeros.
    std::string fractionDigits(int64_t count) const;
    // The digits after the point as a number in [0, 1).
    double fraction() const;

private:
    void roundAt(int64_t kept);
    void trim();

    std::string digits_;
    int64_t exp10_ = 0;
};

// Adds one to a string of decimal digits ("" counts as 0).
std::string incrementDigits(std::string digits);

}  // namespace KvoCommon
