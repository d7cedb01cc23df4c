#pragma once
#include "common/XlsDecimal.h"
#include "common/XlsFormatCode.h"

namespace KvoCommon {

// What formatNumberSection wrote.
struct XlsNumberText {
    bool isZero = false;    // what is shown is zero (a minus sign would be wrong)
    bool overflow = false;  // a General part does not fit its width
};

// Appends `magnitude` (finite, >= 0) in the General form in at most `width` characters: as it
// stands when it fits, else rounded, else in E notation; false (nothing appended) when not even
// that fits.
bool formatGeneral(double magnitude, int width, XlsText& out);

// Appends `magnitude` (finite, >= 0) shown with a fixed, scientific or fraction section to `out`;
// General parts of the section get `generalWidth` characters.
XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out);

}  // namespace KvoCommon
