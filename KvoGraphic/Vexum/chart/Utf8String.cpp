/*
 * Decodes narrow text to UTF-16 and builds text values from it; numbers go through their decimal
 * digits, so 42 becomes the text "42".
 */
#include "KvoGraphic/Vexum/chart/Utf8String.h"

#include <cstring>

namespace Vexum {

namespace {

icu::UnicodeString decode(const std::string& bytes, const char* encoding) {
    // The match is exact: "utf-8" in lower case takes the named-converter path below instead.
    if (std::strcmp(encoding, "UTF-8") == 0)
        return icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
    return icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), encoding);
}

}  // namespace

Utf8String::Utf8String(const std::string& bytes, const char* encoding) : KVCStr(decode(bytes, encoding)) {
    setNarrowCache(bytes, encoding);
}

// Null becomes the empty string, since std::string must not be built from a null pointer.
Utf8String::Utf8String(const char* text) : Utf8String(std::string(text ? text : "")) {}

KvoCommon::KVValue textValue(unsigned int number) { return textValue(std::to_string(number)); }

KvoCommon::KVValue textValue(unsigned long number) { return textValue(std::to_string(number)); }

KvoCommon::KVValue textValue(const std::string& text) { return KvoCommon::KVValue(Utf8String(text)); }

KvoCommon::KVValue textValue(const icu::UnicodeString& text) { return KvoCommon::KVValue(text); }

}  // namespace Vexum
