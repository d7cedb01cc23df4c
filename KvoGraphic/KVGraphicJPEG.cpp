#include "KvoGraphic/KVGraphicJPEG.h"

#include <array>

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kProbeSize = 24;
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kSOF0 = 0xC0;
constexpr uint8_t kSOF1 = 0xC1;
constexpr uint8_t kSOF2 = 0xC2;
constexpr uint8_t kDHT = 0xC4;
constexpr uint8_t kEOI = 0xD9;
constexpr uint8_t kSOS = 0xDA;
constexpr uint8_t kDQT = 0xDB;
constexpr uint8_t kDRI = 0xDD;
constexpr uint8_t kAPP0 = 0xE0;
constexpr uint8_t kAPP1 = 0xE1;
constexpr uint8_t kAPP14 = 0xEE;

// A segment at p: marker FF xx at p, its length (counting itself) at p + 2, the next marker at
// p + 2 + length.
uint64_t nextSegment(const KVGraphicCheckBuff& buf, uint64_t p) { return p + 2 + buf.getBE16(p + 2); }

bool startsImage(KVGraphicCheckBuff& buf) {
    return buf.fill(kProbeSize) && buf.getByte(0) == kMarkerPrefix && buf.getByte(1) == 0xD8;
}

// The fixed chain quantisation table, Huffman table, restart interval, each optional in that
// order, ending in a baseline frame header. JFIF at bytes 6-9 rules the chain out. At most four
// segments are looked at.
bool hasTableChain(KVGraphicCheckBuff& buf) {
    constexpr std::array<uint8_t, 3> chain = {kDQT, kDHT, kDRI};
    uint64_t p = 2;
    for (size_t step = 0;; ++step) {
        if (!buf.has(p, 2) || buf.getByte(p) != kMarkerPrefix)
            return false;
        const uint8_t marker = buf.getByte(p + 1);
        if (marker == kSOF0)
            return true;
        if (step == chain.size() || marker != chain[step] || (step == 0 && buf.matches(6, "JFIF")) ||
            !buf.has(p + 2, 2))
            return false;
        p = nextSegment(buf, p);
    }
}

// Walks the segments with a read-ahead limit that grows by each segment's length plus 8; the
// walk needs the data up to the limit and ends at the first scan. Each step moves at least two
// bytes forward and the limit further, so the walk also ends where the data does.
bool hasKnownSegment(KVGraphicCheckBuff& buf) {
    uint64_t limit = kProbeSize;
    for (uint64_t p = 2;; p = nextSegment(buf, p)) {
        if (!buf.fill(limit) || buf.getByte(p) != kMarkerPrefix)
            return false;
        const uint16_t length = buf.getBE16(p + 2);
        limit += uint64_t(length) + 8;
        switch (buf.getByte(p + 1)) {
        case kSOF0: if (length > 7) return true; break;
        case kAPP0: if (length > 6 && buf.matches(p + 4, "JFIF")) return true; break;
        case kAPP1: if (length > 6 && buf.matches(p + 4, "Exif")) return true; break;
        case kAPP14: if (length > 6 && buf.matches(p + 4, "Adob")) return true; break;
        case kSOS:
        case kEOI: return false;
        default: break;
        }
    }
}

}  // namespace

KVGraphicType KVGraphicJPEG::checkFormat(KVGraphicCheckBuff& buf) {
    if (!startsImage(buf))
        return KVGRAPHIC_NONE;
    return hasTableChain(buf) || hasKnownSegment(buf) ? KVGRAPHIC_JPEG : KVGRAPHIC_NONE;
}

void KVGraphicJPEG::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    // The first frame header and the first APP0 segment give the fields; a field is read only
    // when its segment holds it. The walk ends at the first scan or the end of the image, so
    // entropy-coded data is never read as segments.
    bool frameSeen = false;
    bool app0Seen = false;
    for (uint64_t p = 2; buf.has(p, 4) && buf.getByte(p) == kMarkerPrefix;) {
        const uint16_t length = buf.getBE16(p + 2);
        const uint64_t next = nextSegment(buf, p);
        if (!buf.fill(next))
            break;
        const uint8_t marker = buf.getByte(p + 1);
        if (marker == kSOS || marker == kEOI)
            break;
        if ((marker == kSOF0 || marker == kSOF1 || marker == kSOF2) && !frameSeen) {
            frameSeen = true;
            if (length >= 8) {
                pixelY = buf.getBE16(p + 5);
                pixelX = buf.getBE16(p + 7);
                bitsPerPixel = buf.getByte(p + 9);
            }
        } else if (marker == kAPP0 && !app0Seen) {
            app0Seen = true;
            if (length >= 14)
                setDensity(buf.getByte(p + 11), buf.getBE16(p + 12), buf.getBE16(p + 14));
        }
        if (frameSeen && app0Seen)
            break;
        p = next;
        if (!buf.has(p, 7))
            break;
    }
    compression = KVCOMPRESSION_UNKNOWN;
}

void KVGraphicJPEG::setDensity(uint8_t unit, uint16_t x, uint16_t y) {
    if (unit == 1) {
        xDpi = x;
        yDpi = y;
    } else if (unit == 2) {
        xDpi = float(x * 2.54);
        yDpi = float(y * 2.54);
    }
}

}  // namespace KvoGraphic
