#include "KvoGraphic/Vexum/chart/PayloadReader.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace Vexum {

namespace {

// The bytes [offset, offset + count) that lie inside the payload.
std::string_view range(const std::string& payload, int16_t offset, std::optional<size_t> count) {
    if (offset < 0 || static_cast<size_t>(offset) >= payload.size())
        return {};
    const std::string_view rest = std::string_view(payload).substr(static_cast<size_t>(offset));
    return count ? rest.substr(0, *count) : rest;
}

uint32_t littleEndian(const std::string& payload, int32_t offset, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int32_t at = offset + i;
        if (at >= 0 && static_cast<size_t>(at) < payload.size())
            value |= uint32_t(static_cast<uint8_t>(payload[static_cast<size_t>(at)])) << (8 * i);
    }
    return value;
}

}  // namespace

const PayloadReader& PayloadReader::getInstance() {
    static const PayloadReader reader;
    return reader;
}

uint8_t PayloadReader::readU8(const std::string& payload, int16_t offset) const {
    return static_cast<uint8_t>(littleEndian(payload, offset, 1));
}

uint16_t PayloadReader::readU16(const std::string& payload, int16_t offset) const {
    return static_cast<uint16_t>(littleEndian(payload, offset, 2));
}

uint32_t PayloadReader::readU32(const std::string& payload, int16_t offset) const {
    return littleEndian(payload, offset, 4);
}

double PayloadReader::readDouble(const std::string& payload, int16_t offset) const {
    return normaliseDouble(littleEndian(payload, offset, 4), littleEndian(payload, offset + 4, 4));
}

void PayloadReader::readBytes(std::string& out, const std::string& payload, int16_t offset,
                              std::optional<size_t> count) const {
    const std::string_view bytes = range(payload, offset, count);
    out.insert(0, bytes.data(), bytes.size());
}

icu::UnicodeString PayloadReader::readUtf16Text(const std::string& payload, int16_t offset,
                                                std::optional<size_t> count) const {
    const std::string_view bytes = range(payload, offset, count);
    icu::UnicodeString text;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t unit = static_cast<uint8_t>(bytes[i]) |
                              (i + 1 < bytes.size() ? char16_t(static_cast<uint8_t>(bytes[i + 1]) << 8) : 0);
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
        exponent = -1022;
    } else {
        exponent = int(biased) - 1023;
        mantissa |= 0x100000;
    }
    const double magnitude = std::ldexp((low * 0x1p-32 + mantissa) * 0x1p-20, exponent);
    return negative ? -magnitude : magnitude;
}

}  // namespace Vexum
