// The shared-string table of the globals: the SST record and the CONTINUE records that carry it on,
// read one record at a time from the record stream's window, without joining them first.
#include <algorithm>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsCharacters.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"

namespace KvoGraphicVexum {

namespace {

constexpr uint32_t kData = 4;          // record offset of the first data byte
constexpr uint32_t kCounts = 8;        // the total and unique string counts before the strings
constexpr uint32_t kStringHeader = 3;  // a string's character count and option byte
constexpr uint32_t kRunSize = 4;       // a formatting run: character position, font

// The header of a string: its character count and option byte, then a run count (option bit 3)
// and a far-east data size (bit 2) when present.
struct StringHeader {
    uint32_t size = 0;  // bytes; 0 when the record does not hold the header whole
    uint32_t count = 0;
    uint32_t width = 1;  // bytes a character (option bit 0)
    uint16_t runCount = 0;
    uint32_t farEastSize = 0;
};

inline StringHeader headerAt(KvoCommon::KVByteView r, uint64_t position) {
    StringHeader header;
    if (!r.has(position, kStringHeader))
        return header;
    header.count = r.le16(position);
    const uint8_t options = r.u8(position + 2);
    header.width = 1 + (options & 0x01);
    uint32_t size = kStringHeader;
    if (options & 0x0C) {  // rich text or far-east data: rarer
        if (options & 0x08) {
            header.runCount = r.le16(position + size);
            size += 2;
        }
        if (options & 0x04) {
            header.farEastSize = r.le32(position + size);
            size += 4;
        }
        if (!r.has(position, size))
            return StringHeader();
    }
    header.size = size;
    return header;
}

// Reads the strings of the ready SST record and of the CONTINUE records after it. A string that
// lies whole in a record is read straight from its bytes; one that goes on in the next CONTINUE is
// read piece by piece across them. Where a CONTINUE's data starts among a string's characters, its
// first byte restates the option byte; anywhere else the data goes straight on.
//
// The table ends at a record of another type, at the end of the data, before a CONTINUE that would
// take its data past kBiffJoinedRecordLimit, at a string header split between records, and at a
// string that the table does not hold whole or whose character or run is split between records:
// that string's entry is kept, with no text.
class SharedStringReader {
public:
    SharedStringReader(XlsBiffRecord& records, std::vector<SST>& strings) : records_(records), strings_(strings) {}

    // Whether the ready record is still one of the table's, for the caller to consume; else the
    // record after the table is ready.
    bool read();

private:
    // Reads the strings that lie whole in the current record from position_ on, up to the first
    // that does not.
    void readWholeStrings();
    // Makes the next CONTINUE of the table that holds data the current record; false when the
    // table ends, with the record after it ready.
    bool nextRecord();
    // The rest of a string that goes on past the current record, from its characters on.
    bool readSplit(SST& entry, const StringHeader& header);
    void enter() {
        r_ = KvoCommon::KVByteView(records_.getRecordBytes());
        position_ = kData;
    }
    uint32_t end() const { return uint32_t(r_.size()); }

    XlsBiffRecord& records_;
    std::vector<SST>& strings_;
    KvoCommon::KVByteView r_;  // the current record, header and data
    uint32_t position_ = 0;
    uint64_t tableBytes_ = 0;  // data bytes of the records taken
    bool readyIsTable_ = true;
};

bool SharedStringReader::read() {
    enter();
    tableBytes_ = records_.getRecordLength();
    // Room for the unique strings announced, as many as the data left can hold (each takes at least
    // its header); room an announced count left unused is given back at the end.
    const uint64_t held = std::min<uint64_t>(records_.getDataLeft(), kBiffJoinedRecordLimit) / kStringHeader;
    strings_.reserve(strings_.size() + size_t(std::min<uint64_t>(r_.le32(kData + 4), held)));
    position_ += kCounts;
    // Each pass reads the strings a record holds whole, then takes the next record or the string
    // that goes on in it, or ends the table.
    for (;;) {
        readWholeStrings();
        if (position_ >= end()) {
            if (!nextRecord())
                break;
            continue;
        }
        const StringHeader header = headerAt(r_, position_);
        if (header.size == 0)
            break;
        SST& entry = strings_.emplace_back();
        entry.runCount = header.runCount;
        position_ += header.size;
        if (!readSplit(entry, header)) {
            entry.text.remove();
            break;
        }
    }
    if (strings_.capacity() - strings_.size() > strings_.size())
        strings_.shrink_to_fit();
    return readyIsTable_;
}

void SharedStringReader::readWholeStrings() {
    // The position is kept in a local, which the calls cannot touch, and stored at the end.
    const KvoCommon::KVByteView r = r_;
    uint64_t position = position_;
    for (;;) {
        const StringHeader header = headerAt(r, position);
        const uint64_t charactersAt = position + header.size;
        const uint64_t runsAt = charactersAt + uint64_t(header.count) * header.width;
        const uint64_t stringEnd = runsAt + uint64_t(kRunSize) * header.runCount + header.farEastSize;
        if (header.size == 0 || stringEnd > r.size())
            break;
        SST& entry = strings_.emplace_back();
        // The text is new: its buffer takes the characters as they are widened.
        if (header.count != 0) {
            if (char16_t* out = entry.text.getBuffer(int32_t(header.count))) {
                widenCharacters(out, r.sub(charactersAt, runsAt - charactersAt), header.width);
                entry.text.releaseBuffer(int32_t(header.count));
            }
        }
        if (header.runCount != 0) {
            entry.runCount = header.runCount;
            entry.runs.reserve(header.runCount);
            for (uint64_t at = runsAt; entry.runs.size() < header.runCount; at += kRunSize)
                entry.runs.push_back(STRUN{r.le16(at), r.le16(at + 2)});
        }
        position = stringEnd;
    }
    position_ = uint32_t(position);
}

bool SharedStringReader::nextRecord() {
    // Each pass consumes a record; an empty CONTINUE holds nothing of the table.
    while (readyIsTable_) {
        records_.SkipRecord();
        if (records_.GetRecord() != 0 || records_.getRecordType() != XlsRecordType::kCONTINUE ||
            tableBytes_ + records_.getRecordLength() > kBiffJoinedRecordLimit) {
            readyIsTable_ = false;
            break;
        }
        tableBytes_ += records_.getRecordLength();
        if (records_.getRecordLength() > 0) {
            enter();
            return true;
        }
    }
    return false;
}

bool SharedStringReader::readSplit(SST& entry, const StringHeader& header) {
    // The characters go into the text's buffer, opened once with room for all of them (at most
    // 65535). Each pass takes the characters the current record holds, or the next record.
    const uint32_t count = header.count;
    uint32_t width = header.width;
    if (count > 0) {
        char16_t* out = entry.text.getBuffer(int32_t(count));
        if (!out)
            return false;
        uint32_t done = 0;
        for (;;) {
            const uint32_t take = std::min(count - done, (end() - position_) / width);
            const uint32_t taken =
                widenCharacters(out + done, r_.sub(position_, uint64_t(take) * width), width);
            done += taken;
            position_ += taken * width;
            if (done == count)
                break;
            // Characters are left: the next record goes on with them after the restated option
            // byte, unless a character is split between records or the table ends.
            bool goesOn = position_ == end() && nextRecord();
            if (goesOn) {
                width = r_.u8(position_) & 0x01 ? 2 : 1;
                ++position_;
                goesOn = end() - position_ >= width;
            }
            if (!goesOn) {
                entry.text.releaseBuffer(int32_t(done));
                return false;
            }
        }
        entry.text.releaseBuffer(int32_t(count));
    }
    while (entry.runs.size() < header.runCount) {
        if (position_ >= end() && !nextRecord())
            return false;
        if (end() - position_ < kRunSize)
            return false;  // a run split between records
        entry.runs.push_back(STRUN{r_.le16(position_), r_.le16(position_ + 2)});
        position_ += kRunSize;
    }
    for (uint32_t left = header.farEastSize; left > 0;) {
        if (position_ >= end() && !nextRecord())
            return false;
        const uint32_t skip = std::min(left, end() - position_);
        position_ += skip;
        left -= skip;
    }
    return true;
}

}  // namespace

int BiffRecord::GetSST() {
    if (!holds(kCounts))
        return skipWith(kStatusContinue);
    if (SharedStringReader(record_, globals_.sharedStrings).read())
        record_.SkipRecord();
    return kStatusContinue;
}

}  // namespace KvoGraphicVexum
