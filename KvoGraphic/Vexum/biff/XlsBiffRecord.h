#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsLimits.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"
#include "common/KVByteView.h"
#include "common/KvoExport.h"

namespace KvoCommon {
class OleStream;
}

namespace KvoGraphicVexum {

using icu::UnicodeString;

// The BIFF record stream of a "Workbook" stream: presents one record at a time, whole, in
// stream order, with its normalised record type. The end of the data, a record cut off by it and
// a record too long for the window all look like an EOF record, and once the data has ended it
// stays ended.
//
// Field offsets count from the first byte of the current record's header (offset 4 is the
// first data byte). Readers never look outside the current record: bytes past its end, and every
// byte when no record is ready, read as 0. Fields are read little-endian through the
// bounds-checked byte view of the record.
class KVO_EXPORT XlsBiffRecord {
public:
    // Takes the source (borrowed) and empties the window.
    void SetStream(KvoCommon::OleStream* stream);

    // Makes the next record ready: 0 when a record of the stream is ready, 1 when the data has
    // ended and a synthetic EOF record (type 0x0A, length 0) is ready. Presents the same record
    // again until SkipRecord consumes it. A record that lies whole in the window is made ready
    // inline; the rest (refills, joined records, the end of the data) goes the long way.
    int GetRecord() {
        if (!isJoined_ && !ended_ && available_ >= kHeaderSize) {
            const uint8_t* header = window_.data() + current_;
            const uint32_t length = header[2] | uint32_t(header[3]) << 8;
            if (available_ >= kHeaderSize + length) {
                type_ = normalisedType(header[0], header[1]);
                length_ = length;
                ready_ = true;
                return 0;
            }
        }
        return nextRecord();
    }
    // Consumes the ready record; nothing when none is ready.
    void SkipRecord() {
        if (!ready_ || isJoined_) {
            skipJoined();
            return;
        }
        ready_ = false;
        current_ += kHeaderSize + length_;
        available_ -= kHeaderSize + length_;
    }
    // Hands the ready record and the records after it that lie whole in the window to
    // visit(type, record bytes) in turn, consuming each one visit takes (answers true). Stops at
    // the first record visit declines, which stays ready, or before a record that is not whole in
    // the window, leaving none ready for GetRecord to fetch. A joined record, and the EOF that
    // ends the data, are visited alone.
    template <class Visit>
    void takeWholeRecords(Visit&& visit) {
        if (!ready_)
            return;
        if (isJoined_ || ended_) {
            if (visit(type_, recordView()))
                SkipRecord();
            return;
        }
        // The position is kept in locals, which the visits cannot touch, and stored at the end.
        uint32_t at = current_;
        uint32_t left = available_;
        uint32_t type = type_;
        uint32_t length = length_;
        bool ready = true;
        while (visit(type, KvoCommon::KVByteView(window_.data() + at, kHeaderSize + uint64_t(length)))) {
            at += kHeaderSize + length;
            left -= kHeaderSize + length;
            const uint8_t* header = window_.data() + at;
            if (left < kHeaderSize || left < kHeaderSize + (header[2] | uint32_t(header[3]) << 8)) {
                ready = false;
                length = 0;
                break;
            }
            type = normalisedType(header[0], header[1]);
            length = header[2] | uint32_t(header[3]) << 8;
        }
        current_ = at;
        available_ = left;
        type_ = type;
        length_ = length;
        ready_ = ready;
    }
    // The records that carry most records on: CONTINUE.
    static constexpr uint32_t kContinueTypes[] = {XlsRecordType::kCONTINUE};
    // Joins the ready record with the records of the continuation types that follow it: its data
    // becomes its own data and then theirs, and SkipRecord consumes them all. Joining stops at a
    // record of another type, at the end of the data, before a record that would take the data
    // past kBiffJoinedRecordLimit, or once the data holds at least untilLength bytes. A joined
    // record can be joined further. Nothing when no record of the stream is ready.
    void JoinContinues(std::span<const uint32_t> continuationTypes = kContinueTypes,
                       uint64_t untilLength = std::numeric_limits<uint64_t>::max());

    // Fields are read for every cell: these and the record view are inline.
    uint8_t GetByte(uint32_t offset) const { return uint8_t(field(offset, 1)); }
    uint16_t GetWord(uint32_t offset) const { return uint16_t(field(offset, 2)); }
    int32_t GetLong(uint32_t offset) const { return int32_t(GetDword(offset)); }
    uint32_t GetDword(uint32_t offset) const { return uint32_t(field(offset, 4)); }
    double GetDouble(uint32_t offset) const { return std::bit_cast<double>(field(offset, 8)); }

    uint32_t getRecordType() const { return type_; }
    // The record number as the stream holds it, before normalisation.
    uint16_t getRecordNumber() const { return GetWord(0); }
    uint32_t getRecordLength() const { return length_; }
    // The ready record as it stands in the stream: its 4-byte header, then its data; empty when
    // none is ready. Handlers of the commonest records read their fields through it.
    std::span<const uint8_t> getRecordBytes() const { return recordView().span(); }
    bool isEnded() const { return ended_; }

    // Appends the characters of a BIFF8 unicode string to out: flags is the string's option
    // byte (bit 0 16-bit characters, bit 2 a 4-byte far-east size, bit 3 a 2-byte run count
    // precede the characters), offset the position of those optional fields or, without them,
    // of the characters. count is clamped to the characters the record holds; returns the number
    // of characters appended.
    uint32_t getUnicode(UnicodeString& out, uint8_t flags, uint16_t count, uint32_t offset) const;
    // The field offsets where the data of each joined record starts, in stream order; empty when
    // the ready record is not joined.
    std::span<const uint32_t> getContinueOffsets() const { return continueOffsets_; }
    // Whether the data of a joined CONTINUE record starts inside the size bytes at offset, after
    // the first of them: a field split across records.
    bool isSplitByContinue(uint32_t offset, uint32_t size) const;
    // Appends up to count characters of a string of the joined record to out: options is the
    // string's option byte (bit 0 16-bit characters), offset the position of its characters,
    // moved past what is read. Where a CONTINUE's data starts among the characters, its first
    // byte restates the option byte and is passed over. Reading stops at the record's end and at
    // a character split by a CONTINUE; returns the number of characters appended.
    uint32_t getContinuedUnicode(UnicodeString& out, uint8_t options, uint32_t count, uint32_t& offset) const;
    // Bytes taken by the optional fields and count characters.
    static uint32_t getUnicodeLength(uint8_t flags, uint16_t count);
    // Bytes from the ready record's data on to the end of the stream (those of the window, then
    // those the stream has not delivered yet): more than that record and the records after it can
    // hold together. 0 once the data has ended.
    uint64_t getDataLeft() const;

private:
    // The record type the dispatchers switch on: BOF (0x0809) becomes 0x09, the BIFF3/4 numbers
    // 0x02xx and 0x04xx their low byte, other 0x08xx numbers 0x800 | low byte; 0x01xx and the
    // chart records 0x10xx keep their number.
    static constexpr uint32_t normalisedType(uint8_t low, uint8_t high) {
        if (high == 0x08 && low != 0x09)
            return 0x800 | low;
        return high & 0x11 ? uint32_t(high & 0x11) << 8 | low : low;
    }
    // Appends the characters of width 1 (Latin-1) or 2 (UTF-16LE) bytes that characters holds,
    // written into out's buffer at once; returns their number.
    static uint32_t appendCharacters(UnicodeString& out, KvoCommon::KVByteView characters, uint32_t width);
    // GetRecord for a record that is not whole in the window, after a join and at the end.
    int nextRecord();
    // The index of the first joined record whose data starts at or after offset; the count of
    // them when there is none.
    size_t firstContinueFrom(uint32_t offset) const;
    // SkipRecord of a joined record, or of none.
    void skipJoined();
    // Moves the unconsumed bytes to the window's start and fills the rest from the stream;
    // returns the number of bytes delivered.
    uint32_t GetData();
    // Whether the record at the window position current_ is whole in the window, filling the
    // window when it is not.
    bool nextRecordFits();
    int endOfData();
    static constexpr uint32_t kHeaderSize = 4;  // record number and length words

    // The ready record, header and data; empty when none is ready.
    KvoCommon::KVByteView recordView() const {
        if (!ready_)
            return KvoCommon::KVByteView();
        return isJoined_ ? KvoCommon::KVByteView(joined_)
                         : KvoCommon::KVByteView(window_.data() + current_, kHeaderSize + uint64_t(length_));
    }
    // The little-endian field of size (at most 8) bytes at offset: the bytes of it that the record
    // holds, the rest 0.
    uint64_t field(uint32_t offset, uint32_t size) const {
        const KvoCommon::KVByteView record = recordView();
        if (record.has(offset, size))
            return size == 8 ? record.le64(offset) : size == 4 ? record.le32(offset) : size == 2 ? record.le16(offset) : record.u8(offset);
        return partialField(offset, size);
    }
    // field for a field that the record holds only in part, or not at all.
    uint64_t partialField(uint32_t offset, uint32_t size) const;

    std::array<uint8_t, kBiffWindowSize> window_{};
    KvoCommon::OleStream* stream_ = nullptr;
    uint64_t delivered_ = 0;  // bytes the stream has delivered since SetStream
    uint32_t available_ = 0;  // unconsumed bytes, from the current record on
    uint32_t current_ = 0;    // window position of the current record's header
    uint32_t type_ = 0;
    uint32_t length_ = 0;
    bool ready_ = false;
    bool ended_ = false;
    // The ready record when it is joined: its header, then the joined data.
    std::vector<uint8_t> joined_;
    std::vector<uint32_t> continueOffsets_;
    mutable size_t continueHint_ = 0;  // the index firstContinueFrom found last
    bool isJoined_ = false;
};

}  // namespace KvoGraphicVexum
