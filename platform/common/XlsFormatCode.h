#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unicode/unistr.h>
#include <vector>

#include "common/XlsSmallBuffer.h"

namespace KvoCommon {

using icu::UnicodeString;

// One element of a format section.
enum class XlsTokenKind : uint8_t {
    Literal,         // `text` is shown as it stands
    Digit,           // digit placeholder `ch`: '0' (digit or 0), '#' (digit or nothing), '?' (digit or space)
    Point,           // the decimal point
    Percent,         // '%': shown, and the number is multiplied by 100
    Exponent,        // scientific notation: `ch` is 'E' or 'e', `sign` is '+' (always a sign) or '-'
    Slash,           // the bar of a fraction
    Denominator,     // a written denominator: `value`
    General,         // the number in the General form
    Text,            // '@': the cell's text
    Year,            // date and time parts, `count` letters
    Month,
    Day,
    Hour,
    Minute,
    Second,
    SecondFraction,  // `count` digits of a second after the point
    AmPm,            // `text` is "AM/PM" or "A/P" as written; the hours count to 12
    ElapsedHours,    // [h], [mm], [ss]: the whole duration in that unit
    ElapsedMinutes,
    ElapsedSeconds,
    Era,             // Japanese era name: 1 letter initial, 2 first character, 3 full name
    EraYear,         // year of the Japanese era
};

struct XlsFormatToken {
    XlsTokenKind kind = XlsTokenKind::Literal;
    UnicodeString text;  // the code as written (what a Literal shows)
    int count = 0;
    char16_t ch = 0;
    char16_t sign = 0;
    int64_t value = 0;
};

// A leading "[<=100]" of a section.
struct XlsFormatCondition {
    enum Op : uint8_t { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
    Op op = None;
    double value = 0.0;

    bool isSet() const { return op != None; }
    bool matches(double number) const;
};

enum class XlsSectionKind : uint8_t { Fixed, Scientific, Fraction, Date, Text };

// The part of a number that a digit placeholder shows.
enum class XlsDigitPart : uint8_t { Integer, Decimal, Exponent, Numerator, Denominator };

// Where the digit placeholders of a fixed, scientific or fraction section go, worked out once
// when the code is parsed.
struct XlsSectionLayout {
    std::vector<XlsDigitPart> parts;  // per token (meaningful for Digit tokens)
    // The placeholder characters ('0', '#', '?') of each part, left to right.
    std::vector<char16_t> integer, decimal, exponent, numerator, denominator;
    int64_t writtenDenominator = 0;  // the denominator of "?/8", 0 when it is not written
    bool hasGeneral = false;         // a General token shows the number itself
    bool generalOnly = false;        // the section is one General token and nothing else
    // The digits are written straight from integers: the whole placeholders are '#'s then '0's, each
    // run of placeholders is unbroken, the rest is written text, and the section is a fixed one
    // with at least one whole '0' and '0' decimals, a scientific one of "0.00E+00" shape (one '0',
    // '0' decimals, '0' exponent digits) or a fraction with a written denominator ("# ?/8").
    bool plain = false;
    int plainZeros = 0;  // the '0' placeholders of the whole part of a plain section
};

// One step of a section's write program.
enum class XlsWriteOp : uint8_t {
    Text,            // the program's text [at, at + count)
    Whole,           // the whole digits of a plain section
    Decimals,        // `count` digits after the point
    ExponentMark,    // `ch`, then '-' for a negative exponent or '+' when `flag` is set
    ExponentDigits,  // the exponent's magnitude, at least `count` digits
    Numerator,       // a fraction's numerator in its placeholders (spaces for a whole number)
    Slash,           // '/' (a space for a whole number)
    Denominator,     // the written denominator, the text [at, at + count) (nothing for a whole number)
    Year,            // `count` 2: the last two digits; 4: the whole year
    Month,           // at least `count` digits
    MonthName,       // `count` letters of the name, 0 for all
    Day,
    DayName,
    Hour,
    Minute,
    Second,
    SecondFraction,  // '.' and `count` digits of the section's second digits
    AmPm,            // the text [at, at + count) before noon, [at + count, at + count + flag) after
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
    Era,             // `count` 1: initial, 2: first character, 3: full name
    EraYear,
    CellText,        // a text section's '@': the cell's text
};

struct XlsWriteStep {
    XlsWriteOp op = XlsWriteOp::Text;
    uint8_t flag = 0;
    char16_t ch = 0;  // ExponentMark: the mark; a date or time part: a character written before it, 0 for none
    uint32_t count = 0;
    uint32_t at = 0;
};

// A plain section's program in the shape that nearly every one has, so that it is written without
// walking its steps: a written text, the whole digits, a written text, then the decimals, a written
// text and for a scientific section the exponent's mark, its digits and a written text; or for a
// fraction the numerator, the bar, the written denominator and a written text. Any of the texts
// and the decimals may be missing.
struct XlsPlainShape {
    bool ready = false;
    uint32_t decimals = 0;
    uint32_t at[4] = {}, count[4] = {};  // the program texts around the digits
    char16_t exponentMark = 0;           // 0 for a fixed section
    bool exponentSign = false;           // '+' before an exponent that is not negative
    uint32_t exponentDigits = 0;         // the least digits of the exponent
    bool fraction = false;
    uint32_t denominatorAt = 0, denominatorCount = 0;  // the written denominator in the program text
};

// What a plain number section, a date section or a text section writes, worked out when the code is parsed: a
// short list of steps with the written texts joined, so that a call writes the steps in order
// without deciding again what each token means.
struct XlsWriteProgram {
    std::vector<XlsWriteStep> steps;
    std::u16string text;    // the written texts of the Text and AmPm steps, end to end
    size_t maxLength = 0;   // the most units the steps write; for a number section, the whole and
                            // exponent digits and the minus sign left out; for a text section,
                            // the cell's text left out
    size_t quickLength = 0; // a plain number section: the most units writePlainQuickly writes, the
                            // minus sign included
    size_t cellTexts = 0;   // a text section: how many times it shows the cell's text
    XlsPlainShape shape;    // a plain fixed or scientific section: its steps in straight lines, when
                            // they fit the shape
    bool needsDate = false; // a date section shows a part of the calendar date
    bool ready = false;
};

// A display text being built, in place while it is short.
using XlsText = XlsSmallBuffer<char16_t, 48>;

inline void appendText(XlsText& out, const UnicodeString& text) {
    out.append(text.getBuffer(), static_cast<size_t>(text.length()));
}

// Writes n units to out and returns their end; for the writers of section programs.
inline char16_t* putText(const char16_t* text, size_t n, char16_t* out) {
    if (n == 1) {
        *out = *text;  // the common single character, without a call to memcpy
        return out + 1;
    }
    std::memcpy(out, text, n * sizeof(char16_t));
    return out + n;
}

struct XlsFormatSection {
    XlsSectionKind kind = XlsSectionKind::Fixed;
    std::vector<XlsFormatToken> tokens;
    XlsFormatCondition condition;
    uint8_t color = 0;     // palette index of a colour tag, 0 for none
    int64_t shift = 0;     // power of ten applied first: +2 per '%', -3 per trailing ','
    bool grouping = false; // thousands separators in the integer part
    XlsSectionLayout layout;  // fixed, scientific and fraction sections
    int secondDigits = 0;      // a date section: the most digits of a second shown after the point
    bool twelveHours = false;  // a date section: an AM/PM part makes the hours count to 12
    XlsWriteProgram program;   // plain number sections, date sections and the text section
};

// A number-format code split into its sections.
class XlsFormatCode {
public:
    explicit XlsFormatCode(const UnicodeString& code);
    // A code without sections: numbers in the General form, texts as they are, no colour; what
    // "General" shows.
    XlsFormatCode() = default;

    struct Choice {
        const XlsFormatSection* section = nullptr;  // null: show the number in the General form
        bool showSign = true;                       // a negative number keeps its minus sign
    };
    // The section that shows `number`, chosen by the sections' conditions or by sign.
    Choice choose(double number) const {
        if (oneSection_)
            return {numbers_.data(), true};  // the common code of one section without a condition
        return chooseByConditions(number);
    }
    // The section that shows a text, or null when texts are shown as they are.
    const XlsFormatSection* textSection() const { return text_ ? &*text_ : nullptr; }

private:
    Choice chooseByConditions(double number) const;

    std::vector<XlsFormatSection> numbers_;
    bool oneSection_ = false;  // one number section, without a condition: it shows every number
    std::optional<XlsFormatSection> text_;
};

}  // namespace KvoCommon
