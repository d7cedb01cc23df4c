/*
 * Decodes numbers, raw bytes and texts from a record payload whose length may not match what the
 * caller expects. Numeric fields that cross the payload's edge come here through readCut, which
 * assembles them in a zeroed buffer; readDouble then passes its two words to normaliseDouble. Byte
 * and text reads go through range, which cuts them to the payload instead of padding them.
 */
#include "KvoGraphic/Vexum/chart/PayloadReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/KVByteView.h"

namespace Vexum {

namespace {

using KvoCommon::KVByteView;

KVByteView viewOf(std::string_view payload) { return KVByteView(payload.data(), payload.size()); }

// The bytes [offset, offset + count) that lie inside the payload.
KVByteView range(std::string_view payload, int16_t offset, std::optional<size_t> count) {
    // A negative start gives an empty range, not the part that would lie inside; only numeric
    // fields keep that part.
    if (offset < 0)
        return {};
    return viewOf(payload).sub(uint64_t(offset), count ? uint64_t(*count) : UINT64_MAX);
}

// The field of Size bytes at offset: the bytes that lie inside the payload in their places, the
// others (before its start or past its end) zero.
template <size_t Size>
KVByteView field(std::string_view payload, int32_t offset, uint8_t (&bytes)[Size]) {
    // The number of leading bytes before the payload's start. A 4-byte field at offset -2 skips 2,
    // so payload bytes 0 and 1 land in places 2 and 3.
    const int32_t skip = std::clamp<int32_t>(-offset, 0, int32_t(Size));
    const KVByteView inside = viewOf(payload).sub(uint64_t(offset + skip), Size - size_t(skip));
    std::copy(inside.begin(), inside.end(), bytes + skip);
    return KVByteView(bytes, Size);
}

template <size_t Size>
uint64_t readAt(const KVByteView& view, uint64_t offset) {
    if constexpr (Size == 1)
        return view.u8(offset);
    else if constexpr (Size == 2)
        return view.le16(offset);
    else if constexpr (Size == 4)
        return view.le32(offset);
    else
        return view.le64(offset);
}

// The field of Size bytes at offset, its bytes outside the payload read as zero.
template <size_t Size>
uint64_t readField(std::string_view payload, int32_t offset) {
    // Must start zeroed, because field writes only the bytes found inside the payload.
    uint8_t bytes[Size] = {};
    return readAt<Size>(field(payload, offset, bytes), 0);
}

}  // namespace

const PayloadReader& PayloadReader::getInstance() {
    static const PayloadReader reader;
    return reader;
}

// Maps the run-time size to a template instance; the default case serves the 8-byte fields of
// readDouble.
uint64_t PayloadReader::readCut(std::string_view payload, int16_t offset, size_t size) {
    switch (size) {
    case 1:
        return readField<1>(payload, offset);
    case 2:
        return readField<2>(payload, offset);
    case 4:
        return readField<4>(payload, offset);
    default:
        return readField<8>(payload, offset);
    }
}

double PayloadReader::readDouble(std::string_view payload, int16_t offset) const {
    const uint64_t bits = read<8>(payload, offset);
    return normaliseDouble(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

void PayloadReader::readBytes(std::string& out, std::string_view payload, int16_t offset,
                              std::optional<size_t> count) const {
    const KVByteView bytes = range(payload, offset, count);
    out.insert(0, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

icu::UnicodeString PayloadReader::readUtf16Text(std::string_view payload, int16_t offset,
                                                std::optional<size_t> count) const {
    const KVByteView bytes = range(payload, offset, count);
    icu::UnicodeString text;
    for (uint64_t i = 0; i < bytes.size(); i += 2) {
        // An odd last byte is a unit of its own: the byte past the end reads as zero.
        const char16_t unit = char16_t(bytes.u8(i) | bytes.u8(i + 1) << 8);
        if (unit == 0)
            break;
        text.append(unit);
    }
    return text;
}

icu::UnicodeString PayloadReader::readCharacters(std::string_view payload, int16_t offset, size_t count,
                                                 bool sixteenBit) const {
    const KVByteView bytes = range(payload, offset, sixteenBit ? count * 2 : count);
    const uint64_t width = sixteenBit ? 2 : 1;
    icu::UnicodeString text;
    // Stops before an incomplete last unit: 5 bytes of 16-bit text give two characters, whereas
    // readUtf16Text would make a third from the odd byte.
    for (uint64_t i = 0; i + width <= bytes.size(); i += width) {
        const auto unit = char16_t(sixteenBit ? bytes.le16(i) : bytes.u8(i));
        if (unit == 0)
            break;
        text.append(unit);
    }
    return text;
}

double PayloadReader::normaliseDouble(uint32_t low, uint32_t high) {
    const bool negative = high >> 31;
    const uint32_t biased = (high >> 20) & 0x7FF;
    uint32_t mantissa = high & 0xFFFFF;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (biased == 0x7FF)
        return mantissa == 0 && negative ? -infinity : infinity;
    int exponent;
    if (biased == 0) {
        if (mantissa == 0 && low == 0)
            return 0.0;
        // Subnormal numbers have a fixed exponent and no implicit leading bit.
        exponent = -1022;
    } else {
        exponent = int(biased) - 1023;
        // Adds the implicit leading bit of a normal number, just above the 20 stored mantissa
        // bits.
        mantissa |= 0x100000;
    }
    // The 21 upper and 32 lower bits fit a double's 53, so nothing is rounded. For 1.5, high is
    // 0x3FF80000 and low is 0: the exponent is 0, the mantissa 0x180000, and 0x180000 / 2^20 =
    // 1.5.
    const double magnitude = std::ldexp((low * 0x1p-32 + mantissa) * 0x1p-20, exponent);
    return negative ? -magnitude : magnitude;
}

}  // namespace Vexum
