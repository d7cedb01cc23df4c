/*
 * Builds small record streams in memory and checks how XlsBiffRecord presents, reads, joins and
 * ends them. Bytes from BiffBuilder go into a compound file, whose "Workbook" stream feeds the
 * reader through RecordStream. A test calls GetRecord to make a record ready, reads its fields,
 * then calls SkipRecord to move on; takeWholeRecords and JoinContinues work on the record that is
 * ready. Field offsets count from the record's 4-byte header, so data starts at offset 4, while
 * getRecordLength leaves the header out.
 */
#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "KvoGraphic/Vexum/biff/XlsBiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsCharacters.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"
#include "common/KWStreamIOobj.h"
#include "common/OleCompFile.h"
#include "support/BiffBuilder.h"
#include "support/CompoundFile.h"

using namespace KvoGraphicVexum;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;

namespace {

// A record stream over the bytes, stored as the "Workbook" stream of a compound file.
class RecordStream {
public:
    explicit RecordStream(const std::vector<uint8_t>& workbook)
        : in_(kvotest::toString(kvotest::compoundFile({{"Workbook", workbook}}))), io_(&in_) {
        file_.OLEopen(io_);
        stream_ = file_.OLEopenStream({"Workbook"});
        // The reader gets a plain pointer; stream_ keeps the ownership and has to live as long as
        // records are read.
        records.SetStream(stream_.get());
    }

    XlsBiffRecord records;

private:
    // The order of these members matters: io_ is built on the address of in_, and members are
    // initialised in the order declared. Destruction runs backwards, so the stream goes before the
    // file and the input it was opened from.
    std::istringstream in_;
    KvoCommon::KWStreamIOobj io_;
    KvoCommon::OleCompFile file_;
    std::unique_ptr<KvoCommon::OleStream> stream_;
};

// Makes n bytes with marked ends, so that a test can tell a shifted or shortened record by its
// first and last byte. n must be at least 1, because front() and back() need an element; with n =
// 1 the last value wins.
std::vector<uint8_t> filled(size_t n, uint8_t first, uint8_t last) {
    std::vector<uint8_t> v(n, 0x55);
    v.front() = first;
    v.back() = last;
    return v;
}

void expectSyntheticEOF(XlsBiffRecord& r) {
    // A return of 1 tells the made-up end record from an EOF record really in the stream, for
    // which GetRecord returns 0.
    EXPECT_EQ(r.GetRecord(), 1);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kEOF);
    EXPECT_EQ(r.getRecordLength(), 0u);
    EXPECT_EQ(std::vector<uint8_t>(r.getRecordBytes().begin(), r.getRecordBytes().end()),
              (std::vector<uint8_t>{0x0A, 0, 0, 0}));
    // Skipping the end record must not get past it: callers repeat this check and expect the same
    // record again.
    r.SkipRecord();
}

}  // namespace

TEST(XlsBiffRecord, PresentsRecordsThenASyntheticEOFForever) {
    RecordStream s(BiffBuilder().bof(BiffBuilder::kGlobals).eof().data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kBOF);
    EXPECT_EQ(r.getRecordLength(), 16u);
    // The first data word of the BOF record, right after the header.
    EXPECT_EQ(r.GetWord(4), 0x0600);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kEOF);
    r.SkipRecord();
    for (int i = 0; i < 3; ++i)
        expectSyntheticEOF(r);
}

// The reduction is not a plain mask of the low byte: 0x0203 becomes 0x03 and 0x0809 becomes 0x09,
// but 0x0862, 0x1002 and 0x01AE keep their high byte. Masking would turn 0x01AE into 0xAE.
TEST(XlsBiffRecord, NormalisesRecordNumbers) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x0809, 0x09},  {0x023E, 0x3E},  {0x0200, 0x00},  {0x0203, 0x03},  {0x0208, 0x08},
        {0x027E, 0x7E},  {0x0862, 0x862}, {0x0867, 0x867}, {0x1002, 0x1002}, {0x1033, 0x1033},
        {0x01AE, 0x1AE}, {0x01B6, 0x1B6}, {0x00FC, 0xFC},  {0x003C, 0x3C},
    };
    BiffBuilder b;
    for (const auto& [number, type] : cases)
        b.record(number, {0x01});
    RecordStream s(b.data());
    for (const auto& [number, type] : cases) {
        ASSERT_EQ(s.records.GetRecord(), 0);
        EXPECT_EQ(s.records.getRecordType(), type) << std::hex << number;
        EXPECT_EQ(s.records.GetWord(0), number) << "the header keeps the number as in the stream";
        s.records.SkipRecord();
    }
}

TEST(XlsBiffRecord, PresentsARecordThatStraddlesTheWindowWhole) {
    // Three 8000-byte records: the third crosses the 20480-byte window and needs a refill.
    BiffBuilder b;
    // With its header each record takes 8004 bytes, so the third one spans bytes 16008 to 24012 of
    // the stream. Different marks at both ends of each record show whether the refill kept it in
    // one piece.
    for (uint8_t i = 1; i <= 3; ++i)
        b.record(0x1000 + i, filled(8000, i, uint8_t(0xF0 + i)));
    b.eof();
    RecordStream s(b.data());
    XlsBiffRecord& r = s.records;
    for (uint32_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(r.GetRecord(), 0);
        EXPECT_EQ(r.getRecordType(), 0x1000 + i);
        EXPECT_EQ(r.getRecordBytes().size(), 8004u);
        EXPECT_EQ(r.GetByte(4), i);
        // The last data byte: 4 + 8000 - 1 = 8003.
        EXPECT_EQ(r.GetByte(8003), 0xF0 + i);
        r.SkipRecord();
    }
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kEOF);
}

TEST(XlsBiffRecord, TakesRunsOfWholeRecordsAndLeavesTheRestToGetRecord) {
    // 3000 records of 10 data bytes cross the window twice; a record of another type ends the run.
    BiffBuilder b;
    // Each record carries its own index, low byte first and high byte last: record 300 (0x012C)
    // has 0x2C at offset 4 and 0x01 at offset 13. A lost, repeated or reordered record therefore
    // shows up in the callback.
    for (uint16_t i = 0; i < 3000; ++i)
        b.record(0x027E, filled(10, uint8_t(i), uint8_t(i >> 8)));
    b.record(0x0031, {7}).eof();
    RecordStream s(b.data());
    XlsBiffRecord& r = s.records;
    uint32_t taken = 0;
    int runs = 0;
    // The callback takes a record by returning true and declines it by returning false, which ends
    // the run without consuming that record.
    const auto take = [&](uint32_t type, KvoCommon::KVByteView record) {
        if (type != XlsRecordType::kRK)
            return false;
        EXPECT_EQ(record.size(), 14u);
        EXPECT_EQ(record.le16(2), 10u);
        EXPECT_EQ(record.u8(4), uint8_t(taken)) << taken;
        EXPECT_EQ(record.u8(13), uint8_t(taken >> 8)) << taken;
        ++taken;
        return true;
    };
    // GetRecord brings in the record that the last run could not see whole, and the next run
    // starts with that same record, so it is counted once. At most 1462 records of 14 bytes fit in
    // 20480 bytes, so two runs take at most 2924 and a third is needed.
    while (r.GetRecord() == 0 && r.getRecordType() == XlsRecordType::kRK) {
        r.takeWholeRecords(take);
        ++runs;
    }
    EXPECT_EQ(taken, 3000u);
    EXPECT_EQ(runs, 3) << "a run ends before the record that is not whole in the window";
    EXPECT_EQ(r.getRecordType(), 0x31u) << "the record declined stays ready";
    // The first record offered is declined, so this call takes nothing and the record can still be
    // read the usual way.
    r.takeWholeRecords(take);
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), 0x31u);
    EXPECT_EQ(r.GetByte(4), 7);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    // Taking the real EOF record uses up the stream, so what follows is the made-up one.
    r.takeWholeRecords([](uint32_t type, KvoCommon::KVByteView) { return type == XlsRecordType::kEOF; });
    expectSyntheticEOF(r);
}

// GetRecord may be called again without losing data; only SkipRecord lets the reader advance.
TEST(XlsBiffRecord, GetRecordWithoutSkipPresentsTheSameRecord) {
    RecordStream s(BiffBuilder().record(0x0085, {1, 2}).record(0x0031, {3}).data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), 0x85u);
    r.SkipRecord();
    r.SkipRecord();  // nothing is ready: the next record is not consumed blind
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), 0x31u);
}

TEST(XlsBiffRecord, FieldReadersStayInsideTheRecord) {
    RecordStream s(BiffBuilder()
                       .record(0x0203, ByteBuilder().le16(0x1234).le32(0x89ABCDEF).leF64(123.321))
                       .record(0x0010, {0xAA, 0xBB, 0xCC})
                       .record(0x0011, {0x77, 0x77, 0x77, 0x77})
                       .data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    // The fields lie one after another: the word at 4, the double word at 6 and the double at 10.
    EXPECT_EQ(r.GetWord(4), 0x1234);
    EXPECT_EQ(r.GetDword(6), 0x89ABCDEFu);
    EXPECT_EQ(r.GetLong(6), int32_t(0x89ABCDEF));
    EXPECT_EQ(r.GetDouble(10), 123.321);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    // The next record's bytes follow in the window but read as 0.
    EXPECT_EQ(r.GetDword(4), 0x00CCBBAAu);
    // This record ends at offset 7, so the word at 6 has one real byte, 0xCC, and a zero high
    // byte.
    EXPECT_EQ(r.GetWord(6), 0x00CCu);
    EXPECT_EQ(r.GetByte(7), 0u);
    EXPECT_EQ(std::bit_cast<uint64_t>(r.GetDouble(4)), 0x00CCBBAAu);
    // The offset is close to the 32-bit limit: adding the 4 bytes to read would wrap round to 2,
    // which a simple end check would accept.
    EXPECT_EQ(r.GetDword(0xFFFFFFFEu), 0u);
    r.SkipRecord();
    EXPECT_EQ(r.GetWord(4), 0u) << "no record is ready";
}

// After a record that cannot be presented whole the reader does not look for the next good one:
// the EOF and BOF records behind the overlong record stay unread. The BOF before the bad record is
// still presented as usual.
TEST(XlsBiffRecord, CutOffOrOverlongRecordsEndTheDataForGood) {
    struct Case {
        const char* name;
        BiffBuilder bytes;
    } cases[] = {
        // Declares 100 bytes, holds 50.
        {"cut off", BiffBuilder().bof(BiffBuilder::kGlobals).recordWithLength(0x00FC, 100, filled(50, 0, 0))},
        // Longer than the window; its data looks like an EOF record, which must not be presented.
        {"overlong", BiffBuilder()
                         .bof(BiffBuilder::kGlobals)
                         .recordWithLength(0x00FC, 30000, std::vector<uint8_t>(30000, 0))
                         .eof()
                         .bof(BiffBuilder::kWorksheet)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStream s(c.bytes.data());
        ASSERT_EQ(s.records.GetRecord(), 0);
        s.records.SkipRecord();
        for (int i = 0; i < 3; ++i)
            expectSyntheticEOF(s.records);
        EXPECT_TRUE(s.records.isEnded());
    }
}

TEST(XlsBiffRecord, NoStreamGivesTheEndAtOnce) {
    XlsBiffRecord r;
    expectSyntheticEOF(r);
    // Setting a null stream on a reader already at its end leaves it there.
    r.SetStream(nullptr);
    expectSyntheticEOF(r);
}

TEST(XlsBiffRecord, DecodesUnicodeStringsWithinTheRecord) {
    RecordStream s(BiffBuilder()
                       .record(0x0004, ByteBuilder()
                                           .le16(0xFFFF)               // run count (flag 0x08)
                                           .le16('A').le16(0x3042).le16('C')  // 16-bit characters
                                           .text("xyz"))
                       .data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    UnicodeString out = UNICODE_STRING_SIMPLE(">");
    // Flag 0x01 means 16-bit characters and 0x08 a 2-byte run count before them, so the characters
    // start at 4 + 2 = 6. The text is appended to what out holds, hence the ">" in front.
    EXPECT_EQ(r.getUnicode(out, 0x09, 3, 4), 3u);
    EXPECT_EQ(out, UnicodeString(u">A\u3042C"));
    out.remove();
    EXPECT_EQ(r.getUnicode(out, 0x00, 3, 12), 3u);
    EXPECT_EQ(out, UNICODE_STRING_SIMPLE("xyz"));
    out.remove();
    // The record ends at offset 15, so from 13 two 8-bit characters are left, or a single 16-bit
    // one in the call below.
    EXPECT_EQ(r.getUnicode(out, 0x00, 10, 13), 2u) << "clamped to the characters the record holds";
    EXPECT_EQ(out, UNICODE_STRING_SIMPLE("yz"));
    EXPECT_EQ(r.getUnicode(out, 0x01, 2, 13), 1u) << "only whole 16-bit characters";
    // Flags 0x04 and 0x08 add 4 + 2 bytes before the characters, which puts their start at 10 + 6
    // = 16, past the end at 15.
    EXPECT_EQ(r.getUnicode(out, 0x0D, 2, 10), 0u) << "optional fields reach past the end";

    // 6 bytes of optional fields and 5 characters of 2 bytes make 16.
    EXPECT_EQ(XlsBiffRecord::getUnicodeLength(0x0D, 5), 16u);
    EXPECT_EQ(XlsBiffRecord::getUnicodeLength(0x00, 5), 5u);
    // The largest count in 16-bit characters needs 131070 bytes, more than a 16-bit length could
    // hold.
    EXPECT_EQ(XlsBiffRecord::getUnicodeLength(0x01, 0xFFFF), 0x1FFFEu);
}

TEST(XlsBiffRecord, WidensCharactersOfEveryLength) {
    // Latin-1 characters go in blocks of 8 and 16 with an overlapping last block: each length up
    // to a few blocks, past a guard of units that must stay as they are.
    std::vector<uint8_t> bytes(2 * 70);
    // Values start at 0x80 so that sign extension would be seen: 0x80 has to become 0x0080, not
    // 0xFF80.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(0x80 + i);
    for (uint32_t width : {1u, 2u}) {
        for (uint32_t count = 0; count <= 70; ++count) {
            // One unit more than the characters need; it catches a block copy that writes past the
            // end.
            std::vector<char16_t> out(count + 1, u'#');
            EXPECT_EQ(widenCharacters(out.data(), KvoCommon::KVByteView(bytes.data(), uint64_t(count) * width), width),
                      count);
            for (uint32_t i = 0; i < count; ++i) {
                const char16_t expected = width == 1 ? bytes[i] : char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
                ASSERT_EQ(out[i], expected) << "width " << width << ", " << count << " characters, at " << i;
            }
            EXPECT_EQ(out[count], u'#') << "width " << width << ", " << count << " characters";
        }
        // No characters at all, as a string that ends at its record's end takes from the next:
        // the view has no bytes behind it (the sanitizer build checks that none is copied).
        char16_t guard = u'#';
        EXPECT_EQ(widenCharacters(&guard, KvoCommon::KVByteView(), width), 0u);
        EXPECT_EQ(guard, u'#');
    }
}

TEST(XlsBiffRecord, JoinsARecordWithItsContinueRecords) {
    // A 5-character string: "ab" in the record, "cd" in 16-bit characters in the first CONTINUE and
    // "e" in the second, each CONTINUE restating the option byte; a last byte follows the string.
    RecordStream s(BiffBuilder()
                       .record(0x0207, ByteBuilder().le16(5).u8(0x00).text("ab"))
                       .record(0x003C, ByteBuilder().u8(0x01).le16('c').le16('d'))
                       .record(0x003C, ByteBuilder().u8(0x00).text("eZ"))
                       .record(0x0006, {1})
                       .eof()
                       .data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    r.JoinContinues();
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kSTRING);
    // CONTINUE headers are dropped but their option bytes stay in the joined data, so each piece
    // counts with its full data length.
    EXPECT_EQ(r.getRecordLength(), 5u + 5u + 3u);
    // Each offset is where a CONTINUE record's data begins: 4 + 5 = 9 for the first and 9 + 5 = 14
    // for the second. The string reader needs them to know where an option byte interrupts the
    // characters.
    EXPECT_EQ(std::vector<uint32_t>(r.getContinueOffsets().begin(), r.getContinueOffsets().end()),
              (std::vector<uint32_t>{9, 14}));
    EXPECT_EQ(r.GetByte(16), 'Z');
    EXPECT_EQ(r.GetByte(17), 0) << "past the joined data";

    UnicodeString out;
    // The characters begin after the header, the count and the option byte. Reading moves the
    // position over both restated option bytes and leaves it at 16, just behind "e".
    uint32_t position = 7;
    EXPECT_EQ(r.getContinuedUnicode(out, r.GetByte(6), 5, position), 5u);
    EXPECT_EQ(out, UNICODE_STRING_SIMPLE("abcde"));
    EXPECT_EQ(position, 16u);
    out.remove();
    // Only one byte is left before the boundary at 9, too few for a 16-bit character.
    position = 8;
    EXPECT_EQ(r.getContinuedUnicode(out, 0x01, 5, position), 0u) << "a character split by a CONTINUE";
    position = 16;
    EXPECT_EQ(r.getContinuedUnicode(out, 0x00, 5, position), 1u) << "clamped to the joined data";
    EXPECT_EQ(out, UNICODE_STRING_SIMPLE("Z"));

    EXPECT_EQ(r.GetRecord(), 0) << "the joined record stays ready";
    EXPECT_EQ(r.getRecordLength(), 13u);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordNumber(), 0x0006) << "the CONTINUE records were consumed with it";
    // With no CONTINUE behind it the record stays as it is, and the offsets of the earlier join
    // are gone.
    r.JoinContinues();
    EXPECT_TRUE(r.getContinueOffsets().empty());
    EXPECT_EQ(r.getRecordLength(), 1u);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kEOF);
}

TEST(XlsBiffRecord, JoinsRecordsOfTheGivenTypesUpToALength) {
    constexpr uint32_t kDrawingTypes[] = {XlsRecordType::kCONTINUE, XlsRecordType::kMSODRAWING};
    RecordStream s(BiffBuilder()
                       .record(0x00EC, std::vector<uint8_t>(10, 1))
                       .record(0x003C, std::vector<uint8_t>(5, 2))
                       .record(0x00EC)
                       .record(0x00EC, std::vector<uint8_t>(7, 3))
                       .record(0x005D, {4})
                       .eof()
                       .data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    // The 10 bytes of the record are below 12, so the next 5 are joined; 15 reaches the length and
    // joining stops, although more records of these types follow.
    r.JoinContinues(kDrawingTypes, 12);
    EXPECT_EQ(r.getRecordLength(), 15u) << "joining stops with the record that reaches the length";
    EXPECT_EQ(std::vector<uint32_t>(r.getContinueOffsets().begin(), r.getContinueOffsets().end()),
              (std::vector<uint32_t>{14}));
    r.JoinContinues(kDrawingTypes);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kMSODRAWING);
    EXPECT_EQ(r.getRecordLength(), 22u) << "a joined record is joined further, up to the OBJ";
    // The empty record adds no bytes but still gets its offset, so 19 appears twice: once for it
    // and once for the 7-byte record after it.
    EXPECT_EQ(std::vector<uint32_t>(r.getContinueOffsets().begin(), r.getContinueOffsets().end()),
              (std::vector<uint32_t>{14, 19, 19}));
    EXPECT_EQ(r.GetByte(13), 1);
    EXPECT_EQ(r.GetByte(14), 2);
    EXPECT_EQ(r.GetByte(25), 3);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kOBJ);
}

TEST(XlsBiffRecord, JoinedDataStopsAtTheLimit) {
    constexpr uint32_t kPiece = 8224;
    // The first record takes the remainder of the division, so that it and this many pieces fill
    // the limit exactly. One more CONTINUE is written below to go past it.
    const uint32_t pieces = kBiffJoinedRecordLimit / kPiece;  // the record itself holds the rest
    BiffBuilder b;
    b.record(0x00FC, std::vector<uint8_t>(kBiffJoinedRecordLimit - pieces * kPiece, 1));
    for (uint32_t i = 0; i < pieces + 1; ++i)
        b.record(0x003C, std::vector<uint8_t>(kPiece, 2));
    RecordStream s(b.eof().data());
    XlsBiffRecord& r = s.records;
    ASSERT_EQ(r.GetRecord(), 0);
    r.JoinContinues();
    // Data of exactly the limit is still accepted; only the piece that would exceed it is left
    // out, and it is left out whole.
    EXPECT_EQ(r.getRecordLength(), kBiffJoinedRecordLimit);
    EXPECT_EQ(r.getContinueOffsets().size(), pieces);
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kCONTINUE) << "the CONTINUE past the limit comes next";
    r.SkipRecord();
    ASSERT_EQ(r.GetRecord(), 0);
    EXPECT_EQ(r.getRecordType(), XlsRecordType::kEOF);
}
