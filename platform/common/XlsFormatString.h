#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/CELLV.h"
#include "common/XlsFormatCode.h"
#include "common/KVLength.h"
#include "common/KVValue.h"
#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// Measures a text for a host that lays cells out itself; see fmtnum.
using XlsTextWidthFunc = float (*)(const UnicodeString& text, void* context);

// The cell number-format engine: shows a number or a text with a spreadsheet number-format code
// as a spreadsheet program shows it. Numbers are written in the C locale whatever the process
// locale; month, day and AM/PM words are English, era names Japanese.
//
// The width of the cell is a number of characters (digits of the cell's font). General fits its
// text into it, at most 11 characters; a value that a format cannot show (a negative date, a
// date past 9999, not a number) fills it with '#' (at most 255). A width that is not a positive
// number counts as unknown: General then has its 11 characters and a fill is one '#'.
//
// The flag byte receives the palette index of the chosen section's colour tag ([Black] 8,
// [White] 9, [Red] 10, [Green] 11, [Blue] 12, [Yellow] 13, [Magenta] 14, [Cyan] 15, [ColorN]
// N + 7), or 0 when it has none.
class KVO_EXPORT XlsFormatString {
public:
    // The locale asked for by default: the system's.
    static constexpr int kSystemLocale = 0x800;

    XlsFormatString(int date1904 = 0, int localeId = kSystemLocale, int leapYear1900 = 1)
        : date1904_(date1904), localeId_(localeId), leapYear1900_(leapYear1900) {}

    // Non-zero: serial numbers count days from 1 January 1904.
    void set1904(int date1904) { date1904_ = date1904; }
    int get1904() const { return date1904_; }
    // The workbook's locale; kept for the caller, texts are made in the C locale whatever it says.
    void setLocaleId(int localeId) { localeId_ = localeId; }
    int getLocaleId() const { return localeId_; }
    // Non-zero (the spreadsheet count): in the 1900 system day 60 is 29 February 1900 and day 1
    // is 1 January 1900; zero: the plain calendar, day 0 being 30 December 1899.
    void setLeapYear1900(int leapYear1900) { leapYear1900_ = leapYear1900; }
    int getLeapYear1900() const { return leapYear1900_; }

    // Shows value->number with `format` ("" means General) in a cell `characters` wide into
    // `text`, and the section's colour into *flag (when not null). The text is made by character
    // count: `measure`, `cellWidth`, the two integers and `context` are the interface of a host
    // that measures texts itself, and this engine does not call them.
    void fmtnum(const CELLV* value, const KVValue& characters, const UnicodeString& format, UnicodeString& text,
                unsigned char* flag, XlsTextWidthFunc measure, KVLength cellWidth, int reserved1, int reserved2,
                void* context) const;
    // Shows value->text with the text section of `format` into `text`, and that section's colour
    // into *flag. Returns 1 when a text section shaped the text, 0 when the text is shown as it is.
    short fmtstr(const CELLV* value, const KVValue& characters, const UnicodeString& format, UnicodeString& text,
                 unsigned char* flag) const;

    // fmtnum and fmtstr with a format code parsed once (XlsFormatCode of the format text, "" being
    // General), for a caller that shows many values with the same formats.
    void fmtnum(const CELLV* value, const KVValue& characters, const XlsFormatCode& format, UnicodeString& text,
                unsigned char* flag) const;
    short fmtstr(const CELLV* value, const XlsFormatCode& format, UnicodeString& text, unsigned char* flag) const;

    // The display text of a number, and the palette index of its colour into *color.
    UnicodeString formatNumber(double number, double characters, const UnicodeString& format,
                               uint8_t* color = nullptr) const;
    UnicodeString formatNumber(double number, double characters, const XlsFormatCode& format,
                               uint8_t* color = nullptr) const;
    // The same text written into `text` (its old content replaced), in its own storage when that
    // is large enough: the form for a caller that shows many cells.
    void formatNumber(double number, double characters, const XlsFormatCode& format, UnicodeString& text,
                      uint8_t* color = nullptr) const;
    // The display text of a text; returns whether a text section shaped it.
    bool formatText(const UnicodeString& value, const UnicodeString& format, UnicodeString& text,
                    uint8_t* color = nullptr) const;
    bool formatText(const UnicodeString& value, const XlsFormatCode& format, UnicodeString& text,
                    uint8_t* color = nullptr) const;

    // The code of a format text as fmtnum reads it: "" is General.
    static XlsFormatCode parse(const UnicodeString& format);

private:
    int date1904_;
    int localeId_;
    int leapYear1900_;
};

}  // namespace KvoCommon
