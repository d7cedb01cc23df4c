#pragma once
#include <unicode/unistr.h>

#include "common/XlsFormatCode.h"

namespace KvoCommon {

using icu::UnicodeString;

// How serial numbers count days.
struct XlsDateSystem {
    bool date1904 = false;     // day 0 is 1 January 1904 (else the 1900 system)
    bool leapYear1900 = true;  // 1900 system: day 1 is 1 January 1900 and day 60 the 29 February 1900
                               // that spreadsheets count; else day 0 is 30 December 1899
};

// Writes `serial` (days and fraction of a day) shown with a date and time section, by its program,
// to `out`, which has room for the program's maxLength units; returns the end, or null (nothing
// written) when it is not a date the system can show (negative, past 31 December 9999, not a number).
char16_t* writeDateSection(const XlsFormatSection& section, double serial, const XlsDateSystem& system, char16_t* out);

}  // namespace KvoCommon
