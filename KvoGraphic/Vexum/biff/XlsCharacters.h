#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/KVByteView.h"

namespace KvoGraphicVexum {

namespace XlsCharacters {

// Blocks of 8 and 16 Latin-1 characters, widened to UTF-16 at once.
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef char16_t Units8 __attribute__((vector_size(16)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef char16_t Units16 __attribute__((vector_size(32)));

template <class Bytes, class Units>
inline void widenBlock(char16_t* out, const uint8_t* bytes) {
    Bytes in;
    std::memcpy(&in, bytes, sizeof in);
    const Units units = __builtin_convertvector(in, Units);
    std::memcpy(out, &units, sizeof units);
}

}  // namespace XlsCharacters

// Writes the characters of width 1 (Latin-1) or 2 (UTF-16LE) bytes that characters holds to out,
// which has room for them; returns their number. Inline: every shared string goes through it.
inline uint32_t widenCharacters(char16_t* out, KvoCommon::KVByteView characters, uint32_t width) {
    using namespace XlsCharacters;
    const uint8_t* bytes = characters.data();
    if (width == 2) {
        const uint32_t count = uint32_t(characters.size() / 2);
        if constexpr (std::endian::native == std::endian::little) {
            if (count > 0)  // an empty view may have no bytes behind it
                std::memcpy(out, bytes, size_t(count) * 2);
        } else {
            for (uint32_t i = 0; i < count; ++i)
                out[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        return count;
    }
    // Most strings are short: whole blocks, then one more block that ends with the last character
    // (overlapping the one before it), or one character at a time below a block.
    const uint32_t count = uint32_t(characters.size());
    if (count >= 16) {
        for (uint32_t i = 16; i < count - 16; i += 16)
            widenBlock<Bytes16, Units16>(out + i, bytes + i);
        widenBlock<Bytes16, Units16>(out, bytes);
        widenBlock<Bytes16, Units16>(out + count - 16, bytes + count - 16);
    } else if (count >= 8) {
        widenBlock<Bytes8, Units8>(out, bytes);
        widenBlock<Bytes8, Units8>(out + count - 8, bytes + count - 8);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = bytes[i];
    }
    return count;
}

}  // namespace KvoGraphicVexum
