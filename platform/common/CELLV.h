#pragma once
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// A cell value handed to the number-format engine: a number or a text, and the display text
// that the caller stores after formatting.
struct KVO_EXPORT CELLV {
    static constexpr unsigned NUMBER = 1;
    static constexpr unsigned TEXT = 16;

    unsigned kind = 0;  // NUMBER or TEXT; a value whose bit 0 is set is a number
    double number = 0.0;
    UnicodeString text;

    bool isNumber() const { return (kind & NUMBER) != 0; }
};

}  // namespace KvoCommon
