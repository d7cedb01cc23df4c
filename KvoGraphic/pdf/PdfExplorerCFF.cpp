// The charset of a bare CFF program as CID-to-glyph ranges: the header and the Name INDEX are
// skipped, the first Top DICT gives the charset and CharStrings offsets, the CharStrings INDEX the
// glyph count.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "common/KVByteView.h"
#include "common/KVTokenizer.h"

namespace KvoGraphic {

using KvoCommon::KVValue;

namespace {

constexpr int kHeaderBytes = 4;
constexpr uint8_t kOperatorEscape = 12;
constexpr uint8_t kOperatorCharset = 15;
constexpr uint8_t kOperatorCharStrings = 17;
constexpr uint8_t kFirstOperandByte = 28;
// Charset offsets 0 to 2 name the predefined charsets; a charset of the program lies beyond them.
constexpr int32_t kFirstCharsetOffset = 3;

// Whole fields of the CFF program: a read needs a stream that has not ended and every byte asked
// for; lengths are checked against what the stream holds before anything is allocated.
class CFFInput {
public:
    explicit CFFInput(std::istream& stream) : stream_(stream) {
        const std::streampos start = stream_.tellg();
        stream_.seekg(0, std::ios::end);
        size_ = stream_.tellg();
        stream_.seekg(start);
    }

    bool read(uint8_t* out, uint64_t count) {
        if (!stream_.good() || count > remaining())
            return false;
        stream_.read(reinterpret_cast<char*>(out), std::streamsize(count));
        return uint64_t(stream_.gcount()) == count;
    }

    bool read(std::vector<uint8_t>& out, uint64_t count) {
        if (count > remaining())
            return false;
        out.resize(size_t(count));
        return read(out.data(), count);
    }

    bool readBE16(uint16_t& value) {
        uint8_t b[2];
        if (!read(b, 2))
            return false;
        value = uint16_t(b[0] << 8 | b[1]);
        return true;
    }

    bool readByte(uint8_t& value) { return read(&value, 1); }

    void skip(int64_t count) {
        if (stream_.good())
            stream_.seekg(count, std::ios::cur);
    }

    void seek(int64_t offset) {
        stream_.clear();
        stream_.seekg(offset);
    }

private:
    uint64_t remaining() {
        const std::streampos at = stream_.tellg();
        if (at < 0 || size_ < 0 || at > size_)
            return 0;
        return uint64_t(size_ - at);
    }

    std::istream& stream_;
    std::streampos size_;
};

// An INDEX header and its offsets; false for an offset size outside 1 to 4.
bool readIndexOffsets(CFFInput& in, uint16_t& count, uint8_t& offsetSize, std::vector<uint8_t>& offsets) {
    uint8_t head[3];
    if (!in.read(head, 3))
        return false;
    count = uint16_t(head[0] << 8 | head[1]);
    offsetSize = head[2];
    if (offsetSize < 1 || offsetSize > 4)
        return false;
    return in.read(offsets, (uint64_t(count) + 1) * offsetSize);
}

}  // namespace

KVValue PdfExplorer::readCFFDictOperand(const uint8_t*& p, const uint8_t* end) {
    const uint8_t b0 = *p++;
    const KvoCommon::KVByteView rest(p, uint64_t(end - p));
    const auto need = [&](ptrdiff_t n) {
        if (end - p >= n)
            return true;
        p = end;
        return false;
    };
    if (b0 == 28) {
        if (!need(2))
            return KVValue();
        const int32_t value = rest.sbe16(0);
        p += 2;
        return KVValue(value);
    }
    if (b0 == 29) {
        if (!need(4))
            return KVValue();
        const int32_t value = rest.sbe32(0);
        p += 4;
        return KVValue(value);
    }
    if (b0 == 30) {
        static constexpr const char* kNibbles[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                                     "8", "9", ".", "E", "E-", "", "-", ""};
        std::string text;
        // Ends after the byte that holds the end nibble, or at the end of the DICT.
        for (bool ended = false; !ended && p < end; ++p) {
            for (const int nibble : {*p >> 4, *p & 0xF}) {
                if (nibble == 0xF) {
                    ended = true;
                    break;
                }
                text += kNibbles[nibble];
            }
        }
        return KvoCommon::KVTokenizer(UnicodeString::fromUTF8(text)).nextTokenValueExp();
    }
    if (b0 >= 32 && b0 <= 246)
        return KVValue(int32_t(b0) - 139);
    if (b0 >= 247 && b0 <= 254) {
        if (!need(1))
            return KVValue();
        const int32_t b1 = *p++;
        return KVValue(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
    }
    return KVValue();
}

bool PdfExplorer::readCFFCharSet(std::istream& cff, CharsetRanges& ranges) {
    uint16_t count = 0;
    uint8_t offsetSize = 0;
    std::vector<uint8_t> offsets;
    // Offset `entry` of the INDEX just read.
    const auto offsetAt = [&](size_t entry) -> int64_t {
        const KvoCommon::KVByteView view(offsets.data(), offsets.size());
        const uint64_t at = uint64_t(entry) * offsetSize;
        switch (offsetSize) {
        case 1:
            return view.u8(at);
        case 2:
            return view.be16(at);
        case 3:
            return view.be24(at);
        default:
            return view.be32(at);
        }
    };

    CFFInput in(cff);
    in.skip(kHeaderBytes);
    if (!readIndexOffsets(in, count, offsetSize, offsets))
        return false;
    const int64_t namesEnd = offsetAt(count);
    if (namesEnd < 1)  // offsets count from 1
        return false;
    in.skip(namesEnd - 1);

    if (!readIndexOffsets(in, count, offsetSize, offsets) || count < 1)
        return false;
    const int64_t dictLength = offsetAt(1) - 1;
    std::vector<uint8_t> dict;
    if (dictLength < 0 || !in.read(dict, uint64_t(dictLength)))
        return false;

    int32_t charsetOffset = 0;
    int32_t charStringsOffset = 0;
    std::vector<KVValue> operands;
    const uint8_t* p = dict.data();
    const uint8_t* const end = p + dict.size();
    // Every operand and operator moves p forward.
    while (p < end && (charsetOffset == 0 || charStringsOffset == 0)) {
        if (*p >= kFirstOperandByte) {
            operands.push_back(readCFFDictOperand(p, end));
            continue;
        }
        const uint8_t op = *p++;
        const int32_t first = operands.empty() ? 0 : operands.front().getIntegerValue();
        if (op == kOperatorEscape && p < end)
            ++p;
        else if (op == kOperatorCharset)
            charsetOffset = first;
        else if (op == kOperatorCharStrings)
            charStringsOffset = first;
        operands.clear();
    }
    if (charsetOffset < kFirstCharsetOffset || charStringsOffset <= 0)
        return false;

    in.seek(charStringsOffset);
    uint8_t head[3];
    if (!in.read(head, 3))
        return false;
    const int glyphCount = head[0] << 8 | head[1];

    in.seek(charsetOffset);
    uint8_t format = 0;
    if (!in.readByte(format))
        return false;
    if (format == 0) {
        std::map<uint16_t, uint16_t> glyphOfCid;
        for (int glyph = 1; glyph < glyphCount; ++glyph) {
            uint16_t cid = 0;
            if (!in.readBE16(cid))
                return false;
            glyphOfCid.emplace(cid, uint16_t(glyph));
        }
        for (const auto& [cid, glyph] : glyphOfCid)
            ranges.append(cid, cid, glyph);
    } else if (format == 1 || format == 2) {
        // Glyphs are counted in 32 bits, so the walk ends once the ranges cover every glyph.
        for (int32_t glyph = 0; glyph < glyphCount - 1;) {
            uint16_t first = 0;
            uint16_t left = 0;
            uint8_t left8 = 0;
            if (!in.readBE16(first) || !(format == 1 ? in.readByte(left8) : in.readBE16(left)))
                return false;
            if (format == 1)
                left = left8;
            const uint16_t last = uint16_t(std::min<int32_t>(int32_t(first) + left, 0xFFFF));
            ranges.append(first, last, uint16_t(glyph + 1));
            glyph += int32_t(left) + 1;
        }
    } else {
        return false;
    }
    return !ranges.empty();
}

}  // namespace KvoGraphic
