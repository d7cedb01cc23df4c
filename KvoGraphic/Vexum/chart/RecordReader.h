#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "common/KVByteView.h"

namespace Vexum {

// Reads the records of a chart substream one at a time: a 2-byte id, a 2-byte payload length and
// the payload, little-endian. The id of a record is read first (the record is then pending), its
// body after; pushBackRecord rewinds to the first byte of the record whose id was read last, so
// that it is read again.
//
// The reader reports no errors: a field that runs past the end of the data reads as zero bytes,
// the reader has then ended (atEnd), and from then on every read gives nothing. Callers that walk
// records stop at atEnd.
class RecordReader {
public:
    static constexpr uint32_t kChart = 0x1002;
    static constexpr uint32_t kBegin = 0x1033;
    static constexpr uint32_t kEnd = 0x1034;

    explicit RecordReader(std::string bytes) : bytes_(std::move(bytes)) {}

    // Reads up to count bytes into buffer; 0 once the reader has ended. A short read ends it.
    size_t readRaw(char* buffer, size_t count);
    // Appends count bytes to out: what the data holds, zero bytes past its end.
    void readField(std::string& out, size_t count);
    // The bytes consumed since the mark was last taken; takes the mark anew.
    int64_t takeMark() { return std::exchange(sinceMark_, 0); }
    // Moves the read position by delta bytes (not before the start); an ended reader stays ended.
    void seekRelative(int64_t delta);

    // Skips the body of a pending record, then reads the next record's id.
    uint32_t nextRecordId() {
        skipRecordBody();
        const uint16_t id = readU16();
        pending_ = true;
        return id;
    }
    // The payload of the pending record (call after nextRecordId only), as a view: of the data
    // itself when the payload lies whole in it, else of `padded`, which then holds the payload
    // padded with zero bytes. The view lasts as long as the reader and `padded` do.
    std::string_view readRecordBody(std::string& padded) {
        const uint16_t length = readU16();
        pending_ = false;
        // A body that lies whole in the data is read in place.
        if (!ended_ && available() >= length) {
            const std::string_view body(bytes_.data() + position_, length);
            position_ += length;
            sinceMark_ += length;
            return body;
        }
        return readPaddedBody(padded, length);
    }
    // Drops the body of a pending record; returns the bytes since the mark and takes it anew.
    int64_t skipRecordBody() {
        if (pending_) {
            skipRaw(readU16());
            pending_ = false;
        }
        return takeMark();
    }
    // Rewinds to the first byte of the record whose id was read last, without reading its body;
    // returns the bytes rewound and takes the mark anew.
    int64_t pushBackRecord();

    // True once a read ran past the end of the data.
    bool atEnd() const { return ended_; }
    uint32_t getPosition() const { return static_cast<uint32_t>(position_); }

private:
    // The bytes from the read position to the end of the data.
    size_t available() const { return bytes_.size() - std::min(position_, bytes_.size()); }
    // A little-endian 16-bit field (its bytes read as by readRaw, zero past the end).
    uint16_t readU16() {
        if (!ended_ && available() >= 2) {
            const uint16_t value = KvoCommon::KVByteView(bytes_.data(), bytes_.size()).le16(position_);
            position_ += 2;
            sinceMark_ += 2;
            return value;
        }
        return readCutU16();
    }
    // The same for a field that the data ends in: it reads as by readRaw and ends the reader.
    uint16_t readCutU16();
    // A body of length bytes that the data ends in, copied into padded with zero bytes after it.
    std::string_view readPaddedBody(std::string& padded, size_t length);
    // Moves past up to count bytes as readRaw reads them, copying none.
    void skipRaw(size_t count);

    std::string bytes_;
    size_t position_ = 0;
    int64_t sinceMark_ = 0;
    bool pending_ = false;
    bool ended_ = false;
};

}  // namespace Vexum
