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

// A number as a plain section (XlsSectionLayout::plain) shows it.
struct XlsPlainNumber {
    uint64_t whole = 0;
    size_t wholeZeros = 0;  // the least whole digits shown
    uint64_t decimals = 0;  // units below 10^(decimal placeholders)
    int64_t exponent = 0;
    uint64_t numerator = 0;
    bool blank = false;     // a fraction section showing a whole number: no numerator or denominator
    bool zero = false;      // what shows is zero (a minus sign would be wrong)
    size_t length = 0;      // the most units writePlainNumber writes, a minus sign included
};

// The parts of `magnitude` (finite, >= 0) that a plain section shows; false when the number
// needs formatNumberSection.
bool plainNumber(const XlsFormatSection& section, double magnitude, XlsPlainNumber& number);
// Writes `magnitude` (finite, >= 0) by a plain section's program to `out` (room for the program's
// quickLength units), with a minus sign first when `minus` and what shows is not zero, when one
// double product settles its digits; returns the end, or null (nothing written) when the number
// needs plainNumber.
char16_t* writePlainQuickly(const XlsFormatSection& section, double magnitude, bool minus, char16_t* out);
// Writes the number by the section's program to `out` (room for number.length units), with a minus
// sign first when `minus` and what shows is not zero; returns the end.
char16_t* writePlainNumber(const XlsFormatSection& section, const XlsPlainNumber& number, bool minus, char16_t* out);

// Appends `magnitude` (finite, >= 0) shown with a fixed, scientific or fraction section to `out`;
// General parts of the section get `generalWidth` characters.
XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out);

}  // namespace KvoCommon
