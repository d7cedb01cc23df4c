/*
 * Recognises a metafile by its header bytes and works out its size without drawing it. setInfo
 * tries the placeable header first; when that is absent or unusable, walkRecords looks for a
 * record that states an extent and passes it to setExtent. If neither gives a size, the members
 * keep their defaults. writeDecompressedCopy is called last in each case.
 */
#include "KvoGraphic/KVGraphicWMF.h"

#include <cstdlib>
#include <utility>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicDecompressedCopy.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "win/WinMetaFile.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kPlaceableSize = 22;
constexpr uint64_t kStandardHeaderSize = 18;
// Covers both layouts: the furthest byte tested is the version at 22 + 5 = 27.
constexpr uint64_t kFormatTestBytes = 30;

// Placeable header fields.
constexpr uint64_t kBoxLeft = 6, kBoxTop = 8, kBoxRight = 10, kBoxBottom = 12, kUnitsPerInch = 14;

// Records: size in 16-bit words (32 bits), function (16 bits), then the parameters.
constexpr uint64_t kRecordHead = 6;
// Three words are the 6 bytes of the record head itself, so a smaller size cannot be valid.
constexpr uint32_t kSmallestRecordWords = 3;
constexpr uint16_t kEndOfFile = 0x0000;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint64_t kSetWindowExtBytes = 10;  // height at 6, width at 8
constexpr uint16_t kSetDIBitsToDevice = 0x0D33;
constexpr uint64_t kDIBitsHeight = 16, kDIBitsWidth = 18, kDIBitsFieldBytes = 20;

// Metafile units per inch when no placeable header says otherwise.
constexpr float kDefaultUnitsPerInch = 96.0f;

constexpr DecompressedCopyNames kCopyNames{".wmz", ".wmf", "Druvemark.wmz"};

bool hasPlaceableKey(KVGraphicCheckBuff& buffer) {
    return buffer.has(0, 4) && buffer.getLE32(0) == kPlaceableKey;
}

}  // namespace

KVGraphicType KVGraphicWMF::checkFormat(KVGraphicCheckBuff& buffer) {
    if (!buffer.fill(kFormatTestBytes))
        return KVGRAPHIC_NONE;
    const uint64_t h = hasPlaceableKey(buffer) ? kPlaceableSize : 0;
    const uint8_t type = buffer.getByte(h);
    const uint8_t version = buffer.getByte(h + 5);
    // The standard header starts with type 1 or 2, then its own length of 9 words (18 bytes), then
    // version 0x0100 or 0x0300, all little-endian.
    const bool standardHeader = (type == 1 || type == 2) && buffer.getByte(h + 1) == 0 &&
                                buffer.getByte(h + 2) == 9 && buffer.getByte(h + 3) == 0 &&
                                buffer.getByte(h + 4) == 0 && (version == 1 || version == 3);
    return standardHeader ? KVGRAPHIC_WMF : KVGRAPHIC_NONE;
}

void KVGraphicWMF::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    if (!hasPlaceableKey(buffer))
        walkRecords(buffer, kStandardHeaderSize);
    else if (!readPlaceableHeader(buffer))
        walkRecords(buffer, kPlaceableSize + kStandardHeaderSize);
    writeDecompressedCopy(buffer, getBaseUri(), kCopyNames);
}

bool KVGraphicWMF::readPlaceableHeader(KVGraphicCheckBuff& buffer) {
    if (!buffer.has(0, kPlaceableSize))
        return false;
    // Box coordinates are signed, so the cast has to come before widening to int; otherwise -1
    // would read as 65535.
    const int left = static_cast<int16_t>(buffer.getLE16(kBoxLeft));
    const int top = static_cast<int16_t>(buffer.getLE16(kBoxTop));
    const int right = static_cast<int16_t>(buffer.getLE16(kBoxRight));
    const int bottom = static_cast<int16_t>(buffer.getLE16(kBoxBottom));
    const uint16_t unitsPerInch = buffer.getLE16(kUnitsPerInch);
    // Rejects an empty box and a division by zero before any member is written, so the record walk
    // starts from untouched values.
    if (right == left || bottom == top || unitsPerInch == 0)
        return false;

    const float upi = unitsPerInch;
    // With 1440 units per inch, a box from -720 to 720 runs from -36 pt to 36 pt and is 1 inch
    // wide.
    const auto points = [upi](int v) { return KVLength(v / upi * LengthUnitConstants::ptPerInch); };
    orgRect = {points(left), points(top), points(right), points(bottom)};
    // A mirrored box is put in order, matching the absolute values used for the size below.
    if (orgRect.right.pt() < orgRect.left.pt())
        std::swap(orgRect.left, orgRect.right);
    if (orgRect.bottom.pt() < orgRect.top.pt())
        std::swap(orgRect.top, orgRect.bottom);
    orgSizeX = std::abs(right - left) / upi;
    orgSizeY = std::abs(bottom - top) / upi;
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_IN;
    return true;
}

void KVGraphicWMF::walkRecords(KVGraphicCheckBuff& buffer, uint64_t offset) {
    // Every record moves the walk forward by at least the smallest record; the walk ends at the
    // first record that does not lie in the data.
    for (uint64_t p = offset; buffer.has(p, kRecordHead);) {
        // Held in 64 bits so that doubling a large 32-bit word count cannot wrap and send the walk
        // backwards.
        const uint64_t words = buffer.getLE32(p);
        const uint16_t function = buffer.getLE16(p + 4);
        if (function == kEndOfFile || words < kSmallestRecordWords)
            return;
        if (function == kSetWindowExt) {
            // The walk ends at this record even if it is cut short. Extents may be negative for a
            // flipped axis, hence the absolute values.
            if (buffer.has(p, kSetWindowExtBytes))
                setExtent(std::abs(static_cast<int16_t>(buffer.getLE16(p + 8))),
                          std::abs(static_cast<int16_t>(buffer.getLE16(p + 6))));
            return;
        }
        if (function == kSetDIBitsToDevice) {
            // Both the record's stated length and the data must reach the fields: 20 bytes means
            // at least 10 words.
            if (2 * words >= kDIBitsFieldBytes && buffer.has(p, kDIBitsFieldBytes))
                setExtent(buffer.getLE16(p + kDIBitsWidth), buffer.getLE16(p + kDIBitsHeight));
            return;
        }
        p += 2 * words;
    }
}

// An extent of 960 by 480 gives 10 by 5 inches and a box of 720 by 360 pt.
void KVGraphicWMF::setExtent(int width, int height) {
    const auto points = [](int v) { return KVLength(v / kDefaultUnitsPerInch * LengthUnitConstants::ptPerInch); };
    orgRect = {KVLength(0.0f), KVLength(0.0f), points(width), points(height)};
    orgSizeX = width / kDefaultUnitsPerInch;
    orgSizeY = height / kDefaultUnitsPerInch;
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_IN;
}

}  // namespace KvoGraphic
