#include "common/XlsFormatString.h"

#include <algorithm>
#include <cmath>

#include "common/XlsDateText.h"
#include "common/XlsFormatCode.h"
#include "common/XlsFormatLimits.h"
#include "common/XlsNumberText.h"

namespace KvoCommon {

namespace {

bool widthKnown(double characters) { return characters >= 1.0 && std::isfinite(characters); }

// Room for a display text made aside, when the caller's string has less storage than a program
// may write: a fresh string keeps 27 units in place, and a program's bound may pass that while the
// text itself stays short.
constexpr size_t kScratchChars = 256;

// text's storage opened for writing n units, its old content dropped (a bogus string is made
// empty first); null when no storage can be had.
char16_t* openBuffer(UnicodeString& text, size_t n) {
    const auto capacity = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
    char16_t* at = text.getBuffer(capacity);
    if (!at) {
        text.remove();
        at = text.getBuffer(capacity);
    }
    return at;
}

// Replaces text's content by n units, in the string's own storage when it is large enough.
void assign(UnicodeString& text, const char16_t* units, size_t n) {
    n = std::min<size_t>(n, INT32_MAX);
    if (char16_t* at = openBuffer(text, n)) {
        std::copy_n(units, n, at);
        text.releaseBuffer(static_cast<int32_t>(n));
    }
}

// Replaces text's content by what write(out) writes to out, at most maxLength units, and returns
// true; or returns false when write returns null (it wrote nothing). The text is written straight
// into the string's storage when that is large enough, else aside and copied.
template <typename Write>
bool writeText(UnicodeString& text, size_t maxLength, Write write) {
    if (maxLength <= static_cast<size_t>(text.getCapacity())) {
        if (char16_t* begin = openBuffer(text, maxLength)) {
            const char16_t* end = write(begin);
            text.releaseBuffer(end ? static_cast<int32_t>(end - begin) : 0);
            return end != nullptr;
        }
    }
    XlsSmallBuffer<char16_t, kScratchChars> scratch;
    char16_t* begin = scratch.extend(maxLength);
    const char16_t* end = write(begin);
    if (!end)
        return false;
    assign(text, begin, static_cast<size_t>(end - begin));
    return true;
}

// What a cell shows for a value that its format cannot show.
void hashFill(double characters, UnicodeString& text) {
    int32_t count = widthKnown(characters)
                        ? static_cast<int32_t>(std::min(characters, static_cast<double>(XlsFormatLimits::kMaxCellChars)))
                        : 1;
    text.remove();
    text.padTrailing(count, u'#');
}

int generalWidth(double characters, bool signShown) {
    int width = widthKnown(characters)
                    ? static_cast<int>(std::min(characters, static_cast<double>(XlsFormatLimits::kMaxCellChars)))
                    : XlsFormatLimits::kGeneralMaxChars + 1;
    return std::min(width - (signShown ? 1 : 0), XlsFormatLimits::kGeneralMaxChars);
}

// General for a number that does not fit as it stands: rounded, or in E notation.
void formatGeneralRounded(double magnitude, int width, bool minus, double characters, UnicodeString& text) {
    XlsText shown;
    if (minus)
        shown.push_back(u'-');
    if (!formatGeneralRounded(magnitude, width, shown))
        return hashFill(characters, text);
    assign(text, shown.data(), shown.size());
}

// A section shown from the number's decimal digits, its tokens walked one by one.
void formatThroughDigits(const XlsFormatSection& section, double magnitude, bool minus, double characters,
                         UnicodeString& text) {
    // The text is built with a leading minus, which is dropped when what shows is zero.
    XlsText shown;
    if (minus)
        shown.push_back(u'-');
    XlsNumberText result = formatNumberSection(section, magnitude, generalWidth(characters, minus), shown);
    if (result.overflow)
        return hashFill(characters, text);
    const size_t skip = result.isZero && minus ? 1 : 0;
    assign(text, shown.data() + skip, shown.size() - skip);
}

}  // namespace

XlsFormatCode XlsFormatString::parse(const UnicodeString& format) {
    return XlsFormatCode(format.isEmpty() ? UnicodeString(u"General") : format);
}

void XlsFormatString::fmtnum(const CELLV* value, const KVValue& characters, const UnicodeString& format,
                             UnicodeString& text, unsigned char* flag, XlsTextWidthFunc, KVLength, int, int,
                             void*) const {
    fmtnum(value, characters, parse(format), text, flag);
}

void XlsFormatString::fmtnum(const CELLV* value, const KVValue& characters, const XlsFormatCode& format,
                             UnicodeString& text, unsigned char* flag) const {
    uint8_t color = 0;
    formatNumber(value ? value->number : 0.0, characters.getRealValue(), format, text, &color);
    if (flag)
        *flag = color;
}

short XlsFormatString::fmtstr(const CELLV* value, const KVValue&, const UnicodeString& format, UnicodeString& text,
                              unsigned char* flag) const {
    return fmtstr(value, XlsFormatCode(format), text, flag);
}

short XlsFormatString::fmtstr(const CELLV* value, const XlsFormatCode& format, UnicodeString& text,
                              unsigned char* flag) const {
    uint8_t color = 0;
    bool shaped = formatText(value ? value->text : UnicodeString(), format, text, &color);
    if (flag)
        *flag = color;
    return shaped ? 1 : 0;
}

UnicodeString XlsFormatString::formatNumber(double number, double characters, const UnicodeString& format,
                                            uint8_t* color) const {
    return formatNumber(number, characters, parse(format), color);
}

bool XlsFormatString::formatText(const UnicodeString& value, const UnicodeString& format, UnicodeString& text,
                                 uint8_t* color) const {
    return formatText(value, XlsFormatCode(format), text, color);
}

UnicodeString XlsFormatString::formatNumber(double number, double characters, const XlsFormatCode& code,
                                            uint8_t* color) const {
    UnicodeString text;
    formatNumber(number, characters, code, text, color);
    return text;
}

void XlsFormatString::formatNumber(double number, double characters, const XlsFormatCode& code, UnicodeString& text,
                                   uint8_t* color) const {
    if (color)
        *color = 0;
    if (!std::isfinite(number))
        return hashFill(characters, text);
    const XlsFormatCode::Choice choice = code.choose(number);
    const XlsFormatSection* section = choice.section;
    if (section && color)
        *color = section->color;
    const bool minus = number < 0.0 && choice.showSign;
    const double magnitude = std::fabs(number);
    if (!section || section->layout.generalOnly) {
        const int width = generalWidth(characters, minus);
        if (width < 1)
            return hashFill(characters, text);
        const auto asItStands = [&](char16_t* out) {
            if (minus)
                *out++ = u'-';
            return writeGeneralAsItStands(magnitude, width, out);
        };
        if (!writeText(text, XlsFormatLimits::kGeneralMaxChars + 1, asItStands))
            formatGeneralRounded(magnitude, width, minus, characters, text);
        return;
    }
    if (section->kind == XlsSectionKind::Date) {
        const XlsDateSystem system{date1904_ != 0, leapYear1900_ != 0};
        const double serial = choice.showSign ? number : magnitude;
        const auto date = [&](char16_t* out) { return writeDateSection(*section, serial, system, out); };
        if (!writeText(text, section->program.maxLength, date))
            hashFill(characters, text);
        return;
    }
    if (!section->layout.plain)
        return formatThroughDigits(*section, magnitude, minus, characters, text);
    // A number that one double product settles is written straight into a string that holds the
    // section's longest such text; the others have their length worked out first.
    if (section->program.quickLength <= static_cast<size_t>(text.getCapacity())) {
        if (char16_t* begin = openBuffer(text, section->program.quickLength)) {
            const char16_t* end = writePlainQuickly(*section, magnitude, minus, begin);
            text.releaseBuffer(end ? static_cast<int32_t>(end - begin) : 0);
            if (end)
                return;
        }
    }
    XlsPlainNumber plain;
    if (!plainNumber(*section, magnitude, plain))
        return formatThroughDigits(*section, magnitude, minus, characters, text);
    writeText(text, plain.length, [&](char16_t* out) { return writePlainNumber(*section, plain, minus, out); });
}

bool XlsFormatString::formatText(const UnicodeString& value, const XlsFormatCode& code, UnicodeString& text,
                                 uint8_t* color) const {
    const XlsFormatSection* section = code.textSection();
    if (color)
        *color = section ? section->color : 0;
    if (!section) {
        text = value;
        return false;
    }
    const XlsWriteProgram& program = section->program;
    if (program.steps.size() == 1 && program.cellTexts == 1) {
        text = value;  // "@": the text itself, shared rather than copied
        return true;
    }
    if (&value == &text && program.cellTexts > 0) {
        const UnicodeString copy(value);  // the pieces are read while the text is written
        return formatText(copy, code, text, color);
    }
    // The length is exact, so the text is written straight into the string's storage, grown as
    // needed; a text past the longest string is cut there.
    const auto valueLength = static_cast<size_t>(value.length());
    size_t room = std::min<size_t>(program.maxLength + program.cellTexts * valueLength, INT32_MAX);
    char16_t* out = openBuffer(text, room);
    if (!out)
        return true;
    char16_t* const begin = out;
    for (const XlsWriteStep& step : program.steps) {
        const bool cellText = step.op == XlsWriteOp::CellText;
        const size_t n = std::min(cellText ? valueLength : step.count, room);
        if (n == 0)
            continue;  // a bogus value has no characters to read
        out = putText(cellText ? value.getBuffer() : program.text.data() + step.at, n, out);
        room -= n;
    }
    text.releaseBuffer(static_cast<int32_t>(out - begin));
    return true;
}

}  // namespace KvoCommon
