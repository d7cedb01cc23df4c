#pragma once
#include "common/XlsDecimal.h"
#include "common/XlsFormatCode.h"

namespace KvoCommon {

// What formatNumberSection wrote.
struct XlsNumberText {
    bool isZero = false;    // what is shown is zero (a minus sign would be wrong)
    bool overflow = false;  // a General part does not fit its width
};

// Writes `magnitude` (finite, >= 0) in the General form as it stands to `out` (room for `width`
// units, width from 1 to 11); returns the end, or null (nothing written) when that does not fit.
char16_t* writeGeneralAsItStands(double magnitude, int width, char16_t* out);

// Appends `magnitude` (finite, >= 0) in the General form in at most `width` characters: as it
// stands when it fits, else rounded, else in E notation; false (nothing appended) when not even
// that fits.
bool formatGeneral(double magnitude, int width, XlsText& out);
// formatGeneral for a number that does not fit as it stands (width from 1 to 11).
bool formatGeneralRounded(double magnitude, int width, XlsText& out);

// Writes `magnitude` (finite, >= 0) shown with a plain section (XlsSectionLayout::plain) by its
// program to `out` (room for the program's maxLength units), with a minus sign first when `minus`
// and what shows is not zero; returns the end, or null (nothing written) when the number needs
// formatNumberSection.
char16_t* writePlainSection(const XlsFormatSection& section, double magnitude, bool minus, char16_t* out);

// Appends `magnitude` (finite, >= 0) shown with a fixed, scientific or fraction section to `out`;
// General parts of the section get `generalWidth` characters.
XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out);

}  // namespace KvoCommon
