#include "KvoGraphic/Vexum/biff/XlsBiffRecord.h"

#include <algorithm>
#include <cstring>

#include "KvoGraphic/Vexum/biff/XlsCharacters.h"
#include "common/OleStream.h"

namespace KvoGraphicVexum {

void XlsBiffRecord::SetStream(KvoCommon::OleStream* stream) {
    stream_ = stream;
    delivered_ = 0;
    available_ = 0;
    current_ = 0;
    type_ = length_ = 0;
    ready_ = ended_ = false;
    isJoined_ = false;
    joined_.clear();
    continueOffsets_.clear();
}

uint32_t XlsBiffRecord::GetData() {
    std::memmove(window_.data(), window_.data() + current_, available_);
    current_ = 0;
    uint32_t delivered = 0;
    // Each pass delivers bytes or ends the filling.
    while (stream_ && available_ < window_.size()) {
        const uint32_t n = stream_->read(window_.data() + available_, uint32_t(window_.size()) - available_);
        if (n == 0)
            break;
        available_ += n;
        delivered += n;
    }
    delivered_ += delivered;
    return delivered;
}

uint64_t XlsBiffRecord::getDataLeft() const {
    if (ended_)
        return 0;
    const uint64_t size = stream_ ? stream_->size() : 0;
    const uint64_t inStream = size - std::min(size, delivered_);
    if (!ready_)
        return available_ + inStream;
    return isJoined_ ? length_ + available_ + inStream : available_ - kHeaderSize + inStream;
}

bool XlsBiffRecord::nextRecordFits() {
    const auto fits = [this] {
        return available_ >= kHeaderSize &&
               available_ >= kHeaderSize + (window_[current_ + 2] | uint32_t(window_[current_ + 3]) << 8);
    };
    if (!fits())
        GetData();
    return fits();
}

int XlsBiffRecord::nextRecord() {
    if (isJoined_)
        return 0;  // its records have left the window already
    if (ended_)
        return endOfData();
    if (!nextRecordFits())
        return endOfData();  // the data ended, or the record is longer than the window
    const uint8_t* header = window_.data() + current_;
    type_ = normalisedType(header[0], header[1]);
    length_ = header[2] | uint32_t(header[3]) << 8;
    ready_ = true;
    return 0;
}

int XlsBiffRecord::endOfData() {
    ended_ = true;
    current_ = 0;
    available_ = kHeaderSize;
    const uint8_t eof[kHeaderSize] = {0x0A, 0x00, 0x00, 0x00};
    std::memcpy(window_.data(), eof, kHeaderSize);
    type_ = XlsRecordType::kEOF;
    length_ = 0;
    ready_ = true;
    return 1;
}

void XlsBiffRecord::skipJoined() {
    if (!ready_)
        return;
    ready_ = false;
    isJoined_ = false;
    joined_.clear();
    continueOffsets_.clear();
}

void XlsBiffRecord::JoinContinues(std::span<const uint32_t> continuationTypes, uint64_t untilLength) {
    if (!ready_ || ended_)
        return;
    if (!isJoined_) {
        const uint8_t* record = window_.data() + current_;
        joined_.assign(record, record + kHeaderSize + length_);
        current_ += kHeaderSize + length_;
        available_ -= kHeaderSize + length_;
        isJoined_ = true;
    }
    // Each pass moves one continuation record from the window to the joined data.
    while (joined_.size() - kHeaderSize < untilLength && nextRecordFits()) {
        const uint8_t* header = window_.data() + current_;
        const uint32_t length = header[2] | uint32_t(header[3]) << 8;
        if (std::ranges::find(continuationTypes, normalisedType(header[0], header[1])) == continuationTypes.end() ||
            joined_.size() - kHeaderSize + length > kBiffJoinedRecordLimit)
            break;
        continueOffsets_.push_back(uint32_t(joined_.size()));
        joined_.insert(joined_.end(), header + kHeaderSize, header + kHeaderSize + length);
        current_ += kHeaderSize + length;
        available_ -= kHeaderSize + length;
    }
    length_ = uint32_t(joined_.size() - kHeaderSize);
}

uint64_t XlsBiffRecord::partialField(uint32_t offset, uint32_t size) const {
    std::array<uint8_t, 8> padded{};
    std::ranges::copy(recordView().sub(offset, size), padded.begin());
    return KvoCommon::KVByteView(padded).le64(0);
}

uint32_t XlsBiffRecord::getUnicode(UnicodeString& out, uint8_t flags, uint16_t count, uint32_t offset) const {
    const uint64_t start = uint64_t(offset) + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
    const uint32_t width = flags & 0x01 ? 2 : 1;
    const KvoCommon::KVByteView characters = recordView().sub(start, uint64_t(count) * width);
    return appendCharacters(out, characters, width);
}

uint32_t XlsBiffRecord::appendCharacters(UnicodeString& out, KvoCommon::KVByteView characters, uint32_t width) {
    const uint64_t count = characters.size() / width;
    const int32_t length = out.length();
    if (count == 0 || count > uint64_t(std::numeric_limits<int32_t>::max() - length))
        return 0;
    char16_t* buffer = out.getBuffer(length + int32_t(count));
    if (!buffer)
        return 0;  // a bogus string, or no memory
    widenCharacters(buffer + length, characters, width);
    out.releaseBuffer(length + int32_t(count));
    return uint32_t(count);
}

size_t XlsBiffRecord::firstContinueFrom(uint32_t offset) const {
    // The fields of a joined record are read front to back: the answer is mostly the one found
    // last or the one after it.
    const std::vector<uint32_t>& starts = continueOffsets_;
    const auto isAnswer = [&](size_t i) {
        return (i == 0 || starts[i - 1] < offset) && (i == starts.size() || starts[i] >= offset);
    };
    if (continueHint_ <= starts.size() && isAnswer(continueHint_))
        return continueHint_;
    if (continueHint_ < starts.size() && isAnswer(continueHint_ + 1))
        return ++continueHint_;
    continueHint_ = size_t(std::ranges::lower_bound(starts, offset) - starts.begin());
    return continueHint_;
}

bool XlsBiffRecord::isSplitByContinue(uint32_t offset, uint32_t size) const {
    const size_t next = firstContinueFrom(offset + 1);
    return next < continueOffsets_.size() && continueOffsets_[next] < uint64_t(offset) + size;
}

uint32_t XlsBiffRecord::getContinuedUnicode(UnicodeString& out, uint8_t options, uint32_t count,
                                           uint32_t& offset) const {
    const uint64_t end = ready_ ? kHeaderSize + uint64_t(length_) : 0;
    // The characters are written into out's buffer, opened once with room for as many as the
    // record can still hold (each takes at least a byte).
    const uint64_t room = std::min<uint64_t>(count, offset < end ? end - offset : 0);
    const int32_t length = out.length();
    if (room == 0 || room > uint64_t(INT32_MAX - length))
        return 0;
    char16_t* buffer = out.getBuffer(length + int32_t(room));
    if (!buffer)
        return 0;
    size_t next = firstContinueFrom(offset);  // the first CONTINUE starting at or after offset
    const KvoCommon::KVByteView record = recordView();
    uint32_t width = options & 0x01 ? 2 : 1;
    uint32_t appended = 0;
    // Each pass appends the characters up to the next CONTINUE (or the end), or ends the reading
    // when not even one character is left before it.
    while (appended < count) {
        if (next < continueOffsets_.size() && continueOffsets_[next] == offset) {
            width = record.u8(offset) & 0x01 ? 2 : 1;  // the restated option byte
            ++offset;
            next = firstContinueFrom(offset);  // past empty CONTINUEs too
        }
        const uint64_t limit = next < continueOffsets_.size() ? continueOffsets_[next] : end;
        const uint64_t held = offset < limit ? (limit - offset) / width : 0;
        if (held == 0)
            break;
        // The characters lie inside the record: they are read from its bytes as they stand.
        const KvoCommon::KVByteView characters = record.sub(offset, std::min<uint64_t>(held, count - appended) * width);
        const uint32_t take = widenCharacters(buffer + length + appended, characters, width);
        if (take == 0)
            break;
        offset += take * width;
        appended += take;
    }
    out.releaseBuffer(length + int32_t(appended));
    return appended;
}

uint32_t XlsBiffRecord::getUnicodeLength(uint8_t flags, uint16_t count) {
    return (flags & 0x08 ? 2u : 0u) + (flags & 0x04 ? 4u : 0u) + uint32_t(count) * (flags & 0x01 ? 2u : 1u);
}

}  // namespace KvoGraphicVexum
