/*
 * Builds tiny CFF programs byte by byte and checks what the explorer's charset reader makes of
 * them, through the probe class. A case gives a charset and sometimes a Top DICT, cff() wraps them
 * into a program, and readCharset() returns both the success flag and the ranges read. The damage
 * test starts from a program that reads well and spoils or shortens it, so a failure there comes
 * from the change made. DICT operand decoding and CID lookup are tested directly, and an installed
 * font gives a final check on real data.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PdfExplorerProbe.h"
#include "support/ByteBuilder.h"
#include "support/PdfFonts.h"

using KvoGraphic::PdfExplorer;
using KvoGraphic::PdfExplorerProbe;
using kvotest::ByteBuilder;
using Range = PdfExplorer::CharsetRanges::Range;

namespace {

// 4 header bytes + 6 for the Name INDEX + 5 for the Top DICT INDEX head + a 12-byte DICT = 27. A
// DICT of another length moves everything after it, so both offsets hold only for 12 bytes.
constexpr uint32_t kCharStringsAt = 27;  // after the header, the Name INDEX and the Top DICT INDEX
constexpr uint32_t kCharsetAt = 30;      // after the CharStrings INDEX head

// A CFF program of `glyphs` glyphs whose Top DICT points at a charset with the bytes `charset`;
// `dict` replaces the Top DICT (5-byte integer operands for the charset and CharStrings offsets).
std::string cff(uint16_t glyphs, const std::vector<uint8_t>& charset, std::vector<uint8_t> dict = {}) {
    // An empty `dict` selects the default one, so a program with an empty Top DICT can't be
    // requested this way.
    if (dict.empty()) {
        ByteBuilder d;
        // Operands come before their operator: 29 starts a 4-byte integer, 15 is charset and 17 is
        // CharStrings. The 5-byte form keeps the DICT at 12 bytes whatever the offsets are.
        d.u8(29).be32(kCharsetAt).u8(15).u8(29).be32(kCharStringsAt).u8(17);
        dict = d.data();
    }
    ByteBuilder b;
    b.bytes({1, 0, 4, 1});                                  // header
    b.be16(1).u8(1).u8(1).u8(2).text("A");                  // Name INDEX
    // INDEX offsets count from 1, so the end offset is the DICT size plus one, 13 for the default.
    // It is stored in one byte, which limits a DICT to 254 bytes.
    b.be16(1).u8(1).u8(1).u8(uint8_t(1 + dict.size())).bytes(dict);  // Top DICT INDEX
    // The glyph count here tells the reader how many glyphs the charset must cover. No offsets or
    // charstrings follow; the charset starts right after these 3 bytes.
    b.be16(glyphs).u8(1);                                   // CharStrings INDEX head
    b.bytes(charset);
    return b.str();
}

// `out` is replaced even when reading fails, so the caller can check the ranges collected before
// the failure.
bool readCharset(const std::string& program, std::vector<Range>& out) {
    std::istringstream stream(program);
    PdfExplorer::CharsetRanges ranges;
    const bool ok = PdfExplorerProbe::readCFFCharSet(stream, ranges);
    out = ranges.ranges();
    return ok;
}

std::vector<uint8_t> bytes(ByteBuilder b) { return b.data(); }

}  // namespace

TEST(PdfExplorerCFF, CharsetFormats) {
    struct Case {
        const char* name;
        std::string program;
        bool ok;
        std::vector<Range> ranges;
    };
    // A range is first CID, last CID and the glyph of the first CID. Glyph 0 has no charset
    // record, so numbering starts at 1: in format 1, CID 10 with 2 more covers glyphs 1 to 3, and
    // CID 20 gets glyph 4. That completes 5 glyphs, so the record for 99 is not read. In the
    // clamped case 65000 + 1000 would pass 65535.
    const Case cases[] = {
        {"format 2: one range for 10000 glyphs", cff(10001, bytes(ByteBuilder().u8(2).be16(1).be16(9999))), true,
         {{1, 10000, 1}}},
        {"format 0: records in CID order", cff(4, bytes(ByteBuilder().u8(0).be16(5).be16(3).be16(9))), true,
         {{3, 3, 2}, {5, 5, 1}, {9, 9, 3}}},
        {"format 0: a CID met again keeps its first glyph", cff(3, bytes(ByteBuilder().u8(0).be16(7).be16(7))), true,
         {{7, 7, 1}}},
        {"format 1: ranges until every glyph is covered",
         cff(5, bytes(ByteBuilder().u8(1).be16(10).u8(2).be16(20).u8(0).be16(99).u8(0))), true,
         {{10, 12, 1}, {20, 20, 4}}},
        {"format 2: a range past the last CID ends there", cff(3, bytes(ByteBuilder().u8(2).be16(65000).be16(1000))),
         true, {{65000, 65535, 1}}},
        {"format 3", cff(3, {3, 0, 1}), false, {}},
        {"truncated ranges keep the records read", cff(9, bytes(ByteBuilder().u8(1).be16(10).u8(2).be16(20))), false,
         {{10, 12, 1}}},
        {"one glyph: no ranges", cff(1, {0}), false, {}},
        {"no charset operator (a predefined charset)",
         cff(3, {0, 0, 1}, bytes(ByteBuilder().u8(29).be32(kCharStringsAt).u8(17))), false, {}},
        {"a predefined charset by number", cff(3, {0, 0, 1}, bytes(ByteBuilder().u8(140).u8(15).u8(29).be32(kCharStringsAt).u8(17))),
         false, {}},
        {"charset offset beyond the data",
         cff(3, {0, 0, 1}, bytes(ByteBuilder().u8(29).be32(90000).u8(15).u8(29).be32(kCharStringsAt).u8(17))), false,
         {}},
        {"empty program", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Range> ranges;
        EXPECT_EQ(readCharset(c.program, ranges), c.ok);
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST(PdfExplorerCFF, DamagedIndexes) {
    const std::string good = cff(4, bytes(ByteBuilder().u8(0).be16(5).be16(3).be16(9)));
    std::vector<Range> ranges;
    ASSERT_TRUE(readCharset(good, ranges));
    struct Patch {
        const char* name;
        size_t at;
        uint8_t value;
    };
    // Positions in `good`: the Name INDEX starts at 4, with its offset size at 6 and last offset
    // at 8. The Top DICT INDEX starts at 10, with the low byte of its count at 11, offset size at
    // 12 and last offset at 14. A change to the layout in cff() moves these.
    const Patch patches[] = {
        {"Name INDEX offset size 0", 6, 0},
        {"Name INDEX offset size 5", 6, 5},
        {"Name INDEX last offset 0", 8, 0},
        {"Top DICT INDEX offset size 5", 12, 5},
        {"Top DICT INDEX without a DICT", 11, 0},
        {"Top DICT longer than the data", 14, 0xFF},
        {"Top DICT offset 0", 14, 0},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        std::string bad = good;
        bad[p.at] = char(p.value);
        EXPECT_FALSE(readCharset(bad, ranges));
    }
    // `good` ends with the last charset record its 4 glyphs need, so even a cut of one byte must
    // fail.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(readCharset(good.substr(0, cut), ranges)) << cut;
}

TEST(PdfExplorerCFF, DictOperands) {
    struct Case {
        std::vector<uint8_t> bytes;
        float value;
        size_t consumed;
    };
    // Worked values: one byte b gives b - 139, so 32 is -107. Two bytes from 247 give (b - 247) *
    // 256 + next + 108, so 250, 255 is 1131; from 251 the result is negative. After 30 come
    // decimal nibbles, where A is the point, C a negative exponent, E the minus sign and F the
    // end: 1A 5F reads 1.5.
    const Case cases[] = {
        {{28, 0xFF, 0xFE}, -2, 3},
        {{28, 0x12, 0x34}, 0x1234, 3},
        {{29, 0xFF, 0xFF, 0xFF, 0xFF}, -1, 5},
        {{29, 0x00, 0x01, 0x00, 0x00}, 65536, 5},
        {{30, 0x1A, 0x5F}, 1.5f, 3},
        {{30, 0xE2, 0xA5, 0xC3, 0xFF}, -2.5e-3f, 5},
        {{30, 0x1A, 0x5F, 0x99}, 1.5f, 3},  // ends after the byte with the end nibble
        {{139}, 0, 1},
        {{32}, -107, 1},
        {{246}, 107, 1},
        {{247, 0}, 108, 2},
        {{250, 0xFF}, 1131, 2},
        {{251, 0}, -108, 2},
        {{254, 0xFF}, -1131, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bytes[0]));
        const uint8_t* p = c.bytes.data();
        const KvoCommon::KVValue value = PdfExplorerProbe::readCFFDictOperand(p, c.bytes.data() + c.bytes.size());
        EXPECT_FLOAT_EQ(value.getRealValue(), c.value);
        // The operand reader moves `p` itself, and the next DICT entry is read from there, so the
        // bytes consumed matter as much as the value.
        EXPECT_EQ(size_t(p - c.bytes.data()), c.consumed);
    }
    // An operand cut short ends the DICT.
    for (const std::vector<uint8_t>& cut : {std::vector<uint8_t>{28, 1}, {29, 1, 2}, {247}}) {
        const uint8_t* p = cut.data();
        EXPECT_TRUE(PdfExplorerProbe::readCFFDictOperand(p, cut.data() + cut.size()).isEmpty());
        EXPECT_EQ(p, cut.data() + cut.size());
    }
}

TEST(PdfExplorerCFF, RangeLookup) {
    PdfExplorer::CharsetRanges ranges;
    ranges.append(1, 10, 1);
    ranges.append(20, 20, 50);
    ranges.append(30, 40, 100);
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(ranges, 5), 5);
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(ranges, 20), 50);
    // Within a range the glyph advances with the CID: 100 + (35 - 30) = 105.
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(ranges, 35), 105);
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(ranges, 15), 15);  // in no range: the CID itself
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(ranges, 41), 41);
    EXPECT_EQ(PdfExplorerProbe::lookupCharset(PdfExplorer::CharsetRanges(), 7), 7);
}

TEST(PdfExplorerCFF, CharsetOfAnInstalledFont) {
    std::vector<Range> ranges;
    ASSERT_TRUE(readCharset(kvotest::cffProgram(kvotest::kNimbusSansOtf), ranges));
    EXPECT_FALSE(ranges.empty());
    // Exact ranges depend on the installed font, so just their order is checked.
    for (const Range& r : ranges)
        EXPECT_LE(r.first, r.last);
}
