/*
 * Converts the text on demand and remembers the result with the text and encoding it came from.
 * The returned reference is to that cache, so a later conversion changes what it shows.
 */
#include "common/KVCStr.h"

#include <vector>

namespace KvoCommon {

namespace {

// Null matches only a remembered null, so naming the default converter outright still converts
// again.
bool sameEncoding(const std::optional<std::string>& remembered, const char* encoding) {
    return encoding ? remembered && *remembered == encoding : !remembered;
}

}  // namespace

const std::string& KVCStr::c_str(const char* encoding) const {
    const icu::UnicodeString& text = *this;
    if (text == narrowSource_ && sameEncoding(encoding_, encoding))
        return narrow_;
    // The first extract only measures; the second fills a buffer with one byte more for the
    // terminator.
    const int32_t size = text.extract(0, text.length(), nullptr, 0u, encoding);
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    text.extract(0, text.length(), buffer.data(), static_cast<uint32_t>(buffer.size()), encoding);
    narrow_.assign(buffer.data(), static_cast<size_t>(size));
    encoding_ = encoding ? std::optional<std::string>(encoding) : std::nullopt;
    narrowSource_ = text;
    return narrow_;
}

void KVCStr::setNarrowCache(const std::string& bytes, const char* encoding) {
    narrow_ = bytes;
    encoding_ = encoding ? std::optional<std::string>(encoding) : std::nullopt;
    narrowSource_ = *this;
}

}  // namespace KvoCommon
