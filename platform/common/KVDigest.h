#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// SHA-256 of a byte sequence, fed in pieces of any size.
class KVO_EXPORT KVDigest {
public:
    using Value = std::array<uint8_t, 32>;

    KVDigest();
    void update(const void* data, size_t length);
    // The digest of everything fed; the object is then used up.
    Value finish();

    // The digest of a text's UTF-16 units (in the machine's byte order), as 64 lower-case hex digits.
    static UnicodeString hexOf(const UnicodeString& text);

private:
    void compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> block_{};
    size_t used_ = 0;      // bytes in block_
    uint64_t total_ = 0;   // bytes fed
};

}  // namespace KvoCommon
