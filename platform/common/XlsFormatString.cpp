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

// Replaces text's content by n units, in the string's own storage when it is large enough (a
// bogus string is made empty first).
void assign(UnicodeString& text, const char16_t* units, size_t n) {
    text.remove();
    text.append(units, static_cast<int32_t>(n));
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
    XlsFormatCode::Choice choice = code.choose(number);
    const bool minus = number < 0.0 && choice.showSign;
    const double magnitude = std::fabs(number);
    // The text is built in place with a leading minus, which is dropped when what shows is zero.
    XlsText shown;
    if (minus)
        shown.push_back(u'-');
    if (choice.section && choice.section->layout.generalOnly && color)
        *color = choice.section->color;
    if (!choice.section || choice.section->layout.generalOnly) {
        if (!formatGeneral(magnitude, generalWidth(characters, minus), shown))
            return hashFill(characters, text);
        return assign(text, shown.data(), shown.size());
    }
    const XlsFormatSection& section = *choice.section;
    if (color)
        *color = section.color;
    if (section.kind == XlsSectionKind::Date) {
        XlsDateSystem system{date1904_ != 0, leapYear1900_ != 0};
        shown.clear();
        if (!formatDateSection(section, choice.showSign ? number : magnitude, system, shown))
            return hashFill(characters, text);
        return assign(text, shown.data(), shown.size());
    }
    XlsNumberText result = formatNumberSection(section, magnitude, generalWidth(characters, minus), shown);
    if (result.overflow)
        return hashFill(characters, text);
    const size_t skip = result.isZero && minus ? 1 : 0;
    assign(text, shown.data() + skip, shown.size() - skip);
}

bool XlsFormatString::formatText(const UnicodeString& value, const XlsFormatCode& code, UnicodeString& text,
                                 uint8_t* color) const {
    if (color)
        *color = 0;
    const XlsFormatSection* section = code.textSection();
    if (!section) {
        text = value;
        return false;
    }
    if (color)
        *color = section->color;
    if (section->tokens.size() == 1 && section->tokens[0].kind == XlsTokenKind::Text) {
        text = value;  // "@": the text itself, shared rather than appended
        return true;
    }
    XlsText shown;
    for (const auto& t : section->tokens)
        appendText(shown, t.kind == XlsTokenKind::Text ? value : t.text);
    assign(text, shown.data(), shown.size());
    return true;
}

}  // namespace KvoCommon
