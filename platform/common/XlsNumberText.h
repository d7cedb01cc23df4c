#pragma once
#include <optional>
#include <string>
#include <unicode/unistr.h>

#include "common/XlsFormatCode.h"

namespace KvoCommon {

using icu::UnicodeString;

// A number shown by one section of a number format.
struct XlsNumberText {
    UnicodeString text;
    bool isZero = false;    // what is shown is zero (a minus sign would be wrong)
    bool overflow = false;  // a General part does not fit its width
};

// `magnitude` (finite, >= 0) in the General form in at most `width` characters: as it stands when
// it fits, else rounded, else in E notation; nothing when not even that fits.
std::optional<std::string> formatGeneral(double magnitude, int width);

// `magnitude` (finite, >= 0) shown with a fixed, scientific or fraction section; General parts
// of the section get `generalWidth` characters.
XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth);

}  // namespace KvoCommon
