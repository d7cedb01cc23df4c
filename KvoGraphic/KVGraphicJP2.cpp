#include "KvoGraphic/KVGraphicJP2.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint32_t kSignatureLength = 0x0000000C;
constexpr uint32_t kSignatureType = 0x6A502020;  // "jP  "
constexpr uint32_t kSignatureBody = 0x0D0A870A;
constexpr uint32_t kHeaderBox = 0x6A703268;       // "jp2h"
constexpr uint32_t kImageHeaderBox = 0x69686472;  // "ihdr"
constexpr uint64_t kBoxHeader = 8;                // LBox and TBox
constexpr uint64_t kWideBoxHeader = 16;           // LBox 1, TBox and the 64-bit XLBox
constexpr uint64_t kImageHeaderFields = 16;       // box header, HEIGHT and WIDTH

// One box at a position: where its contents start and where it ends. A box whose length is 0,
// or too short for its own header, has no valid extent and ends the walk over its siblings.
struct Box {
    uint32_t type = 0;
    uint64_t contents = 0;
    uint64_t end = 0;
};

// The box at p when its header lies inside the data; a 64-bit length is taken through its low
// half.
bool readBox(KVGraphicCheckBuff& buf, uint64_t p, Box& box) {
    if (!buf.has(p, kBoxHeader))
        return false;
    uint64_t length = buf.getBE32(p);
    box.type = buf.getBE32(p + 4);
    box.contents = p + kBoxHeader;
    if (length == 1) {
        if (!buf.has(p, kWideBoxHeader))
            return false;
        length = buf.getBE32(p + 12);
        box.contents = p + kWideBoxHeader;
    }
    if (length < box.contents - p)
        return false;
    box.end = p + length;
    return true;
}

}  // namespace

KVGraphicType KVGraphicJP2::checkFormat(KVGraphicCheckBuff& buf) {
    if (buf.fill(12) && buf.getBE32(0) == kSignatureLength && buf.getBE32(4) == kSignatureType &&
        buf.getBE32(8) == kSignatureBody)
        return KVGRAPHIC_JP2;
    return KVGRAPHIC_NONE;
}

void KVGraphicJP2::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    // Top-level boxes after the signature box; every box is at least as long as its header, so
    // each step moves forward.
    Box box;
    for (uint64_t p = 12; readBox(buf, p, box) && buf.fill(box.end); p = box.end) {
        if (box.type != kHeaderBox)
            continue;
        Box sub;
        for (uint64_t q = box.contents; q < box.end && readBox(buf, q, sub) && sub.end <= box.end; q = sub.end) {
            if (sub.type == kImageHeaderBox) {
                if (sub.end - q < kImageHeaderFields)
                    return;
                pixelY = int32_t(buf.getBE32(q + 8));
                pixelX = int32_t(buf.getBE32(q + 12));
                xDpi = yDpi = 96;
                return;
            }
        }
    }
}

}  // namespace KvoGraphic
