/*
 * Accepts data that opens with a complete header record bearing the EMF signature. From that
 * record's frame rectangle it derives the bounding box and the natural size. Reading the frame
 * comes first and the optional plain copy last, because the copy restarts and consumes the
 * buffer's stream.
 */
#include "KvoGraphic/KVGraphicEMF.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicDecompressedCopy.h"
#include "KvoGraphic/LengthUnitConstants.h"

namespace KvoGraphic {

namespace {

// EMR_HEADER: type, size, bounds, frame (hundredths of a millimetre), signature, ...
constexpr uint64_t kFixedHeaderSize = 88;
constexpr uint32_t kEmrHeader = 1;
constexpr uint64_t kRecordSize = 4;
constexpr uint64_t kFrameLeft = 24, kFrameTop = 28, kFrameRight = 32, kFrameBottom = 36;
constexpr uint64_t kSignature = 40;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

constexpr DecompressedCopyNames kCopyNames{".emz", ".emf", "Druvemark.emz"};

}  // namespace

KVGraphicType KVGraphicEMF::checkFormat(KVGraphicCheckBuff& buffer) {
    if (!buffer.fill(kFixedHeaderSize) || buffer.getLE32(0) != kEmrHeader)
        return KVGRAPHIC_NONE;
    const uint32_t size = buffer.getLE32(kRecordSize);
    // The record states its own length: one below 88 could not hold the fixed fields, and one
    // beyond the data means a truncated header.
    if (size < kFixedHeaderSize || !buffer.fill(size))
        return KVGRAPHIC_NONE;
    return buffer.getLE32(kSignature) == kEmfSignature ? KVGRAPHIC_EMF : KVGRAPHIC_NONE;
}

void KVGraphicEMF::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    buffer.fill(kFixedHeaderSize);
    const auto points = [&buffer](uint64_t offset) {
        const auto hundredthsOfMm = static_cast<int32_t>(buffer.getLE32(offset));
        // A frame edge of 21000 is 210 mm, or about 595 points.
        return KVLength(hundredthsOfMm * 0.01f * LengthUnitConstants::ptPerMm);
    };
    orgRect = {points(kFrameLeft), points(kFrameTop), points(kFrameRight), points(kFrameBottom)};
    // Dividing by the same factor turns the difference in points back into millimetres.
    orgSizeX = (orgRect.right.pt() - orgRect.left.pt()) / LengthUnitConstants::ptPerMm;
    orgSizeY = (orgRect.bottom.pt() - orgRect.top.pt()) / LengthUnitConstants::ptPerMm;
    orgUnitX = orgUnitY = viewUnit = KvoCommon::KV_UNIT_MM;
    writeDecompressedCopy(buffer, getBaseUri(), kCopyNames);
}

}  // namespace KvoGraphic
