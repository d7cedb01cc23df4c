/*
 * Tests the two steps of reading a workbook. Init opens the compound file, checks the first record
 * of the Workbook stream and, given a path, reads the summary information; GetWorkbook then reads
 * the globals and the sheet substreams in the order they are stored. The tests build small record
 * streams or use committed workbook files, run these steps and check the stored sheet fields, in
 * places together with the calls logged by the ProbeReader. Where damage falls decides the
 * outcome: globals cut off by a bad sector are an error, while a bad sector in a later sheet
 * leaves the sheets before it in place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "WorkbookFixtures.h"
#include "WriterFixtures.h"
#include "common/KVError.h"
#include "support/ByteBuilder.h"

using namespace vexumtest;
using KvoCommon::KVError;
using testing::ElementsAre;

namespace {

// Init has to fail after setting up the area tree and before anything else: the log holds that one
// call and open_ is still 0. The 7 only has to come back in the log.
void expectNotWorkbook(const std::vector<uint8_t>& file, const char* name) {
    ProbeReader reader;
    std::istringstream in(kvotest::toString(file));
    try {
        reader.Init(&in, 7, -1, false);
        ADD_FAILURE() << name << ": accepted";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4805) << name;
        EXPECT_STREQ(e.what(), "ExcelReader BOF record ignore.") << name;
    }
    EXPECT_THAT(reader.calls, ElementsAre("initAreaTree 7")) << name;
    EXPECT_EQ(reader.open_, 0) << name;
}

// Wraps the records in a compound file under the stream name Workbook, the one that Init accepts.
std::vector<uint8_t> withWorkbook(const BiffBuilder& b) { return kvotest::compoundFile({{"Workbook", b.data()}}); }

// A SETUP record: paper size, scale, start page, options, resolution, header and footer margins
// in inches.
BiffBuilder& setup(BiffBuilder& b, uint16_t paper, uint16_t scale, uint16_t startPage, uint16_t options) {
    // Eight 16-bit fields, two doubles and a last 16-bit field make 34 bytes; one byte less and
    // the reader ignores the record. The options are at offset 10.
    return b.record(0x00A1, ByteBuilder().le16(paper).le16(scale).le16(startPage).le16(1).le16(1).le16(options)
                                .le16(300).le16(300).leF64(0.5).leF64(0.25).le16(1));
}

}  // namespace

TEST(BiffRecordInit, RefusesWhatIsNotABiff8Workbook) {
    const auto globalsBOF = [](uint16_t version, uint16_t type) {
        return BiffBuilder().bof(type, version).eof();
    };
    expectNotWorkbook(kvotest::toBytes("plain text"), "not a compound file");
    expectNotWorkbook(kvotest::compoundFile({{"WordDocument", {1, 2, 3}}}), "no Workbook stream");
    // The content is a valid BIFF8 globals BOF, so the stream name alone is the reason for the
    // refusal.
    expectNotWorkbook(kvotest::compoundFile({{"Book", globalsBOF(0x0600, 5).data()}}), "BIFF5 Book stream");
    // The version 0x0600 is complete here, but the record ends in the middle of the type.
    expectNotWorkbook(withWorkbook(BiffBuilder().record(0x0809, {0, 6, 5})), "fewer than 8 bytes");
    expectNotWorkbook(withWorkbook(globalsBOF(0x0500, 5)), "version 0x0500");
    expectNotWorkbook(withWorkbook(globalsBOF(0x0600, 0x10)), "worksheet BOF first");
    // 12 bytes lie between the two accepted lengths, 8 and 16, so checking for a minimum length is
    // not enough.
    expectNotWorkbook(withWorkbook(BiffBuilder().record(0x0809, ByteBuilder().le16(0x0600).le16(5).zeros(8))),
                      "BOF of 12 bytes");
    // Version, type and the length of 16 bytes are right; only the record number 0x0009 is wrong.
    expectNotWorkbook(withWorkbook(BiffBuilder().record(0x0009, ByteBuilder().le16(0x0600).le16(5).zeros(12))),
                      "BIFF2 BOF number");

    ProbeReader reader;
    // The cast names the stream overload for the null pointer. Only the error type is checked
    // here, not its code.
    EXPECT_THROW(reader.Init(static_cast<std::istream*>(nullptr), 0, -1, false), KVError);
    EXPECT_THROW(reader.Init(std::string("/nonexistent/book.xls"), 0, -1, false), KVError);
}

// The 8-byte form ends after version, type and one 32-bit value. The sheet after the globals must
// be found with either form.
TEST(BiffRecordInit, AcceptsGlobalsBOFOf16Or8Bytes) {
    for (const BiffBuilder& head :
         {BiffBuilder().bof(5), BiffBuilder().record(0x0809, ByteBuilder().le16(0x0600).le16(5).le32(0))}) {
        ProbeReader reader;
        read(reader, BiffBuilder().append(head).boundSheet("Only").eof().bof(0x10).eof());
        EXPECT_EQ(reader.open_, 1);
        EXPECT_EQ(reader.getSheetCount(), 1u);
    }
}

// Runs the test on each writer's copy of the workbook; workbook() gives the path of the copy in
// use.
class BiffRecordInitWorkbook : public WriterTest {};
KVO_ON_BOTH_WRITERS(BiffRecordInitWorkbook);

TEST_P(BiffRecordInitWorkbook, PathFormReadsTheSummaryInformation) {
    ProbeReader reader;
    reader.Init(workbook("chart-one"), 3, -1, false);
    // The summary fields are in the log before GetWorkbook has run, so they must come from Init.
    EXPECT_THAT(reader.calls, ElementsAre("initAreaTree 3", "title Chart title", "subject Chart subject",
                                          "author Chart author", "keywords alpha, beta"));
    reader.GetWorkbook(false);
    EXPECT_EQ(reader.getSheetCount(), 1u);
}

TEST(BiffRecordWorkbook, ReadsWorksheetsAndChartSheetsInStreamOrder) {
    ProbeReader reader;
    // 0x0200 marks an entry as a chart sheet. Its substream is both the sheet and that sheet's
    // only chart, so the captured bytes must equal the whole substream.
    read(reader, globals({0, 0, 0x0200})
                     .bof(0x10).eof()
                     .bof(0x10).eof()
                     .append(chartSubstream()));
    ASSERT_EQ(reader.getSheetCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.sheet(i).sheetIndex, i);
    EXPECT_EQ(reader.getChartCount(0), 0u);
    EXPECT_EQ(reader.getChartCount(2), 1u);
    EXPECT_TRUE(reader.sheet(2).rows.empty());
    const uint8_t* bytes = nullptr;
    const unsigned size = reader.getChartData(2, 0, &bytes);
    ASSERT_EQ(size, chartSubstream().size());
    EXPECT_TRUE(std::equal(bytes, bytes + size, chartSubstream().data().begin()));
    // The two setColHeaderHeight calls match the two worksheets, and the closing call with -1
    // comes once, after the last sheet.
    EXPECT_THAT(reader.calls, ElementsAre("initAreaTree 0", "setDefaultFont", "setColHeaderHeight",
                                          "setColHeaderHeight", "clearOutputPage -1"));
    EXPECT_EQ(reader.computeCalls, 2) << "worksheets only";
}

TEST(BiffRecordWorkbook, PasswordProtectedWorkbookThrows) {
    ProbeReader reader;
    try {
        // A FILEPASS record (0x002F) in the globals stops the reading before any sheet.
        read(reader, globals({0}, BiffBuilder().record(0x002F, {0, 0})).bof(0x10).eof());
        FAIL() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4804);
        EXPECT_STREQ(e.what(), "Excel file is protected by a password.");
    }
    EXPECT_EQ(reader.getSheetCount(), 0u);
    EXPECT_THAT(reader.calls, ElementsAre("initAreaTree 0")) << "clearOutputPage(-1) is not called";
}

TEST(BiffRecordWorkbook, ReadsGlobalsFieldsAndSheetEntries) {
    ProbeReader reader;
    // The extra records go before the S0 entry, so the sheet record written here becomes entry 0.
    // Its 0x0201 is stored as the bytes 01 and 02: hidden state 1, then sheet type 2, a chart. The
    // name has 2 characters, and flag 1 says they are stored in 16 bits each.
    read(reader, globals({0}, BiffBuilder()
                                  .record(0x0022, {1, 0})
                                  .record(0x008C, {0x51, 0, 0x51, 0})
                                  .record(0x008D, {1, 0})
                                  .record(0x00EB, {0x0F, 0, 0, 0xF0, 0, 0, 0, 0})
                                  .record(0x0085, ByteBuilder().le32(0x1234).le16(0x0201).u8(2).u8(1)
                                                      .le16(0x65E5).le16('x')))
                     .bof(0x10).eof());
    EXPECT_EQ(reader.globals_.date1904, 1);
    EXPECT_EQ(reader.getCountryRecord(), 0x51);
    EXPECT_EQ(reader.globals_.hideObjects, 1);
    ASSERT_EQ(reader.globals_.getBoundSheetCount(), 2u);
    const XlsSheet& entry = reader.globals_.sheets[0];
    // No substream starts at 0x1234, yet a sheet is read below: the position is stored, but
    // finding the sheets does not depend on it.
    EXPECT_EQ(entry.streamPosition, 0x1234u);
    EXPECT_EQ(entry.name, UnicodeString(u"\u65E5x"));
    EXPECT_EQ(entry.isChartSheet(), 1);
    EXPECT_EQ(entry.isHiddenSheet(), 1);
    EXPECT_EQ(reader.globals_.sheets[1].name, UNICODE_STRING_SIMPLE("S0"));
    // The first entry names a chart sheet: the first substream is read as a chart.
    EXPECT_EQ(reader.getSheetCount(), 1u);

    // Defaults without the records; DATEMODE other than 1 gives 0.
    ProbeReader plain;
    // A date mode of 2 would pass a test for non-zero, but only 1 may turn the 1904 dates on.
    read(plain, globals({}, BiffBuilder().record(0x0022, {2, 0})));
    EXPECT_EQ(plain.globals_.date1904, 0);
    EXPECT_EQ(plain.globals_.hideObjects, 2);
    EXPECT_EQ(plain.getSheetCount(), 0u);
}

// A Workbook stream whose sector chain loops: globals cut off by the bad sector are the error of
// data that is no workbook; a bad sector after the globals keeps the sheets read before it.
TEST(BiffRecordWorkbook, DamagedCompoundFileIsAnErrorNotAnEmptyWorkbook) {
    // 40 records of 104 bytes make 4160 bytes. That is past the 4096-byte cutoff below which a
    // compound file keeps a stream in its mini stream, so Workbook has a sector chain of its own
    // to damage.
    BiffBuilder padding;
    for (int i = 0; i < 40; ++i)
        padding.record(0x00EB, ByteBuilder().zeros(100));  // drawing-group records, skipped
    // keptSectors says how much of the chain stays usable before it loops. A reader that followed
    // the loop blindly would not come to an end.
    const auto readDamaged = [](const BiffBuilder& workbook, unsigned keptSectors, ProbeReader& reader) {
        std::istringstream in(kvotest::toString(kvotest::loopSectorChain(withWorkbook(workbook), "Workbook", keptSectors)));
        reader.Init(&in, 0, -1, false);
        reader.GetWorkbook(false);
    };
    ProbeReader cut;
    try {
        // The padding is part of the globals here, so the loop is met before their EOF.
        readDamaged(globals({0}, padding).bof(0x10).eof(), 3, cut);
        FAIL() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4805);
        EXPECT_STREQ(e.what(), "ExcelReader BOF record ignore.");
    }
    ProbeReader later;
    // Here the padding is in the second sheet: the globals, the first sheet and the second BOF all
    // come before the damage.
    BiffBuilder sheets;
    sheets.bof(0x10).eof().bof(0x10).append(padding).eof();
    readDamaged(globals({0, 0}).append(sheets), 3, later);
    EXPECT_EQ(later.getSheetCount(), 2u) << "the first sheet, and the second up to the bad sector";
}

TEST(BiffRecordWorkbook, TruncatedDataMakesNoEmptySheets) {
    const BiffBuilder whole = globals({0, 0, 0}).bof(0x10).eof().bof(0x10).eof().bof(0x10).eof();
    const std::vector<uint8_t>& bytes = whole.data();
    // A BOF takes 4 + 16 bytes and an EOF 4. At +10 the BOF is incomplete and makes no sheet; at
    // +20 it is whole, so the sheet counts although its EOF is missing.
    struct Case {
        size_t keep;
        unsigned sheets;
    } cases[] = {
        {globals({0, 0, 0}).size(), 0},           // ends with the globals
        {globals({0, 0, 0}).size() + 10, 0},      // inside the first sheet's BOF
        {globals({0, 0, 0}).size() + 20, 1},      // inside the first sheet: kept with what was read
        {globals({0, 0, 0}).size() + 24, 1},      // after the first sheet's EOF
        {bytes.size(), 3},
    };
    for (const Case& c : cases) {
        ProbeReader reader;
        std::istringstream in(kvotest::toString(
            kvotest::compoundFile({{"Workbook", std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.keep)}})));
        reader.Init(&in, 0, -1, false);
        reader.GetWorkbook(false);
        EXPECT_EQ(reader.getSheetCount(), c.sheets) << c.keep;
    }
}

TEST(BiffRecordWorkbook, ASheetLimitWithoutOutputPagesReadsEverySheet) {
    ProbeReader reader;
    // The limit of 2 comes back in the log after each sheet but the last, and the call with -1
    // closes the reading.
    read(reader, globals({0, 0, 0}).bof(0x10).eof().bof(0x10).eof().bof(0x10).eof(), 2);
    EXPECT_EQ(reader.getSheetCount(), 3u);
    EXPECT_EQ(std::count(reader.calls.begin(), reader.calls.end(), "clearOutputPage 2"), 2) << "not after the last sheet";
    EXPECT_EQ(reader.calls.back(), "clearOutputPage -1");
}

TEST(BiffRecordWorkbook, WorksheetEOFSizesTheRowHeaderByRowDigits) {
    // The width is counted in digits: one more than the row number has, and at least 4. So 999
    // gives 4, 1000 gives 5 and with it a width of 50, while 0 is raised to 4.
    const std::pair<uint32_t, float> cases[] = {{0, 4}, {999, 4}, {1000, 5}, {9999, 5}, {10000, 6}};
    for (const auto& [rowEnd, digits] : cases) {
        ProbeReader reader;
        reader.dimEndRowForSheets = rowEnd;
        std::istringstream in = workbookStream(globals({0}).bof(0x10).eof());
        reader.Init(&in, 0, -1, false);
        // Set after Init and before GetWorkbook, which reaches the sheet's EOF and works out the
        // width there.
        reader.rowHeaderWidthFactor_ = 10.0f;
        reader.GetWorkbook(true);
        EXPECT_FLOAT_EQ(reader.sheet(0).rowHeaderWidth, digits * 10.0f) << rowEnd;
        EXPECT_EQ(reader.computeCalls, 0) << "layout skipped";
    }
}

TEST(BiffRecordWorkbook, UserViewsAreSkippedToTheirEnd) {
    BiffBuilder sheet;
    sheet.bof(0x10).record(0x01AA, ByteBuilder().zeros(8));
    setup(sheet, 1, 50, 0, 0);  // inside the view: not applied
    sheet.record(0x01AB).eof();
    ProbeReader reader;
    read(reader, globals({0}).append(sheet));
    ASSERT_EQ(reader.getSheetCount(), 1u);
    EXPECT_EQ(reader.sheet(0).scale, 100);

    // Without USERSVIEWEND the skip ends with the data.
    ProbeReader open;
    // The skip runs over the sheet's EOF and the second BOF, so the second sheet disappears into
    // the first, which is still kept.
    read(open, globals({0, 0}).bof(0x10).record(0x01AA).eof().bof(0x10).eof());
    EXPECT_EQ(open.getSheetCount(), 1u);
}

TEST(BiffRecordWorkbook, SetupGivesPageSizeScaleAndPrintFields) {
    // Option bits in these cases: 0x0001 prints over then down, 0x0002 is portrait, 0x0004 drops
    // paper, scale and orientation in favour of portrait A4 at 100, 0x0020 prints notes and 0x0080
    // takes the start page. The last case, 0x00A4, combines 0x0004, 0x0020 and 0x0080, so notes
    // and start page hold although the rest is dropped.
    struct Case {
        const char* name;
        uint16_t paper, scale, options;
        uint16_t wantPaper, wantScale;
        double width, height;
        uint32_t printOrder, notes;
        uint16_t startPage;
    } cases[] = {
        {"letter landscape", 1, 80, 0x0000, 1, 80, 792, 612, 1, 0, 0},
        {"letter portrait, over then down", 1, 80, 0x0003, 1, 80, 612, 792, 0, 0, 0},
        {"no size: A4", 24, 100, 0x0002, 9, 100, 595.28, 841.89, 1, 0, 0},
        {"beyond the table: A4", 200, 100, 0x0002, 9, 100, 595.28, 841.89, 1, 0, 0},
        {"scale 0 is 100", 9, 0, 0x0002, 9, 100, 595.28, 841.89, 1, 0, 0},
        {"no printer settings", 1, 50, 0x00A4, 9, 100, 595.28, 841.89, 1, 1, 7},
    };
    for (const Case& c : cases) {
        BiffBuilder sheet;
        sheet.bof(0x10);
        // Every case stores start page 7; without bit 0x0080 the sheet must keep 0.
        setup(sheet, c.paper, c.scale, 7, c.options).eof();
        ProbeReader reader;
        read(reader, globals({0}).append(sheet));
        const BiffSheetRecord& s = reader.sheet(0);
        EXPECT_EQ(s.paperSize, c.wantPaper) << c.name;
        EXPECT_EQ(s.scale, c.wantScale) << c.name;
        EXPECT_DOUBLE_EQ(s.pageWidth, c.width) << c.name;
        EXPECT_DOUBLE_EQ(s.pageHeight, c.height) << c.name;
        EXPECT_EQ(s.printOrder, c.printOrder) << c.name;
        EXPECT_EQ(s.printNotes, c.notes) << c.name;
        EXPECT_EQ(s.startPage, c.startPage) << c.name;
        // There are 72 points to the inch, so 0.5 gives 36 and 0.25 gives 18, whatever the options
        // say.
        EXPECT_DOUBLE_EQ(s.headerMargin, 36.0) << c.name;
        EXPECT_DOUBLE_EQ(s.footerMargin, 18.0) << c.name;
    }
}

// A SETUP too short for its fields stores nothing, in a worksheet and in a chart sheet.
TEST(BiffRecordWorkbook, ShortSetupStoresNothing) {
    // 4 bytes hold paper and scale in full, and 33 lack only the last byte; neither may be applied
    // in part.
    for (const uint16_t length : {0, 4, 33}) {
        BiffBuilder worksheet;
        worksheet.bof(0x10);
        BiffBuilder full;
        // Landscape, scale 50, resolution 300 and letter paper all differ from the defaults
        // checked below, so a partly applied record would show.
        setup(full, 1, 50, 0, 0x0000);
        // Skips the 4-byte record header and keeps only the first bytes of the body.
        const std::vector<uint8_t> body(full.data().begin() + 4, full.data().begin() + 4 + length);
        worksheet.record(0x00A1, body).eof();
        const BiffBuilder chart = chartSubstream(BiffBuilder().record(0x00A1, body));
        ProbeReader reader;
        read(reader, globals({0, 0x0200}).append(worksheet).append(chart));
        ASSERT_EQ(reader.getSheetCount(), 2u) << length;
        for (size_t i = 0; i < 2; ++i) {
            const BiffSheetRecord& s = reader.sheet(i);
            EXPECT_EQ(s.portrait, 1u) << length << " sheet " << i;
            EXPECT_EQ(s.resolution, 100) << length << " sheet " << i;
            EXPECT_EQ(s.scale, 100) << length << " sheet " << i;
            // The chart sheet stays portrait A4 too: its landscape default comes in only with a
            // SETUP that is long enough.
            EXPECT_DOUBLE_EQ(s.pageWidth, 595.28) << length << " sheet " << i;
        }
    }
}

TEST(BiffRecordWorkbook, ChartSheetSetupKeepsScaleZeroAndDefaultsToLandscape) {
    // Two rules differ from worksheets. Scale 0 stays 0 instead of becoming 100, and with bit
    // 0x0004 set the page is landscape, even though 0x0006 sets the portrait bit as well.
    struct Case {
        const char* name;
        uint16_t scale, options;
        uint16_t wantScale;
        double width, height;
    } cases[] = {
        {"portrait set", 0, 0x0002, 0, 595.28, 841.89},
        {"portrait clear", 70, 0x0000, 70, 841.89, 595.28},
        {"no printer settings", 70, 0x0006, 100, 841.89, 595.28},
    };
    for (const Case& c : cases) {
        BiffBuilder inner;
        setup(inner, 9, c.scale, 0, c.options);
        ProbeReader reader;
        read(reader, globals({0x0200}).append(chartSubstream(inner)));
        ASSERT_EQ(reader.getSheetCount(), 1u) << c.name;
        const BiffSheetRecord& s = reader.sheet(0);
        EXPECT_EQ(s.scale, c.wantScale) << c.name;
        EXPECT_DOUBLE_EQ(s.pageWidth, c.width) << c.name;
        EXPECT_DOUBLE_EQ(s.pageHeight, c.height) << c.name;
    }
}

// Runs the checks on each writer's files, so they hold only what the copies have in common, such
// as the frame of a chart, not its exact bytes.
class BiffRecordWorkbookOfWriter : public WriterTest {};
KVO_ON_BOTH_WRITERS(BiffRecordWorkbookOfWriter);

TEST_P(BiffRecordWorkbookOfWriter, ReadsWorkbooksAndTheirCharts) {
    struct Case {
        const char* file;
        std::vector<unsigned> charts;  // per sheet
    } cases[] = {
        {"chart-one", {1}},
        {"charts-two-sheets", {1, 2, 0}},
        {"drawings", {1}},
    };
    for (const Case& c : cases) {
        ProbeReader reader;
        reader.Init(workbook(c.file), 0, -1, false);
        reader.GetWorkbook(false);
        ASSERT_EQ(reader.getSheetCount(), c.charts.size()) << c.file;
        for (unsigned s = 0; s < c.charts.size(); ++s) {
            ASSERT_EQ(reader.getChartCount(s), c.charts[s]) << c.file << " sheet " << s;
            for (unsigned k = 0; k < c.charts[s]; ++k) {
                const uint8_t* bytes = nullptr;
                const unsigned size = reader.getChartData(int(s), k, &bytes);
                // A BOF of 20 bytes and an EOF of 4 are the least a complete chart can hold; the
                // checks below index into both.
                ASSERT_GE(size, 24u);
                // Record number 0x0809 and length 16, low byte first. The substream type is at
                // offset 6, after the 4-byte header and the 2-byte version.
                EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x09, 0x08, 0x10, 0x00}));
                EXPECT_EQ(bytes[6], 0x20) << "a chart substream";
                // The capture has to include the closing EOF, number 0x000A with length 0, and
                // stop right after it.
                EXPECT_EQ(std::vector<uint8_t>(bytes + size - 4, bytes + size), (std::vector<uint8_t>{0x0A, 0, 0, 0}));
                EXPECT_EQ(reader.sheet(s).charts[k].spId, 0u) << "base hooks set no shape id";
            }
        }
        EXPECT_GT(reader.drawingTotal_, 0u) << c.file;
    }
}

// Gnumeric writes no encrypted workbooks, so this one has no Gnumeric copy.
TEST(BiffRecordWorkbook, PasswordProtectedLibreOfficeWorkbookThrows) {
    ProbeReader reader;
    // Init is outside the try block: the file must open without an error, and the password is
    // reported only by GetWorkbook.
    reader.Init(kvotest::dataPath("xls/password.xls"), 0, -1, false);
    try {
        reader.GetWorkbook(false);
        FAIL() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4804);
    }
}
