/*
 * Tests how the workbook reader walks the drawing records of a worksheet and cuts out the embedded
 * charts. The tests build a record stream: workbook globals, then a sheet in which a drawing
 * record is followed by the object it announces, OBJ or TXO, and for a chart object by the chart
 * substream. The stream goes through a ProbeReader, whose sheet count, chart bytes, shape ids and
 * byte total are then checked. A second sheet often follows the one under test, so the sheet count
 * tells whether reading went on or ended early.
 */
#include <gtest/gtest.h>

#include "WorkbookFixtures.h"

using namespace vexumtest;

namespace {

// Copies the chart out of the reader for comparison with the built substream. A pointer still null
// after the call gives an empty vector, so a missing chart fails the comparison instead of being
// read through null.
std::vector<uint8_t> chartBytes(unsigned sheet, unsigned chart, const BiffRecord& reader) {
    const uint8_t* bytes = nullptr;
    const unsigned size = reader.getChartData(int(sheet), chart, &bytes);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

// An embedded chart: the drawing of its shape, its OBJ and its chart substream.
BiffBuilder& embeddedChart(BiffBuilder& b, uint32_t shapeId, const BiffBuilder& chart) {
    // The order is fixed: the drawing ends in client data (0xF011), which the reader expects an
    // OBJ to follow, and object type 5 makes it look for a chart substream next.
    shapeDrawing(b, 0xF011, shapeId);
    return obj(b, 5).append(chart);
}

// A SETUP record with scale 55, which shows whether the sheet loop saw it.
BiffBuilder& scaleMarker(BiffBuilder& b) {
    // The body has the full 34 bytes, since a shorter SETUP is ignored. Options 0x0002 leave bit
    // 0x0004 clear, so the scale of 55 replaces the default 100.
    return b.record(0x00A1, ByteBuilder().le16(9).le16(55).zeros(6).le16(0x0002).zeros(22));
}

}  // namespace

TEST(BiffRecordDrawing, EmbeddedChartsAreCapturedInStreamOrder) {
    const BiffBuilder first = chartSubstream(BiffBuilder().record(0x1003, {1}));
    const BiffBuilder second = chartSubstream(BiffBuilder().record(0x1003, {2}).record(0x003C, {0xC0}));
    BiffBuilder sheet;
    sheet.bof(0x10);
    embeddedChart(sheet, 1025, first);
    embeddedChart(sheet, 1026, second).eof();
    // With the flag off, both charts are still found but their spId stays 0: the id is an extra
    // taken by the reader's hooks.
    for (bool takeShapeIds : {false, true}) {
        ProbeReader reader;
        reader.takeShapeIds = takeShapeIds;
        read(reader, globals({0}).append(sheet));
        ASSERT_EQ(reader.getSheetCount(), 1u);
        ASSERT_EQ(reader.getChartCount(0), 2u);
        EXPECT_EQ(chartBytes(0, 0, reader), first.data());
        EXPECT_EQ(chartBytes(0, 1, reader), second.data()) << "CONTINUE records are kept unchanged";
        EXPECT_EQ(reader.sheet(0).charts[0].spId, takeShapeIds ? 1025u : 0u);
        EXPECT_EQ(reader.sheet(0).charts[1].spId, takeShapeIds ? 1026u : 0u);
    }
}

TEST(BiffRecordDrawing, ShapeBodiesAreSkippedAcrossRecordBoundaries) {
    const std::vector<uint8_t> properties(40, 0x33);
    // The property table header is written by hand because it announces 40 bytes while only the
    // first 10 follow in this record.
    const auto head = ByteBuilder()
                          .bytes(officeArtContainer(0xF002, 0).data())
                          .bytes(officeArtContainer(0xF004, 0).data())
                          .bytes(officeArt(0xF00A, ByteBuilder().le32(1025).le32(0).data()).data())
                          .le16(0x0003).le16(0xF00B).le32(40)
                          .bytes(std::vector<uint8_t>(properties.begin(), properties.begin() + 10));
    const auto tail = ByteBuilder()
                          .bytes(std::vector<uint8_t>(properties.begin() + 10, properties.end()))
                          .bytes(officeArt(0xF010, ByteBuilder().zeros(18).data()).data())
                          .bytes(officeArt(0xF011).data());
    // A body may go on in a CONTINUE (0x003C) or in another drawing record (0x00EC); both must
    // give the same walk.
    for (uint16_t carrier : {uint16_t(0x003C), uint16_t(0x00EC)}) {
        BiffBuilder sheet;
        sheet.bof(0x10).record(0x00EC, head).record(carrier, tail);
        obj(sheet, 5).append(chartSubstream()).eof();
        ProbeReader reader;
        read(reader, globals({0}).append(sheet));
        ASSERT_EQ(reader.getSheetCount(), 1u) << carrier;
        EXPECT_EQ(reader.getChartCount(0), 1u) << carrier;
        // Six 8-byte headers plus bodies of 8, 40 and 18 bytes make 114: the split body counts
        // once, at its full length.
        EXPECT_EQ(reader.drawingTotal_, 6u * 8 + 8 + 40 + 18) << carrier;
    }
}

TEST(BiffRecordDrawing, ABodyRunsOnThroughSeveralRecordsAndTheWalkGoesOnInTheLast) {
    // A 40-byte body over four records (one of them empty), then the shape record and the client
    // anchor in the last ones; a second shape follows in a drawing of its own.
    BiffBuilder sheet;
    // The body is made up of 10 + 20 + 0 + 10 bytes, so the empty record must not end it. The
    // 18-byte anchor is split too, 9 and 9, after the walk has resumed.
    sheet.bof(0x10)
        .record(0x00EC, ByteBuilder()
                            .bytes(officeArtContainer(0xF002, 0).data())
                            .bytes(officeArtContainer(0xF004, 0).data())
                            .le16(0x0003).le16(0xF00B).le32(40)
                            .zeros(10))
        .record(0x003C, ByteBuilder().zeros(20))
        .record(0x00EC)
        .record(0x003C, ByteBuilder()
                            .zeros(10)
                            .bytes(officeArt(0xF00A, ByteBuilder().le32(1025).le32(0).data()).data())
                            .le16(0).le16(0xF010).le32(18)
                            .zeros(9))
        .record(0x00EC, ByteBuilder().zeros(9).bytes(officeArt(0xF011).data()));
    obj(sheet, 5).append(chartSubstream());
    embeddedChart(sheet, 1026, chartSubstream()).eof();
    ProbeReader reader;
    reader.takeShapeIds = true;
    read(reader, globals({0}).append(sheet));
    ASSERT_EQ(reader.getSheetCount(), 1u);
    ASSERT_EQ(reader.getChartCount(0), 2u);
    EXPECT_EQ(reader.sheet(0).charts[0].spId, 1025u) << "the shape record is read where the body ended";
    EXPECT_EQ(reader.sheet(0).charts[1].spId, 1026u);
    // The first shape has six headers because of its property table, 114 bytes in all; the second
    // has five and no such table, 66 bytes. The total is 180.
    EXPECT_EQ(reader.drawingTotal_, (6u * 8 + 40 + 8 + 18) + (5u * 8 + 8 + 18));
}

TEST(BiffRecordDrawing, ABodyThatTheJoinedRecordsCannotHoldEndsTheReading) {
    // A body carried on in 8224-byte CONTINUE records, the last of which holds its end and the
    // client data record, so the joined data is 32 bytes of headers and the body.
    const auto sheetWithBody = [](uint32_t bodyLength) {
        constexpr uint32_t kPiece = 8224;
        BiffBuilder sheet;
        sheet.bof(0x10).record(0x00EC, ByteBuilder()
                                            .bytes(officeArtContainer(0xF002, 0).data())
                                            .bytes(officeArtContainer(0xF004, 0).data())
                                            .le16(0x0003).le16(0xF00B).le32(bodyLength));
        uint32_t left = bodyLength;
        // Stops at 8216 bytes or fewer, so that the rest and the 8-byte client data header share
        // one record of at most 8224 bytes.
        for (; left > kPiece - 8; left -= kPiece)
            sheet.record(0x003C, std::vector<uint8_t>(kPiece, 0x33));
        sheet.record(0x003C, ByteBuilder().fill(0x33, left).bytes(officeArt(0xF011).data()));
        return obj(sheet, 5).append(chartSubstream()).eof();
    };
    // Four 8-byte headers (two containers, property table, client data) are joined with the body,
    // so this length fills the limit exactly and one byte more exceeds it.
    const uint32_t fits = kBiffJoinedRecordLimit - 32;
    for (uint32_t bodyLength : {fits, fits + 1}) {
        ProbeReader reader;
        read(reader, globals({0, 0}).append(sheetWithBody(bodyLength)).bof(0x10).eof());
        if (bodyLength == fits) {
            ASSERT_EQ(reader.getSheetCount(), 2u);
            EXPECT_EQ(reader.getChartCount(0), 1u);
        } else {
            EXPECT_EQ(reader.getSheetCount(), 0u) << "a body past the join limit breaks the chain";
        }
    }
}

// The reader has to take just the records that belong to the object. One too many would swallow
// the SETUP marker and leave the scale at 100.
TEST(BiffRecordDrawing, TextBoxesAndOtherObjectsAreConsumedWithoutAChart) {
    struct Case {
        const char* name;
        BiffBuilder drawing;
    } cases[] = {
        {"text in one CONTINUE, runs in another", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             // The count of 12 is in characters; the leading byte 0 says that they are stored in 8
             // bits each.
             txo(b, 12, 16).record(0x003C, ByteBuilder().u8(0).text("twelve chars")).record(0x003C, ByteBuilder().zeros(16));
             return b;
         }()},
        {"text over two CONTINUEs, 8-bit then 16-bit", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             // Each text CONTINUE starts with its own width flag: 8 characters of one byte, then 4
             // of two bytes, reach the 12 that the TXO announces.
             txo(b, 12, 16)
                 .record(0x003C, ByteBuilder().u8(0).text("eight ch"))
                 .record(0x003C, ByteBuilder().u8(1).le16('a').le16('b').le16('c').le16('d'))
                 .record(0x003C, ByteBuilder().zeros(16));
             return b;
         }()},
        {"text without a runs CONTINUE", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             // 16 bytes of runs are announced, but the next record is the SETUP marker, which must
             // still reach the sheet loop.
             txo(b, 3, 16).record(0x003C, ByteBuilder().u8(0).text("abc"));
             return b;
         }()},
        {"empty text box", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             return txo(b, 0, 0);
         }()},
        {"picture object", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF011);
             return obj(b, 8);
         }()},
        {"empty OBJ", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF011);
             return b.record(0x005D);
         }()},
        {"drawing header cut short, then an OBJ", BiffBuilder().record(0x00EC, {0x0F, 0, 0x02, 0xF0, 0}).record(0x005D, {0x15, 0})},
        {"CONTINUE outside a drawing", BiffBuilder().record(0x003C, {1, 2, 3})},
    };
    for (const Case& c : cases) {
        BiffBuilder sheet;
        sheet.bof(0x10).append(c.drawing);
        scaleMarker(sheet).eof();
        ProbeReader reader;
        read(reader, globals({0, 0}).append(sheet).bof(0x10).eof());
        ASSERT_EQ(reader.getSheetCount(), 2u) << c.name;
        EXPECT_EQ(reader.getChartCount(0), 0u) << c.name;
        EXPECT_EQ(reader.sheet(0).scale, 55) << c.name << ": the record after the drawing reached the sheet loop";
    }
}

// In all but the last case the drawing promises data that the next record does not hold. The
// reader then gives up the whole walk, so the intact second sheet is lost as well.
TEST(BiffRecordDrawing, BrokenDrawingsEndTheReading) {
    struct Case {
        const char* name;
        BiffBuilder drawing;
        bool refuse = false;
    } cases[] = {
        {"text box without TXO", [] {
             BiffBuilder b;
             return shapeDrawing(b, 0xF00D).record(0x005D);
         }()},
        {"TXO text without CONTINUE", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             return txo(b, 12, 16).record(0x005D);
         }()},
        {"text missing its second CONTINUE", [] {
             BiffBuilder b;
             shapeDrawing(b, 0xF00D);
             return txo(b, 12, 16).record(0x003C, ByteBuilder().u8(0).text("abc")).record(0x005D);
         }()},
        {"client data without OBJ", [] {
             BiffBuilder b;
             return shapeDrawing(b, 0xF011).record(0x01B6);
         }()},
        {"shape body running into another record", [] {
             BiffBuilder b;
             // Offset 4 of the header is its length: 100 bytes are announced, none follow, and an
             // OBJ cannot carry them.
             return b.record(0x00EC, officeArt(0xF00B, {}).patchLE32(4, 100)).record(0x005D);
         }()},
        {"drawing container refused", [] {
             BiffBuilder b;
             // The drawing itself is well formed; the refuse flag alone makes it fail.
             return shapeDrawing(b, 0xF011);
         }(), true},
    };
    for (const Case& c : cases) {
        BiffBuilder sheet;
        sheet.bof(0x10).append(c.drawing).eof();
        ProbeReader reader;
        reader.refuseDrawings = c.refuse;
        read(reader, globals({0, 0}).append(sheet).bof(0x10).eof());
        EXPECT_EQ(reader.getSheetCount(), 0u) << c.name << ": the sheet is dropped and no further sheet read";
        // The closing call shows that reading ended by its normal way out, not by an exception.
        EXPECT_EQ(reader.calls.back(), "clearOutputPage -1") << c.name;
    }
}

// A chart without its EOF is dropped with its sheet, unlike a worksheet cut off after its BOF,
// which is kept with what was read.
TEST(BiffRecordDrawing, DataEndingInsideAChartDropsTheSheet) {
    for (bool chartSheet : {false, true}) {
        BiffBuilder stream = globals({uint16_t(chartSheet ? 0x0200 : 0), 0});
        if (!chartSheet) {
            stream.bof(0x10);
            shapeDrawing(stream, 0xF011);
            obj(stream, 5);
        }
        // For the chart sheet this BOF opens the sheet itself; for the worksheet it opens the
        // chart announced by the OBJ.
        stream.bof(0x20).record(0x1002, ByteBuilder().zeros(16));
        ProbeReader reader;
        read(reader, stream);
        EXPECT_EQ(reader.getSheetCount(), 0u) << chartSheet;
    }
}

TEST(BiffRecordDrawing, AChartObjectWithoutItsSubstreamStopsAtTheSheetEOF) {
    BiffBuilder sheet;
    sheet.bof(0x10);
    shapeDrawing(sheet, 0xF011);
    // The OBJ announces a chart, but the sheet's EOF comes next. The search has to end there, as
    // the next BOF belongs to the second sheet.
    obj(sheet, 5).eof();
    ProbeReader reader;
    read(reader, globals({0, 0}).append(sheet).append(BiffBuilder().bof(0x10).eof()));
    ASSERT_EQ(reader.getSheetCount(), 2u) << "the next sheet is not taken for the chart";
    EXPECT_EQ(reader.getChartCount(0), 0u);
    EXPECT_EQ(reader.getChartCount(1), 0u);
}
