#include "KvoGraphic/Vexum/chart/FormatDouble.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "KvoGraphic/Vexum/chart/Utf8String.h"

namespace Vexum {

namespace {

// printf's "%.<precision>f" or "%.6g" in the C locale.
std::string printed(double value, std::chars_format format, int precision) {
    // Fixed notation of a double has at most 309 integer digits; precision adds its decimals. The
    // text is made on the stack, so that a short one takes no heap memory.
    const size_t room = 330 + static_cast<size_t>(precision);
    std::array<char, 1024> local;
    std::string large(room > local.size() ? room : 0, '\0');
    char* const text = large.empty() ? local.data() : large.data();
    const auto result = std::to_chars(text, text + room, value, format, precision);
    return std::string(text, result.ptr);
}

}  // namespace

std::string formatDoubleText(double value) {
    if (std::isnan(value) || value == HUGE_VAL)
        value = 0;
    // A whole number of thousandths of at most six significant digits is its own "%g" text.
    char thousandths[16];
    if (char* end = writeThousandths(thousandths, value)) {
        char* first = thousandths;
        while (first < end && (*first < '1' || *first > '9'))
            ++first;
        if (std::count_if(first, end, [](char c) { return c >= '0' && c <= '9'; }) <= 6)
            return std::string(thousandths, static_cast<size_t>(end - thousandths));
    }
    const std::string text = printed(value, std::chars_format::general, 6);
    const size_t e = text.find('e');
    if (e == std::string::npos || e == 0)
        return text;
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent >= 0)
        return printed(value, std::chars_format::fixed, 0);
    std::string fixed = printed(value, std::chars_format::fixed, 15 - exponent);
    fixed.erase(fixed.find_last_not_of('0') + 1);
    return fixed;
}

KvoCommon::KVValue formatDouble(double value) { return textValue(formatDoubleText(value)); }

}  // namespace Vexum
