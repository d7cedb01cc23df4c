#include "KvoGraphic/KVGraphicTIFF.h"

#include <optional>

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kEntrySize = 12;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

enum Tag : uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kCompression = 259,
    kXResolution = 282,
    kYResolution = 283,
    kResolutionUnit = 296,
    kExtraSamples = 338,
};

constexpr uint16_t kUnitInch = 2;
constexpr uint16_t kUnitCentimetre = 3;
constexpr uint16_t kPackBits = 32773;
constexpr uint16_t kBrokenExtraSamples = 999;
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;  // the largest size that a signed 32-bit field holds

// Reads 16- and 32-bit values in the file's byte order.
struct TiffReader {
    KVGraphicCheckBuff& buf;
    bool bigEndian;

    uint16_t u16(uint64_t o) const { return bigEndian ? buf.getBE16(o) : buf.getLE16(o); }
    uint32_t u32(uint64_t o) const { return bigEndian ? buf.getBE32(o) : buf.getLE32(o); }

    // A SHORT or LONG value field; none for any other field type.
    std::optional<uint32_t> shortOrLong(uint64_t entry) const {
        switch (u16(entry + 2)) {
        case kTypeShort: return u16(entry + 8);
        case kTypeLong: return u32(entry + 8);
        default: return std::nullopt;
        }
    }

    // The RATIONAL that the value field points at, when it lies inside the data and neither
    // part is 0.
    std::optional<std::pair<uint32_t, uint32_t>> rational(uint64_t entry) const {
        const uint64_t at = u32(entry + 8);
        if (!buf.has(at, 8))
            return std::nullopt;
        const uint32_t numerator = u32(at);
        const uint32_t denominator = u32(at + 4);
        if (numerator == 0 || denominator == 0)
            return std::nullopt;
        return std::pair{numerator, denominator};
    }
};

// Dots per inch of a resolution pair: the whole quotient per inch, times 2.54 per centimetre,
// 0 for any other unit.
float toDpi(const std::optional<std::pair<uint32_t, uint32_t>>& pair, uint16_t unit) {
    if (!pair)
        return 0;
    const uint32_t quotient = pair->first / pair->second;
    if (unit == kUnitInch)
        return float(quotient);
    if (unit == kUnitCentimetre)
        return float(quotient * 25.4 * 0.1);
    return 0;
}

}  // namespace

KVGraphicType KVGraphicTIFF::checkFormat(KVGraphicCheckBuff& buf) {
    if (!buf.fill(8))
        return KVGRAPHIC_NONE;
    if ((buf.matches(0, "II") && buf.getByte(3) == 0) || (buf.matches(0, "MM") && buf.getByte(2) == 0))
        return KVGRAPHIC_TIFF;
    return KVGRAPHIC_NONE;
}

void KVGraphicTIFF::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    if (!buf.has(0, 8))
        return;
    const TiffReader tiff{buf, buf.getByte(0) == 'M'};
    const uint64_t ifd = tiff.u32(4);
    if (!buf.has(ifd, 2))
        return;
    const uint16_t count = tiff.u16(ifd);
    uint16_t unit = kUnitInch;
    std::optional<std::pair<uint32_t, uint32_t>> xPair;
    std::optional<std::pair<uint32_t, uint32_t>> yPair;
    // A size beyond 2^31 - 1 pixels does not fit the picture's size: the file is broken.
    const auto dimension = [this](uint32_t value, const char16_t* tag) {
        if (value > kMaxDimension)
            throwError(KVERR_BROKEN, UnicodeString(tag) + u" does not fit in 31 bits");
        return int32_t(value);
    };
    // At most 65535 entries; the loop ends early at the first entry past the data.
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t entry = ifd + 2 + i * kEntrySize;
        if (!buf.has(entry, kEntrySize))
            break;
        switch (tiff.u16(entry)) {
        case kImageWidth:
            if (auto v = tiff.shortOrLong(entry)) pixelX = dimension(*v, u"ImageWidth");
            break;
        case kImageLength:
            if (auto v = tiff.shortOrLong(entry)) pixelY = dimension(*v, u"ImageLength");
            break;
        case kCompression: {
            const uint16_t v = tiff.u16(entry + 8);
            if (v >= KVCOMPRESSION_NONE && v <= KVCOMPRESSION_JPEG)
                compression = KVGraphicCompression(v);
            else if (v == kPackBits)
                compression = KVCOMPRESSION_PACKBITS;
            break;
        }
        case kXResolution:
            if (auto r = tiff.rational(entry)) xPair = r;
            break;
        case kYResolution:
            if (auto r = tiff.rational(entry)) yPair = r;
            break;
        case kResolutionUnit:
            unit = tiff.u16(entry + 8);
            break;
        case kExtraSamples:
            if (tiff.u16(entry + 8) == kBrokenExtraSamples)
                throwError(KVERR_BROKEN, UNICODE_STRING_SIMPLE("ExtraSamples is 999"));
            break;
        default:
            break;
        }
    }
    xDpi = toDpi(xPair, unit);
    yDpi = toDpi(yPair, unit);
}

}  // namespace KvoGraphic
