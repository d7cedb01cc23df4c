#pragma once
#include <unicode/unistr.h>

namespace KvoCommon {

// The shared empty text, for arguments that take a text by reference.
struct KVEmptyString {
    static inline const icu::UnicodeString EMPTY_VALUE{};
};

}  // namespace KvoCommon
