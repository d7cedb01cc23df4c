#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/unistr.h>

namespace Vexum {

// Reads little-endian fields of a record payload at byte offsets. Reads stay inside the payload:
// bytes of a field that lie outside it (past the end, or before the start for a negative offset)
// read as zero, and byte ranges are cut to the payload.
class PayloadReader {
public:
    // The shared reader (it holds no state).
    static const PayloadReader& getInstance();

    [[gnu::always_inline]] uint8_t readU8(std::string_view payload, int16_t offset) const {
        return static_cast<uint8_t>(read<1>(payload, offset));
    }
    [[gnu::always_inline]] uint16_t readU16(std::string_view payload, int16_t offset) const {
        return static_cast<uint16_t>(read<2>(payload, offset));
    }
    [[gnu::always_inline]] uint32_t readU32(std::string_view payload, int16_t offset) const {
        return static_cast<uint32_t>(read<4>(payload, offset));
    }
    // The IEEE double of 8 bytes, through normaliseDouble.
    double readDouble(std::string_view payload, int16_t offset) const;
    // count bytes from offset (every byte to the end without a count), inserted in front of out.
    void readBytes(std::string& out, std::string_view payload, int16_t offset,
                   std::optional<size_t> count = std::nullopt) const;
    // The bytes as UTF-16LE code units up to the first zero unit; an odd last byte is a unit
    // with a zero high byte.
    icu::UnicodeString readUtf16Text(std::string_view payload, int16_t offset,
                                     std::optional<size_t> count = std::nullopt) const;

    // A BIFF8 text of count characters from offset: 16-bit units (UTF-16LE) or 8-bit ones (the
    // first 256 code points, the "compressed" form), cut to the payload, up to the first zero.
    icu::UnicodeString readCharacters(std::string_view payload, int16_t offset, size_t count, bool sixteenBit) const;

    // The double of the words L (first four bytes) and H (last four): every finite value exactly,
    // zero without its sign, an infinity or NaN as an infinity (negative only for -infinity).
    static double normaliseDouble(uint32_t low, uint32_t high);

private:
    PayloadReader() = default;

    // The little-endian field of Size bytes at offset: read in place when it lies inside the
    // payload, as most fields do.
    template <size_t Size>
    [[gnu::always_inline]] static uint64_t read(std::string_view payload, int16_t offset) {
        if (offset < 0 || size_t(offset) + Size > payload.size())
            return readCut(payload, offset, Size);
        const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data()) + offset;
        uint64_t value = 0;
        for (size_t i = Size; i-- > 0;)
            value = value << 8 | bytes[i];
        return value;
    }
    // The same for a field that reaches outside the payload: the bytes outside read as zero.
    static uint64_t readCut(std::string_view payload, int16_t offset, size_t size);
};

}  // namespace Vexum
