#pragma once
#include <string>

#include "common/KVCStr.h"
#include "common/KVValue.h"

namespace Vexum {

// A text made from narrow bytes in a named encoding ("UTF-8" unless given). Its narrow cache holds
// the given bytes, so asking for them back in that encoding converts nothing.
class Utf8String : public KvoCommon::KVCStr {
public:
    explicit Utf8String(const std::string& bytes, const char* encoding = "UTF-8");
    // A zero-terminated text in UTF-8; null gives the empty text.
    explicit Utf8String(const char* text);
};

// KVValues holding a text: a number in decimal digits, narrow text decoded as UTF-8, or a copy.
KvoCommon::KVValue textValue(unsigned int number);
KvoCommon::KVValue textValue(unsigned long number);
KvoCommon::KVValue textValue(const std::string& text);
KvoCommon::KVValue textValue(const icu::UnicodeString& text);

}  // namespace Vexum
