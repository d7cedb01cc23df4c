#pragma once
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/KVValue.h"

namespace Vexum {

// Writes a number below 10^4 in magnitude that is a whole number of thousandths (most lengths,
// percentages and values of a chart) as its digits and up to three decimals without trailing
// zeros, and returns the end; null for any other number (negative zero included). That text is
// the number's shortest form that reads back the same, and its fixed form is never longer than
// its exponent form. `out` has room for 10 bytes.
template <class Real>
char* writeThousandths(char* out, Real v) {
    if (!(std::fabs(v) < Real(10000)) || (v == 0 && std::signbit(v)))
        return nullptr;
    const long long thousandths = std::llround(v * Real(1000));
    if (Real(thousandths) / Real(1000) != v)
        return nullptr;
    if (thousandths < 0)
        *out++ = '-';
    const auto magnitude = static_cast<unsigned>(std::llabs(thousandths));
    out = std::to_chars(out, out + 4, magnitude / 1000).ptr;
    if (unsigned fraction = magnitude % 1000) {
        *out++ = '.';
        for (unsigned unit = 100; fraction != 0; unit /= 10) {
            *out++ = static_cast<char>('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return out;
}

// The converter's text of a double: six significant digits as "%g" writes them, or, where that
// would use an exponent, every integer digit (no decimals) for a large number and 15 digits past
// the exponent, trailing zeros removed, for a small one. Infinity and NaN give 0; -infinity
// gives "-inf".
std::string formatDoubleText(double value);
// formatDoubleText as the text of a KVValue.
KvoCommon::KVValue formatDouble(double value);

}  // namespace Vexum
