#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/XlsDecimal.h"

using KvoCommon::XlsDecimal;

namespace {

// The 15 significant digits (trailing zeros dropped) and power of ten that std::to_chars rounds
// value to, the reference for every value.
std::string reference(double value) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    std::string text(buffer, end);
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits + "e" + std::to_string(std::stoi(text.substr(e + 1)));
}

std::string decimal(double value) {
    XlsDecimal d(value);
    return std::string(d.digits()) + "e" + std::to_string(d.exponent());
}

}  // namespace

// Rounding to 15 digits agrees with std::to_chars everywhere: across magnitudes, on numbers of
// few decimals, on whole numbers, next to powers of ten, on values half-way at the 16th digit and their neighbours.
TEST(XlsDecimal, RoundsToFifteenDigitsAsToCharsDoes) {
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const double mantissa = double(next() >> 11) / double(1ull << 53);
        const double value = mantissa * std::pow(10.0, int(next() % 40) - 20);
        ASSERT_EQ(decimal(value), reference(value)) << value;
    }
    // Numbers of up to six decimals, as sheets hold them, and their neighbours.
    for (int i = 0; i < 100000; ++i) {
        const double value = double(next() % 1000000000000000ull) / std::pow(10.0, int(next() % 7));
        for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
            ASSERT_EQ(decimal(near), reference(near)) << near;
    }
    for (double power = 1e-10; power < 1e17; power *= 10) {
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), power * 9.999999999999995,
                             power * 1.0000000000000005, power * 0.5, power * 0.125}) {
            EXPECT_EQ(decimal(value), reference(value)) << value;
        }
    }
    for (double whole : {1.0, 7.0, 40000.0, 999999999999999.0, 123456789012345.0, 1e15 - 1, 4503599627370497.0})
        EXPECT_EQ(decimal(whole), reference(whole)) << whole;
    // Exactly half-way at the 16th digit (a whole number of 15 digits and a half), and near it.
    for (double half : {100000000000000.5, 123456789012345.5, 999999999999999.5, 1000000000000000.5,
                        0.5000000000000005, 2.0000000000000004})
        for (double value : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
            EXPECT_EQ(decimal(value), reference(value)) << value;
    EXPECT_EQ(decimal(std::numeric_limits<double>::denorm_min()), reference(std::numeric_limits<double>::denorm_min()));
    EXPECT_TRUE(XlsDecimal(0.0).isZero());
}

// The integer form of the digits is given from 1e-8 up to 1e15 (whole numbers and all; a tie at
// the 16th digit is left to the decimal conversion), declined outside, and is the same number as
// the decimal digits.
TEST(XlsDecimal, IntegerDigitsAreTheDecimalDigits) {
    auto given = [](double value) {
        uint64_t digits = 0;
        int count = 0;
        int64_t exponent = 0;
        if (!XlsDecimal::roundedDigits(value, digits, count, exponent))
            return false;
        const XlsDecimal d(value);
        const std::string text = digits == 0 ? std::string() : std::to_string(digits);
        EXPECT_EQ(text, std::string(d.digits())) << value;
        EXPECT_EQ(count, static_cast<int>(text.size())) << value;
        EXPECT_EQ(exponent, d.exponent()) << value;
        return true;
    };
    uint64_t state = 987654321;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    int answered = 0, asked = 0;
    for (int i = 0; i < 100000; ++i) {
        const double mantissa = 1.0 + double(next() >> 11) / double(1ull << 53);
        const double value = mantissa * std::pow(10.0, int(next() % 22) - 8);
        if (value >= 1e15)
            continue;
        ++asked;
        answered += given(i % 2 ? value : std::floor(value)) ? 1 : 0;
    }
    EXPECT_GT(answered, asked * 99 / 100);
    for (double value : {0.0, -0.0, 1.0, -7.0, 0.375, 1.0 / 7.0, 2e-8, 999999999999999.0, 999999999999999.9, 40000.0})
        EXPECT_TRUE(given(value)) << value;
    for (double value : {1e15, 1e300, 9.9e-9, std::numeric_limits<double>::denorm_min(), 100000000000000.5,
                         17720760281250.75})
        EXPECT_FALSE(given(value)) << value;
}
