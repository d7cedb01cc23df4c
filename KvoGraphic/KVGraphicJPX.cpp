#include "KvoGraphic/KVGraphicJPX.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint16_t kSIZ = 0xFF51;
constexpr uint64_t kSizFieldsEnd = 14;  // marker, Lsiz, Rsiz, Xsiz, Ysiz

}  // namespace

KVGraphicType KVGraphicJPX::checkFormat(KVGraphicCheckBuff&) { return KVGRAPHIC_NONE; }

void KVGraphicJPX::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    // Marker segments after SOC, up to SIZ; markers below it are skipped by their lengths, so
    // each step moves at least two bytes forward.
    for (uint64_t p = 2; buf.has(p, 4);) {
        const uint16_t marker = buf.getBE16(p);
        if ((marker >> 8) != 0xFF || marker > kSIZ)
            return;
        if (marker == kSIZ) {
            if (buf.has(p, kSizFieldsEnd)) {
                pixelX = int32_t(buf.getBE32(p + 6));
                pixelY = int32_t(buf.getBE32(p + 10));
                xDpi = yDpi = 96;
            }
            return;
        }
        p += 2 + uint64_t(buf.getBE16(p + 2));
    }
}

}  // namespace KvoGraphic
