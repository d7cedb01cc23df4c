#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

class KVO_EXPORT KVUtil {
public:
    // Decodes base64 text into `out`; white space is skipped and padding is optional. False on a
    // character outside the alphabet or a dangling last character, after writing what was
    // decoded before it.
    static bool decodeBase64(const UnicodeString& text, std::ostream& out);
    // The data URI "data:<media type>[;<parameters>];base64,<data>" of `length` bytes of `in`
    // (the rest of `in` when `length` is negative); KVDataUri reads it back.
    static UnicodeString encodeBase64(std::istream& in, int64_t length, const UnicodeString& mediaType,
                                      const UnicodeString& parameters);
    // The bytes of a percent-encoded text ("%20" is a blank; other characters as UTF-8). False on
    // a "%" without two hex digits, after the bytes before it.
    static bool decodePercent(const UnicodeString& text, std::string& bytes);
    // The decimal text of a number.
    static UnicodeString toString(int64_t number);
};

}  // namespace KvoCommon
