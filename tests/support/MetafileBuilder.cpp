/*
 * Assembles metafile bytes in memory and fills in the sizes and the checksum that depend on the
 * other bytes. The WMF records are written to a buffer of their own first, because the header
 * before them holds their total and largest size. The placeable header goes in front of a metafile
 * that is already finished.
 */
#include "support/MetafileBuilder.h"

#include <algorithm>

#include "support/ByteBuilder.h"

namespace kvotest {

namespace {

// Counted in 16-bit words: a four-byte size and a two-byte function number, which every record
// carries before its parameters.
constexpr uint32_t kEndRecordWords = 3;
constexpr size_t kStandardHeaderBytes = 18;

}  // namespace

std::vector<uint8_t> wmfMetafile(const std::vector<WmfRecord>& records, uint16_t type, uint16_t version) {
    ByteBuilder body;
    uint32_t largest = kEndRecordWords;
    for (const WmfRecord& record : records) {
        const uint32_t words = kEndRecordWords + uint32_t(record.params.size());
        largest = std::max(largest, words);
        body.le32(words).le16(record.function);
        for (int16_t param : record.params)
            body.le16(uint16_t(param));
    }
    body.le32(kEndRecordWords).le16(0);
    // With no records the body is the 6-byte end record, so the total is (18 + 6) / 2 = 12 words.
    const uint32_t totalWords = uint32_t((kStandardHeaderBytes + body.size()) / 2);
    ByteBuilder file;
    file.le16(type).le16(9).le16(version).le32(totalWords).le16(0).le32(largest).le16(0);
    return file.bytes(body.data()).data();
}

std::vector<uint8_t> placeableWmf(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint16_t unitsPerInch, const std::vector<uint8_t>& metafile) {
    ByteBuilder head;
    head.le32(0x9AC6CDD7).le16(0).le16(uint16_t(left)).le16(uint16_t(top)).le16(uint16_t(right))
        .le16(uint16_t(bottom)).le16(unitsPerInch).le32(0);
    // XOR of the ten words written so far; the checksum itself is appended after the loop.
    uint16_t checksum = 0;
    for (size_t i = 0; i < head.size(); i += 2)
        checksum ^= uint16_t(head.data()[i] | head.data()[i + 1] << 8);
    return head.le16(checksum).bytes(metafile).data();
}

std::vector<uint8_t> emfFile(const EmfFrame& frame) {
    constexpr uint32_t kHeaderBytes = 88, kEofBytes = 20;
    ByteBuilder file;
    file.le32(1).le32(kHeaderBytes);
    file.le32(0).le32(0).le32(100).le32(100);  // bounds, device units
    file.le32(uint32_t(frame.left)).le32(uint32_t(frame.top)).le32(uint32_t(frame.right)).le32(uint32_t(frame.bottom));
    // The file size is 88 + 20 = 108 bytes, in two records.
    file.le32(0x464D4520).le32(0x10000).le32(kHeaderBytes + kEofBytes).le32(2);
    file.le16(1).le16(0).le32(0).le32(0).le32(0);  // handles, reserved, description, palette
    file.le32(1920).le32(1080).le32(508).le32(286);  // device size in pixels and millimetres
    file.le32(14).le32(kEofBytes).le32(0).le32(16).le32(kEofBytes);
    return file.data();
}

}  // namespace kvotest
