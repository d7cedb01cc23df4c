/*
 * Runs the number-format engine over each combination of code, number and cell variant, then over
 * each code with a few texts, and returns the results as tab-separated lines. The order of the
 * lines follows the arrays and the nesting of the loops, so inserting or moving an entry shifts
 * the lines after it. The inputs are constants or computed from a fixed seed, so a run can be
 * compared with stored lines.
 */
#include "support/NumberFormatTable.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/XlsFormatString.h"

namespace kvotest {

namespace {

using KvoCommon::UnicodeString;
using KvoCommon::XlsFormatCode;
using KvoCommon::XlsFormatString;

// The fixture's codes, the bench workbooks' codes and a few more shapes (grouping with decimals,
// scaling, fractions, exponents, conditions, colours, dates, text sections).
const char* const kCodes[] = {
    "General", "0", "0.00", "#,##0", "#,##0.00", "\"\\\"#,##0;\"\\\"\\-#,##0", "\"\\\"#,##0.00;[Red]\"\\\"\\-#,##0.00",
    "0%", "0.00%", "0.00E+00", "#\\ ?/?", "#\\ ??" "/??", "yyyy/m/d", "d\\-mmm\\-yy", "d\\-mmm", "mmm\\-yy",
    "h:mm\\ AM/PM", "h:mm:ss\\ AM/PM", "h:mm", "h:mm:ss", "yyyy/m/d\\ h:mm", "\\$#,##0_);\\(\\$#,##0\\)",
    "\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)", "m/d/yy", "yyyy\"年\"m\"月\"d\"日\"", "h\"時\"mm\"分\"ss\"秒\"",
    "#,##0;\\-#,##0", "#,##0.00;[Red]\\-#,##0.00", "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ",
    "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ", "mm:ss", "[h]:mm:ss", "mm:ss.0", "##0.0E+0", "@",
    "[$-411]ge\\.m\\.d", "[$-411]ggge\"年\"m\"月\"d\"日\"", "ge.m.d", "[<5]\"a\"0;0", "[<=-1]\"a\"0;\"b\"0",
    "[>=0]\"p\"0;\"n\"0", "[<0]\"neg\"0;0", "[>100]\"big\"0;[<-100]\"small\"0;0", "0;[Red]0", "0;\"x\"-0", "0.0,,",
    "#,##0,", "??0.0?", "#.##", "0.###", "00000", "000-00-0000", "0 \"units\"", "\\0", "[Color10]0", "*x0", "# ?/8",
    "0/100", "?/?", "0 0/0", "# ???" "/???", "#,###", "0.0E-0", "0E+0", "#0.0E+00", "0.000E+000",
    "mmmmm dddd ddd mmmm mmm", "[mm]:ss", "[ss]", "[h]:mm", "h AM/PM", "dd/mm/yyyy hh:mm:ss", "hh:mm:ss.000",
    "yy", "yyyy-mm-dd", "\"x\"@\"y\"", "@\" units\"", "0;-0;;@", ";;;", "0;0;0", "General;General", "General \"x\"",
    "[$€-407] #,##0.00", "[>10]0;[<-10]0", "[<=0]\"a\"0;0", "\"yes\"", "0.0;;", ".00", "0.", "0.?",
    "#,##0.000", "0.0000000000", "#,##0.00 ;(#,##0.00)", "[Blue]0.00;[Red]-0.00;[Green]0.00;[Magenta]@",
    "0.00_);(0.00)", "#,##0.0,", "0.0%", "%0", "0.00\"%\"", "[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0",
};

// Values around every rounding, width and date edge, then spread over many magnitudes.
std::vector<double> tableValues() {
    // Several entries are close neighbours on purpose: 0.3 and 0.1 + 0.2 differ only in the last
    // bits, and 2.675 is stored slightly below its decimal form, which matters for rounding to two
    // places. The fractions over 1440 are whole minutes of a day, and 59, 60 and 61 surround the
    // serial that Excel's 1900 date system counts as 29 February 1900.
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, 2.675, 0.3, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, -1.0 / 3.0,
        0.125, 0.375, 0.05, 0.005, 0.0005, 0.00005, 1e-7, -1e-7, 1e-10, 1.23456789e-5, 9.995, 99.995, 999.995,
        0.994, 0.995, 0.9999999999, 7.0, 10.0, 99.5, 100.0, 101.0, -101.0, 1000.0, 1234.5, -1234.5, 12345.678,
        -12345.678, 999999.5, 1234567.891, 123456789.0, 1234567890.0, 12345678901.0, 99999999999.0,
        100000000000.0, 1234567890123.0, 1e15, 123456789012345678.0, 1e16, 1e20, 1e21, 9.99e99, 9.999999e99,
        1e100, 1e-100, 1.5e-300, 1e308, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        59.0, 60.0, 61.0, 366.0, 1462.0, 36526.5, 40000.0, 45351.0, 45351.75, 45351.999999, 0.999994, 0.9999999,
        0.5000057870, 1.0 / 1440.0, 29.0 / 1440.0, 2958465.0, 2958465.999, 2958466.0, 2957003.5, -0.4, -45351.0,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 3.14159265358979,
        2.718281828459045, 1.0 / 7.0, 22.0 / 7.0, 355.0 / 113.0, 0.0625, 5.875, 12.1, 0.001, 4.4e-5,
    };
    // A fixed sequence of mantissas and exponents: the same table on every machine.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 60; ++i) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, which keeps the sequence the same
        // everywhere.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, as many as a double holds exactly, so the mantissa lies in [0,
        // 1).
        double mantissa = double(state >> 11) / double(1ull << 53);
        // The remainder 0 to 24 becomes an exponent from -12 to 12.
        int exponent = int((state >> 3) % 25) - 12;
        double value = mantissa * std::pow(10.0, exponent);
        // Every third value, starting with the first, is negated.
        values.push_back(i % 3 == 0 ? -value : value);
    }
    return values;
}

// Widths in characters and date systems: the converter's wide cell, narrow cells, an unknown width.
struct Variant {
    double width;
    // Index into the `engines` array of numberFormatTableLines, so it must be 0 or 1.
    int system;
};
// The wide cell in system 0 must stay first: the loop below takes that entry as the reference for
// the others.
constexpr Variant kVariants[] = {{200.0, 0}, {200.0, 1}, {11.0, 0}, {6.0, 0}, {3.0, 0}, {0.0, 0}};

const char* const kTexts[] = {"", "abc", "item 7 of column 8", "-12", "a\"b"};

std::string utf8(const UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

// Without a precision, to_chars writes the fewest digits that read back to the same double: 0.1 +
// 0.2 gives 0.30000000000000004, while 0.3 stays 0.3. The longest such text has 24 characters, so
// the buffer is large enough.
std::string shortest(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<std::string> numberFormatTableLines() {
    const std::vector<double> values = tableValues();
    std::vector<std::string> lines;
    for (const char* codeText : kCodes) {
        const UnicodeString codeString = UnicodeString::fromUTF8(codeText);
        // Parsed once per code and shared by all its values, variants and texts.
        const XlsFormatCode code = XlsFormatString::parse(codeString);
        const XlsFormatString engines[] = {XlsFormatString(0), XlsFormatString(1)};
        for (double value : values) {
            // The wide cell in the 1900 system always; another width or system where it shows otherwise.
            std::string wide;
            for (const Variant& variant : kVariants) {
                // Starts at 0 for each case, so a colour from one case can't show up in the next.
                uint8_t color = 0;
                // The colour is part of the compared string, so a variant that differs from the
                // wide cell in colour alone still gets its line.
                const std::string shown =
                    utf8(engines[variant.system].formatNumber(value, variant.width, code, &color)) + "\t" +
                    std::to_string(color);
                // Compares addresses, not contents, to recognise the first variant. Each code and
                // value therefore gives between one line, when all variants agree, and six.
                if (&variant == &kVariants[0])
                    wide = shown;
                else if (shown == wide)
                    continue;
                lines.push_back(std::string(codeText) + "\t" + shortest(value) + "\t" + shortest(variant.width) +
                                "\t" + std::to_string(variant.system) + "\t" + shown);
            }
        }
        // Texts are formatted once per code, since formatText takes no width; a "-" fills that
        // column, and the next one holds 1 or 0 for its result.
        for (const char* value : kTexts) {
            uint8_t color = 0;
            UnicodeString text;
            const bool shaped = XlsFormatString().formatText(UnicodeString::fromUTF8(value), code, text, &color);
            lines.push_back(std::string(codeText) + "\tt:" + value + "\t-\t" + std::to_string(shaped) + "\t" +
                            utf8(text) + "\t" + std::to_string(color));
        }
    }
    return lines;
}

}  // namespace kvotest
