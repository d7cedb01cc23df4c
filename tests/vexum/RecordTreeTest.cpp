/*
 * Reads hand-built and real chart bytes with a RecordReader and checks the tree that BEGIN and END
 * records nest. The reader gives an id, then the body if asked, and moves on to the next record;
 * the tree takes the chart record with all that is nested in it and leaves the rest unread. Trees
 * are compared as a short text of ids, and what is left as a list of ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

using namespace Vexum;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using testing::ElementsAre;
using namespace Vexum::ChartRecord;

namespace {


RecordReader readerOf(const BiffBuilder& b) { return RecordReader(kvotest::toString(b.data())); }

// The tree as text: id(children...), ids in hex.
std::string shape(const RecordNode& node) {
    // Record ids take 16 bits, so four digits and the terminator fit.
    char id[8];
    snprintf(id, sizeof id, "%x", node.getId());
    std::string s = id;
    if (!node.getChildren().empty()) {
        s += "(";
        // The last child is recognised by its pointer, so siblings with equal ids do not upset the
        // spacing.
        for (const auto& child : node.getChildren())
            s += shape(*child) + (child == node.getChildren().back() ? "" : " ");
        s += ")";
    }
    return s;
}

std::vector<uint32_t> remainingIds(RecordReader& reader) {
    std::vector<uint32_t> ids;
    // The end shows only after a read has failed, so the id is read first and tested afterwards;
    // the zero from the failing read stays out of the list.
    for (uint32_t id = reader.nextRecordId(); !reader.atEnd(); id = reader.nextRecordId())
        ids.push_back(id);
    return ids;
}

}  // namespace

TEST(RecordReader, ReadsIdThenBodyAndPutsTheLastRecordBack) {
    RecordReader reader = readerOf(BiffBuilder().record(0x1002, {1, 0, 2}).record(0x1033));
    std::string padded;
    EXPECT_EQ(reader.nextRecordId(), 0x1002u);
    EXPECT_EQ(reader.pushBackRecord(), 2) << "the id rewound, the body left unread";
    EXPECT_EQ(reader.nextRecordId(), 0x1002u);
    EXPECT_EQ(reader.readRecordBody(padded), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(reader.nextRecordId(), 0x1033u) << "a body read needs no skip";
    EXPECT_EQ(reader.readRecordBody(padded), "");
    // The first record takes 7 bytes, 4 of header and 3 of payload, the empty one 4. Standing at
    // byte 11 does not count as the end yet: the flag turns on with the next read, which finds
    // nothing.
    EXPECT_EQ(reader.getPosition(), 11u);
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.nextRecordId(), 0u);
    EXPECT_TRUE(reader.atEnd());
}

TEST(RecordReader, FieldsPastTheEndReadAsZeroBytesAndTheReaderStaysEnded) {
    // A record announcing 6 payload bytes of which 2 are there.
    RecordReader reader(std::string("\x25\x10\x06\x00\xAA\xBB", 6));
    std::string padded;
    EXPECT_EQ(reader.nextRecordId(), 0x1025u);
    // The announced length is kept: two bytes come from the data, four zeros stand for the rest.
    EXPECT_EQ(reader.readRecordBody(padded), std::string("\xAA\xBB\0\0\0\0", 6));
    EXPECT_TRUE(reader.atEnd());
    // Putting the record back must not revive an ended reader, or a loop over a cut file could
    // meet the same short record again and again.
    reader.pushBackRecord();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.nextRecordId(), 0u);
        EXPECT_EQ(reader.readRecordBody(padded), "");
    }
    char byte;
    EXPECT_EQ(reader.readRaw(&byte, 1), 0u);
}

TEST(RecordNode, BuildsTheTreeOfBeginEndNestingFromTheChartRecord) {
    // The records before the chart record are passed over. Frame, series and plot area lie between
    // its BEGIN and END and become its children; SIIndex follows that END and does not.
    const BiffBuilder data = BiffBuilder()
                                 .bof(BiffBuilder::kChart)
                                 .record(0x00A1, ByteBuilder().zeros(34))  // page set-up before CHART
                                 .record(0x1002, ByteBuilder().zeros(16))
                                 .record(kBegin)
                                 .record(kFrame, {0, 0, 0, 0})
                                 .record(kBegin)
                                 .record(kLineFormat, {1, 0, 0, 2})
                                 .record(kAreaFormat)
                                 .record(kEnd)
                                 .record(kSeries)
                                 .record(kBegin)
                                 .record(kEnd)
                                 .record(kPlotArea)
                                 .record(kEnd)
                                 .record(kSIIndex, {1, 0})
                                 .eof();
    RecordReader reader = readerOf(data);
    const auto root = vexumtest::chartTree(reader);
    ASSERT_TRUE(root);
    EXPECT_EQ(shape(*root), "1002(1032(1007 100a) 1003 1035)");
    EXPECT_EQ(root->getRecord().payload, std::string(16, '\0'));
    const RecordNode& frame = *root->getChildren()[0];
    EXPECT_EQ(frame.getChildren()[0]->getRecord().payload, std::string("\x01\0\0\x02", 4));
    EXPECT_EQ(frame.getChildren()[1]->getRecord().payload, "");
    EXPECT_TRUE(root->getChildren()[1]->getChildren().empty()) << "BEGIN then END: no children";
    EXPECT_THAT(remainingIds(reader), ElementsAre(kSIIndex, 0x000A)) << "the records after the tree stay in the reader";
}

TEST(RecordNode, DataEndingInsideASubtreeKeepsWhatWasRead) {
    const BiffBuilder complete = BiffBuilder()
                                     .record(0x1002, ByteBuilder().zeros(16))
                                     .record(kBegin)
                                     .record(kFrame, {0, 0, 0, 0})
                                     .record(kBegin)
                                     .record(kLineFormat, {1, 2, 3, 4});
    // No END follows, so even the uncut data stops inside two open levels. The line format takes 8
    // bytes: a cut of 2 leaves half its payload, a cut of 7 leaves one byte of its id, too little
    // for a record.
    struct Case {
        size_t cut;  // bytes taken off the end
        const char* shape;
        std::string lastPayload;
    } cases[] = {
        {0, "1002(1032(1007))", std::string("\x01\x02\x03\x04", 4)},
        {2, "1002(1032(1007))", std::string("\x01\x02\0\0", 4)},  // payload padded with zeros
        {7, "1002(1032)", ""},                                       // the id of the last record cut
    };
    for (const Case& c : cases) {
        std::string bytes = kvotest::toString(complete.data());
        bytes.resize(bytes.size() - c.cut);
        RecordReader reader(bytes);
        const auto root = vexumtest::chartTree(reader);
        ASSERT_TRUE(root);
        EXPECT_EQ(shape(*root), c.shape) << c.cut;
        const RecordNode& frame = *root->getChildren()[0];
        // The row with the cut id has no line format to compare.
        if (!frame.getChildren().empty()) {
            EXPECT_EQ(frame.getChildren()[0]->getRecord().payload, c.lastPayload) << c.cut;
        }
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(RecordNode, SubtreesBelowTheDepthLimitAreReadPastAndDropped) {
    const uint32_t nesting = kMaxRecordDepth + 10;
    BiffBuilder data;
    data.record(0x1002).record(kBegin).record(kFrame);
    // With the first frame this makes a chain of nesting + 1 frames, 11 more than the limit keeps.
    // The ENDs below close as many levels as are opened here, so the plot area belongs to the
    // chart again.
    for (uint32_t i = 0; i < nesting; ++i)
        data.record(kBegin).record(kFrame);
    for (uint32_t i = 0; i < nesting; ++i)
        data.record(kEnd);
    data.record(kPlotArea).record(kEnd).eof();
    RecordReader reader = readerOf(data);
    const auto root = vexumtest::chartTree(reader);
    ASSERT_TRUE(root);
    const RecordNode* node = root->getChildren()[0].get();
    uint32_t depth = 1;
    while (!node->getChildren().empty()) {
        node = node->getChildren()[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, kMaxRecordDepth);
    // The BEGIN and END records of dropped levels still have to be matched, or the plot area would
    // land at a wrong depth or be lost.
    EXPECT_EQ(shape(*root).substr(shape(*root).size() - 6), " 1035)") << "the record after the deep subtree";
    EXPECT_THAT(remainingIds(reader), ElementsAre(0x000A));
}

TEST(RecordNode, NoChartRecordGivesNoTree) {
    RecordReader reader = readerOf(BiffBuilder().bof(BiffBuilder::kChart).eof());
    // The result is null, not an empty root, so a caller has to test it before use.
    EXPECT_EQ(vexumtest::chartTree(reader), nullptr);
}

TEST(RecordNode, LibreOfficeChartsBecomeTheirRecordTrees) {
    struct Case {
        const char* file;
        int sheet;
        unsigned chart;
    } cases[] = {{"chart-one.xls", 0, 0}, {"charts-two-sheets.xls", 1, 1}, {"drawings.xls", 0, 0}};
    for (const Case& c : cases) {
        RecordReader reader(vexumtest::chartBytes(c.file, c.sheet, c.chart));
        const auto root = vexumtest::chartTree(reader);
        ASSERT_TRUE(root) << c.file;
        // The frame, one series with its four linked-data records, then the sheet properties, axes
        // used and the axis parent with two axes, a plot area, a frame and the chart format.
        EXPECT_THAT(shape(*root), testing::StartsWith("1002(1032(1007 100a) 1003(1051 1051 1051 1051 1006(1007 100a) 1045) "
                                                      "1044 1046 1041(104f 101d(1020 1062 101e 1026 1021 1007) "
                                                      "101d(101f 101e 1026 1021 1007 1021 1007) 1035 1032(1007 100a) "
                                                      "1014(1017))"))
            << c.file;
        // A lone EOF shows that the tree took in every other record from the chart record on.
        EXPECT_THAT(remainingIds(reader), ElementsAre(0x000A)) << c.file;
    }
}
