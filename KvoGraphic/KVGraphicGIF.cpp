#include "KvoGraphic/KVGraphicGIF.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kHeaderSize = 13;  // signature, version and logical screen descriptor
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint64_t kGraphicControlSize = 8;  // introducer, label, size, packed, delay, index, end

// Offset just past the data sub-blocks that start at `p` (past the zero-length terminator), or 0
// when the data ends first. Each step moves at least one byte forward.
uint64_t skipSubBlocks(KVGraphicCheckBuff& buf, uint64_t p) {
    while (buf.has(p, 1)) {
        const uint8_t size = buf.getByte(p);
        p += 1 + uint64_t(size);
        if (size == 0)
            return p;
    }
    return 0;
}

}  // namespace

KVGraphicType KVGraphicGIF::checkFormat(KVGraphicCheckBuff& buf) {
    if (!buf.fill(kHeaderSize) || !buf.matches(0, "GIF8"))
        return KVGRAPHIC_NONE;
    const uint8_t version = buf.getByte(4);
    return (version == '7' || version == '9') && buf.getByte(5) == 'a' ? KVGRAPHIC_GIF : KVGRAPHIC_NONE;
}

void KVGraphicGIF::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    if (!buf.has(0, kHeaderSize))
        return;
    pixelX = buf.getLE16(6);
    pixelY = buf.getLE16(8);
    compression = KVCOMPRESSION_LZW;
    if (buf.getByte(4) != '9')
        return;

    // The extension blocks ahead of the first image descriptor, past the global colour table.
    // The first graphic control extension among them belongs to the first image.
    const uint8_t packed = buf.getByte(10);
    uint64_t p = kHeaderSize;
    if (packed & 0x80)
        p += 3 * (uint64_t(2) << (packed & 7));
    while (p != 0 && buf.has(p, 2) && buf.getByte(p) == kExtensionIntroducer) {
        if (buf.getByte(p + 1) == kGraphicControlLabel) {
            if (buf.has(p, kGraphicControlSize) && (buf.getByte(p + 3) & 1))
                transparentIndex_ = buf.getByte(p + 6);
            return;
        }
        p = skipSubBlocks(buf, p + 2);
    }
}

}  // namespace KvoGraphic
