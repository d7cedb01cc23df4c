#include "KvoGraphic/Vexum/chart/RecordReader.h"

#include <algorithm>
#include <cstring>

namespace Vexum {

size_t RecordReader::readRaw(char* buffer, size_t count) {
    if (ended_)
        return 0;
    const size_t available = bytes_.size() - std::min(position_, bytes_.size());
    const size_t n = std::min(count, available);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    sinceMark_ += static_cast<int64_t>(n);
    if (n < count)
        ended_ = true;
    return n;
}

void RecordReader::readField(std::string& out, size_t count) {
    const size_t start = out.size();
    out.resize(start + count, '\0');
    readRaw(out.data() + start, count);
}

void RecordReader::seekRelative(int64_t delta) {
    if (ended_)
        return;
    const int64_t target = static_cast<int64_t>(position_) + delta;
    position_ = static_cast<size_t>(std::max<int64_t>(target, 0));
}

std::string_view RecordReader::readPaddedBody(std::string& padded, size_t length) {
    padded.clear();
    readField(padded, length);
    return padded;
}

uint16_t RecordReader::readCutU16() {
    unsigned char bytes[2] = {0, 0};
    readRaw(reinterpret_cast<char*>(bytes), sizeof bytes);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void RecordReader::skipRaw(size_t count) {
    if (ended_)
        return;
    const size_t n = std::min(count, bytes_.size() - std::min(position_, bytes_.size()));
    position_ += n;
    sinceMark_ += static_cast<int64_t>(n);
    if (n < count)
        ended_ = true;
}

int64_t RecordReader::pushBackRecord() {
    // Rewinding over the id alone reaches the same first byte as reading the body first would,
    // and does not end the reader on a record whose body runs past the end of the data, which
    // then is read again in full (padded with zero bytes) instead of being lost.
    pending_ = false;
    const int64_t bytes = takeMark();
    seekRelative(-bytes);
    return bytes;
}

}  // namespace Vexum
