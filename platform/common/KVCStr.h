#pragma once
#include <optional>
#include <string>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// A text that caches its conversion into a narrow encoding. The cache is made again when the
// text or the encoding asked for differs from the last conversion.
class KVO_EXPORT KVCStr : public icu::UnicodeString {
public:
    KVCStr() = default;
    KVCStr(const icu::UnicodeString& text) : icu::UnicodeString(text) {}  // NOLINT: a text is a KVCStr
    KVCStr(const KVCStr&) = default;
    KVCStr& operator=(const KVCStr&) = default;
    ~KVCStr() = default;

    // The text in `encoding` (an ICU converter name; null = the default converter).
    const std::string& c_str(const char* encoding = nullptr) const;

protected:
    // Seeds the cache with bytes that are known to be the text in `encoding`.
    void setNarrowCache(const std::string& bytes, const char* encoding);

private:
    mutable std::string narrow_;
    mutable std::optional<std::string> encoding_;
    mutable icu::UnicodeString narrowSource_;
};

}  // namespace KvoCommon
