#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "common/XlsFormatString.h"
#include "support/NumberFormatFixture.h"

using namespace KvoCommon;

namespace {

// The cell width the chart converter passes: a 1000-wide rectangle with a 200-twip font.
constexpr double kWide = 200.0;

UnicodeString u(const std::string& s) { return UnicodeString::fromUTF8(s); }
std::string utf8(const UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

std::string shown(const XlsFormatString& engine, double number, const std::string& code, double width = kWide) {
    return utf8(engine.formatNumber(number, width, u(code)));
}

std::string shownText(const std::string& value, const std::string& code) {
    UnicodeString text;
    XlsFormatString().formatText(u(value), u(code), text);
    return utf8(text);
}

// Every cell shows what LibreOffice or Gnumeric shows, or the listed text where it differs from both.
void compareWithFixture(const std::string& name, int date1904) {
    XlsFormatString engine(date1904);
    const auto rows = kvotest::numberFormatRows(name);
    ASSERT_GT(rows.size(), 5u);
    for (const auto& row : rows) {
        if (row.isText()) {
            EXPECT_EQ(row.judge(shownText(row.text(), row.code)), "") << row.code << " " << row.value;
            continue;
        }
        EXPECT_EQ(row.judge(shown(engine, row.number(), row.code)), "") << row.code << " " << row.value;
        // The workbook reader's built-in era formats carry no locale tag.
        if (row.code.rfind("[$-411]", 0) == 0) {
            EXPECT_EQ(row.judge(shown(engine, row.number(), row.code.substr(7))), "") << row.code << " " << row.value;
        }
    }
}

}  // namespace

TEST(XlsFormatString, FixtureTextsAsLibreOfficeOrGnumericShowThem) {
    compareWithFixture("formats", 0);
    compareWithFixture("grid", 0);
}

TEST(XlsFormatString, FixtureTextsIn1904System) { compareWithFixture("formats1904", 1); }

namespace {

struct Case {
    double number;
    const char* code;
    double width;
    const char* expected;
};

void expectCases(const XlsFormatString& engine, std::initializer_list<Case> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(shown(engine, c.number, c.code, c.width), c.expected) << c.code << " " << c.number << " width " << c.width;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(XlsFormatString, GeneralFitsElevenCharactersOrTheCell) {
    expectCases(XlsFormatString(), {
        {3.14159265358979, "General", kWide, "3.141592654"},
        {-1.0 / 3, "General", kWide, "-0.333333333"},  // the sign is not counted
        {1234.56789012, "", kWide, "1234.56789"},        // an empty code is General
        {12345678901.0, "General", kWide, "12345678901"},
        {2.9999999999999996, "General", kWide, "3"},        // its millionths are whole: no point
        {0.000001, "General", kWide, "0.000001"},
        {1234.25, "General", kWide, "1234.25"},
        {12345.123456, "General", kWide, "12345.12346"},  // six decimals that do not fit
        {99999999999.5, "General", kWide, "1E+11"},      // rounding adds a digit: E notation
        {369435907027389.6, "General", kWide, "3.69436E+14"},  // its millionths do not fit 64 bits
        {0.000123456789, "General", kWide, "0.000123457"},
        {1.23456789e-05, "General", kWide, "1.23457E-05"},  // E notation keeps more digits
        {1e-10, "General", kWide, "1E-10"},
        {1e20, "General", kWide, "1E+20"},
        {1.5e300, "General", kWide, "1.5E+300"},
        {1234.5678, "General", 6, "1234.6"},
        {-1234.5678, "General", 6, "-1235"},
        {123456789, "General", 5, "1E+08"},
        {123456789, "General", 4, "####"},  // not even E notation fits
        {0.5, "General", 0, "0.5"},         // no known width: 11 characters
        {kNaN, "General", 3, "###"},
        {std::numeric_limits<double>::infinity(), "0.00", kNaN, "#"},
    });
}

TEST(XlsFormatString, ACodeWithoutSectionsShowsWhatGeneralShows) {
    const XlsFormatString engine;
    const XlsFormatCode general = XlsFormatString::parse(UnicodeString(u"General"));
    const XlsFormatCode none;
    for (double number : {0.0, -0.0, 3.14159265358979, -1.0 / 3, 12345678901.0, 99999999999.5, 369435907027389.6,
                          1.23456789e-05, -1e-10, 1.5e300, -1234.5678, 123456789.0, kNaN,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        for (double width : {kWide, 6.0, 5.0, 4.0, 3.0, 0.0}) {
            uint8_t generalColor = 9, noneColor = 9;
            EXPECT_EQ(utf8(engine.formatNumber(number, width, none, &noneColor)),
                      utf8(engine.formatNumber(number, width, general, &generalColor)))
                << number << " width " << width;
            EXPECT_EQ(noneColor, generalColor);
        }
    }
    UnicodeString generalText, noneText;
    uint8_t generalColor = 9, noneColor = 9;
    EXPECT_EQ(engine.formatText(UnicodeString(u"abc"), none, noneText, &noneColor),
              engine.formatText(UnicodeString(u"abc"), general, generalText, &generalColor));
    EXPECT_EQ(utf8(noneText), utf8(generalText));
    EXPECT_EQ(noneColor, generalColor);
}

TEST(XlsFormatString, DatesAndTimesOutsideTheFixture) {
    XlsFormatString engine;
    expectCases(engine, {
        {0, "yyyy/m/d dddd", kWide, "1900/1/0 Saturday"},
        {59, "yyyy/m/d", kWide, "1900/2/28"},
        {0.99999999, "h:mm:ss", kWide, "0:00:00"},  // rounded to the second, then the day carries
        {0.5000058, "h:mm:ss", kWide, "12:00:01"},
        {0.5000058, "h:mm", kWide, "12:00"},        // minutes are cut, not rounded
        {0.75, "h:mm a/p", kWide, "6:00 p"},        // the halves are written as the code writes them
        {0.25, "h am/PM", kWide, "6 am"},
        {-0.5, "[h]:mm;-[h]:mm", kWide, "-12:00"},  // the negative section shows the magnitude
        {-1, "yyyy/m/d", 10, "##########"},         // no negative dates
        {-0.25, "h:mm:ss", kWide, std::string(200, '#').c_str()},
        {2958466, "yyyy/m/d", 5, "#####"},          // past 31 December 9999
        {1e300, "[h]", 3, "###"},
        {32515, "ge.m.d", kWide, "S64.1.7"},
        {32516, "ggge.m.d", kWide, "\u5E73\u6210" "1.1.8"},
        {43585, "gge", kWide, "\u5E73" "31"},
        {43586, "ge", kWide, "R1"},
        {4594, "gee", kWide, "M45"},
        {4595, "gee", kWide, "T01"},
        {0.5123456, "ss.00000", kWide, "46.66000"},  // beyond three digits: written zeros
    });
    XlsFormatString plainCalendar(0, XlsFormatString::kSystemLocale, 0);
    expectCases(plainCalendar, {
        {0, "yyyy/m/d", kWide, "1899/12/30"},
        {60, "yyyy/m/d dddd", kWide, "1900/2/28 Wednesday"},
        {61, "yyyy/m/d", kWide, "1900/3/1"},
    });
}

// The calendar across the leap rules of centuries and at both ends of the serials, and parts of
// one digit or two.
TEST(XlsFormatString, CalendarEdges) {
    expectCases(XlsFormatString(), {
        {36585, "yyyy-mm-dd", kWide, "2000-02-29"},              // a century divisible by 400 leaps
        {73109, "yyyy-mm-dd", kWide, "2100-02-28"},
        {73110, "yyyy-m-d ddd", kWide, "2100-3-1 Mon"},           // other centuries do not
        {44196.999999999, "yyyy-mm-dd hh:mm:ss", kWide, "2021-01-01 00:00:00"},  // rounding carries the year
        {44196.99999, "yyyy-mm-dd hh:mm:ss", kWide, "2020-12-31 23:59:59"},
        {44205.5, "d/m/yy h", kWide, "9/1/21 12"},
        {44209.4, "d/m/yy h", kWide, "13/1/21 9"},
        {2958465.99999, "yyyy-mm-dd hh:mm:ss", kWide, "9999-12-31 23:59:59"},
        {2958465.999999999, "yyyy-mm-dd", 4, "####"},             // rounds past 31 December 9999
    });
    expectCases(XlsFormatString(1), {
        {0, "yyyy-mm-dd dddd", kWide, "1904-01-01 Friday"},
        {2957003, "yyyy-mm-dd", kWide, "9999-12-31"},
        {2957004, "yyyy-mm-dd", 3, "###"},
    });
}

// Sections of '#'s, '0's and '0' decimals, of 0.00E+00 shape and fractions with a written
// denominator are written from the number's 15 digits as an integer, or from one double product
// where that lies clear of a half; at the edges of that (doubles just below a half that their 15
// digits carry, half-way digits, 64-bit units exceeded, numbers from 1e15 on or below 1e-8) they
// round as the decimal digits do.
TEST(XlsFormatString, IntegerWrittenSectionsRoundAsTheirDecimalDigits) {
    expectCases(XlsFormatString(), {
        {999999999999999, "0.00", kWide, "999999999999999.00"},
        {1e15, "0.00", kWide, "1000000000000000.00"},
        {2.675, "0.00", kWide, "2.68"},
        {1.005, "0.00", kWide, "1.01"},
        {-0.004, "0.00", kWide, "0.00"},
        {123456789.123, "0.0000000000", kWide, "123456789.1230000000"},
        {1234567890.5, "0.0000000000", kWide, "1234567890.5000000000"},
        {0.4, "#,##0", kWide, "0"},
        {0.49999999999999994, "#,##0", kWide, "1"},
        {1234567.5, "#,##0", kWide, "1,234,568"},
        {999.5, "#,##0", kWide, "1,000"},
        {1e-9, "#,##0", kWide, "0"},
        {1234.005, "#,##0.00", kWide, "1,234.01"},
        {0.005, "0%", kWide, "1%"},
        {1234567, "0.0,,", kWide, "1.2"},
        {42, "00000", kWide, "00042"},
        {1234567, "#,##0000000000000000000000", kWide, "0,000,000,000,000,001,234,567"},
        {0.5, "#,##0000000000000000000000.00", kWide, "0,000,000,000,000,000,000,000.50"},
        {9.995, "0.00E+00", kWide, "1.00E+01"},
        {1.0049999999999999, "0.00E+00", kWide, "1.01E+00"},
        {9.9949999999999992e-7, "0.00E+00", kWide, "1.00E-06"},
        {0, "0.00E+00", kWide, "0.00E+00"},
        {1e-9, "0.00E+00", kWide, "1.00E-09"},
        {0.0000000099999, "0.00E+00", kWide, "1.00E-08"},
        {0.000123456, "0.00E+00", kWide, "1.23E-04"},
        {123456789012345678.0, "0.00E+00", kWide, "1.23E+17"},
        {1.5e300, "0.00E+00", kWide, "1.50E+300"},
        {95, "0E+0", kWide, "1E+2"},
        {-0.00123, "0.000E+000", kWide, "-1.230E-003"},
        {0.9999, "# ?/8", kWide, "1   "},
        {0, "# ?/8", kWide, "0   "},
        {2.5, "# ?/8", kWide, "2 4/8"},
        {0.0625, "# ?/8", kWide, " 1/8"},
        {0.062499999999999993, "# ?/8", kWide, " 1/8"},
        {-0.01, "# ?/8", kWide, "0   "},
        {1e15, "# ?/8", kWide, "1000000000000000   "},
        {123456789012.4, "# ?/8", kWide, "123456789012 3/8"},
        {1234567.125, "#,##0 ?/8", kWide, "1,234,567 1/8"},
        {3, "# 0/8", kWide, "3 0/8"},
        {0.123, "0% ?/8", kWide, "12% 2/8"},
    });
}

// The text written into the caller's string replaces all it held: a long text on the heap, a
// text shared with another string, a bogus string.
TEST(XlsFormatString, FmtnumReplacesWhatTheTextHeld) {
    const XlsFormatString engine;
    const XlsFormatCode code = XlsFormatString::parse(u("#,##0.00"));
    CELLV value;
    value.kind = CELLV::NUMBER;
    value.number = 1234.5;
    UnicodeString heap(u(std::string(100, 'x')));
    UnicodeString shared = heap;
    UnicodeString bogus;
    bogus.setToBogus();
    for (UnicodeString* text : {&heap, &shared, &bogus}) {
        engine.fmtnum(&value, KVValue(200.0), code, *text, nullptr);
        EXPECT_EQ(utf8(*text), "1,234.50");
    }
    EXPECT_EQ(utf8(heap), "1,234.50");
    engine.formatNumber(12345.0, 3.0, XlsFormatString::parse(u("General")), heap);
    EXPECT_EQ(utf8(heap), "###");
}

// Each way of writing a text (General, a plain section, a date, the decimal path, a text section)
// gives the same text into a fresh string, a string that held a longer or a shorter text, a string
// too small for the longest text its format can write, a shared, a read-only aliased and a bogus
// string; a text section may be given its own value as the text to write.
TEST(XlsFormatString, EveryWriterFillsAnyString) {
    const XlsFormatString engine;
    const struct {
        double number;
        const char* code;
        const char* expected;
    } cases[] = {
        {-0.5, "General", "-0.5"},
        {1234567.891, "#,##0.00 ;(#,##0.00)", "1,234,567.89 "},
        {-1234567.891, "#,##0.00 ;(#,##0.00)", "(1,234,567.89)"},
        {-0.001, "0.00", "0.00"},
        {0.000123, "0.00E+00", "1.23E-04"},
        {-3.375, "# ?/8", "-3 3/8"},
        {45351.75, "dddd, mmmm dd, yyyy h:mm AM/PM", "Thursday, February 29, 2024 6:00 PM"},
        {2.5, "0.0##", "2.5"},
        {1.0 / 3.0, "0.0000000000000000000000", "0.3333333333333330000000"},
        {-1234.5, "\"<\"#,##0.0\">\"", "-<1,234.5>"},
        {-2.0 / 3.0, "\"$\"0.00%\" up\"", "-$66.67% up"},
        {-1e14, "#,##0.00", "-100,000,000,000,000.00"},
    };
    const UnicodeString other = u(std::string(40, 'y'));
    for (const auto& c : cases) {
        const XlsFormatCode code = XlsFormatString::parse(u(c.code));
        UnicodeString fresh, longer(u(std::string(60, 'x'))), shorter(u("x")), small, shared(other), bogus;
        small.getBuffer(1);  // heap storage of one unit
        small.releaseBuffer(0);
        UnicodeString readOnly(false, other.getBuffer(), other.length());
        bogus.setToBogus();
        for (UnicodeString* text : {&fresh, &longer, &shorter, &small, &shared, &readOnly, &bogus}) {
            engine.formatNumber(c.number, kWide, code, *text);
            EXPECT_EQ(utf8(*text), c.expected) << c.code << " " << c.number;
        }
        EXPECT_EQ(other, u(std::string(40, 'y')));
    }
    // A text section writes at the text's exact length, into whatever string the caller gives.
    const XlsFormatCode code = XlsFormatString::parse(u("\"<\"@\">\""));
    for (const char* value : {"", "short", "a text longer than a fresh string holds in place"}) {
        const std::string expected = std::string("<") + value + ">";
        UnicodeString fresh, longer(u(std::string(60, 'x'))), shorter(u("x")), small, shared(other), bogus;
        small.getBuffer(1);
        small.releaseBuffer(0);
        UnicodeString readOnly(false, other.getBuffer(), other.length());
        bogus.setToBogus();
        for (UnicodeString* text : {&fresh, &longer, &shorter, &small, &shared, &readOnly, &bogus}) {
            EXPECT_TRUE(engine.formatText(u(value), code, *text));
            EXPECT_EQ(utf8(*text), expected) << value;
        }
        EXPECT_EQ(other, u(std::string(40, 'y')));  // the shared and aliased text is left as it was
        UnicodeString same = u(value);
        EXPECT_TRUE(engine.formatText(same, code, same));
        EXPECT_EQ(utf8(same), expected);
    }
}

TEST(XlsFormatString, FmtnumAndFmtstrReportTheSectionColour) {
    XlsFormatString engine;
    CELLV value;
    value.kind = CELLV::NUMBER;
    value.number = -5;
    UnicodeString text;
    unsigned char flag = 99;
    engine.fmtnum(&value, KVValue(200.0f), u("0;[Red]0"), text, &flag, nullptr, KVLength(0.0f), 0, 0, nullptr);
    EXPECT_EQ(utf8(text), "5");
    EXPECT_EQ(flag, 10);
    value.number = 5;
    engine.fmtnum(&value, KVValue(200), u("[Color10]0"), text, &flag, nullptr, KVLength(0.0f), 0, 0, nullptr);
    EXPECT_EQ(flag, 17);
    engine.fmtnum(&value, KVValue(200), u("0;[Red]0"), text, &flag, nullptr, KVLength(0.0f), 0, 0, nullptr);
    EXPECT_EQ(flag, 0);

    CELLV label;
    label.kind = CELLV::TEXT;
    label.text = u("abc");
    EXPECT_EQ(engine.fmtstr(&label, KVValue(200), u("0;0;0;[Blue]\"<\"@\">\""), text, &flag), 1);
    EXPECT_EQ(utf8(text), "<abc>");
    EXPECT_EQ(flag, 12);
    EXPECT_EQ(engine.fmtstr(&label, KVValue(200), u("[Red]0.00"), text, &flag), 0);
    EXPECT_EQ(utf8(text), "abc");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(engine.fmtstr(&label, KVValue(200), u("0;0;0;\"fixed\""), text, &flag), 1);
    EXPECT_EQ(utf8(text), "fixed");
}

TEST(XlsFormatString, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    XlsFormatString engine;
    EXPECT_EQ(shown(engine, 1234.5, "#,##0.00"), "1,234.50");
    EXPECT_EQ(shown(engine, 1.0 / 3, "General"), "0.333333333");
    EXPECT_EQ(shown(engine, 5, "[>4.5]\"big\"0;0"), "big5");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(XlsFormatString, DamagedCodesGiveATextAndNoCrash) {
    XlsFormatString engine;
    expectCases(engine, {
        {5, "\"abc", kWide, "abc"},             // unterminated quote: the rest is text
        {5, "0[", kWide, "5["},                  // unterminated bracket: written text
        {5, "0\\", kWide, "5"},                 // trailing backslash escapes nothing
        {5, "0_", kWide, "5 "},
        {5, "[>abc]0", kWide, "5"},             // a condition that is no number is ignored
        {5, "0;0;0;@;0;0", kWide, "5"},         // sections past the fourth are ignored
        {12345, "0.0E+", kWide, "12345.0E+"},   // no exponent digits: E+ is written text
        {1e300, "?/?", kWide, ("1" + std::string(300, '0') + "/1").c_str()},
        {1.5, "0,,,,,,,,,,", kWide, "0"},
        {2, "0%%%%", kWide, "200000000%%%%"},
        {0.3, "0/1234567890123", kWide, "37037037/123456789"},  // a written denominator is cut to 9 digits
    });
    // A long code and many placeholders stay linear.
    std::string manyZeros(20000, '0');
    EXPECT_EQ(shown(engine, 1, manyZeros).size(), 20000u);
    std::string manySections;
    for (int i = 0; i < 5000; ++i)
        manySections += "[Red];\"";
    EXPECT_NO_THROW(shown(engine, -1, manySections));
    EXPECT_EQ(shown(engine, 1, std::string(8000, '[')), std::string(8000, '['));
    EXPECT_EQ(shown(engine, 1e9, "0" + std::string(8000, ',')), "0");
    std::string exponents;
    for (int i = 0; i < 2000; ++i)
        exponents += "0E+";
    // The first E+ is the exponent; the later ones are written text and their zeros exponent digits.
    EXPECT_EQ(shown(engine, 1, exponents).substr(0, 9), "1E+0E+0E+");
    EXPECT_EQ(shown(engine, 1, exponents).size(), 2000u * 3);
    // Each '%' multiplies by 100: 4000 of them give a number of 8000 more digits.
    EXPECT_EQ(shown(engine, 1, "#,##0" + std::string(4000, '%')).size(), 1u + 8000 + 8000 / 3 + 4000);
}

TEST(XlsFormatString, FractionsTakeTheNearestDenominatorThatFits) {
    expectCases(XlsFormatString(), {
        {3.14159265358979, "# ???" "/???", kWide, "3  16/113"},  // literals split so that no trigraph forms
        {3.14159265358979, "# ?/?", kWide, "3 1/7"},
        {0.3, "?/?", kWide, "2/7"},
        {0.3, "??" "/??", kWide, " 3/10"},
        {2.9999, "# ?/?", kWide, "3    "},  // the fraction rounds up into the whole part
    });
    // More denominator digits than 64-bit arithmetic allows are cut to nine.
    std::string text = shown(XlsFormatString(), 0.123456789, "0/?????????????");
    size_t slash = text.find('/');
    ASSERT_NE(slash, std::string::npos);
    double numerator = std::stod(text.substr(0, slash)), denominator = std::stod(text.substr(slash + 1));
    EXPECT_LT(denominator, 1e9);
    EXPECT_NEAR(numerator / denominator, 0.123456789, 1e-12);
}
