#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <tuple>

#include "ModelFixtures.h"
#include "WriterFixtures.h"

using namespace vexumtest;

namespace {

ByteBuilder cellHead(uint16_t row, uint16_t column, uint16_t xf = 15) {
    return ByteBuilder().le16(row).le16(column).le16(xf);
}

ByteBuilder rkRecord(uint16_t row, uint16_t column, uint32_t rk) { return cellHead(row, column).le32(rk); }

ByteBuilder numberRecord(uint16_t row, uint16_t column, double value) { return cellHead(row, column).leF64(value); }

// FORMULA with the 8 result bytes, options and an empty token list.
ByteBuilder formulaRecord(uint16_t row, uint16_t column, const std::vector<uint8_t>& result) {
    return cellHead(row, column).bytes(result).le16(0).le32(0).le16(0);
}
std::vector<uint8_t> nonNumericResult(uint8_t type, uint8_t value = 0) { return {type, 0, value, 0, 0, 0, 0xFF, 0xFF}; }

// STRING of 8-bit characters; count may differ from the characters given.
ByteBuilder stringRecord(uint16_t count, const std::string& characters, uint8_t options = 0) {
    return ByteBuilder().le16(count).u8(options).text(characters);
}

const XlsCell* cellAt(const ProbeReader& reader, unsigned row, unsigned column, unsigned sheet = 0) {
    const XlsCell* cell = nullptr;
    reader.getCellData(sheet, row, column, &cell);
    return cell;
}

// A reader whose WSBOOL hook stores a cell through the owning SetCellObject.
class HookStoreReader : public ProbeReader {
protected:
    int GetWsbool() override {
        auto* cell = new XlsCell;
        cell->type = XlsCell::kNumber;
        cell->numValue = 9.5;
        SetCellObject(3, 7, cell);
        SetCellObject(3, 8, nullptr);
        return BiffRecord::GetWsbool();
    }
};

}  // namespace

TEST(XlsCells, RKValuesDecode) {
    const double one = 1.0;
    const uint32_t oneHigh = uint32_t(std::bit_cast<uint64_t>(one) >> 32);
    const std::pair<uint32_t, double> cases[] = {
        {2, 0.0},
        {254, 63.0},
        {403, 1.0},
        {oneHigh, 1.0},
        {oneHigh | 1, 0.01},
        {0xFFFFFFFE, -1.0},
        {(57u << 2) | 3, 0.57},
    };
    BiffBuilder records;
    for (uint16_t i = 0; i < std::size(cases); ++i)
        records.record(0x027E, rkRecord(0, i, cases[i].first));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records));
    for (uint16_t i = 0; i < std::size(cases); ++i) {
        const XlsCell* cell = cellAt(reader, 0, i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->type, XlsCell::kNumber);
        EXPECT_EQ(cell->numValue, cases[i].second) << std::hex << cases[i].first;
    }
}

TEST(XlsCells, ValueRecordsStoreTheirKindOfCell) {
    BiffBuilder records;
    records.record(0x0203, numberRecord(0, 0, -2.5))
        .record(0x0204, cellHead(0, 1, 17).le16(3).u8(0).text("abc"))
        .record(0x0204, cellHead(0, 2).le16(2).u8(1).le16(0x65E5).le16('z'))
        .record(0x0204, cellHead(0, 3).le16(40).u8(0).text("cut"))  // count past the record
        .record(0x00BD, cellHead(1, 4).le32(254).le16(16).le32(403).le16(5))
        .record(0x00FD, cellHead(2, 0).le32(1))
        .record(0x00FD, cellHead(2, 1).le32(7));  // past the table
    ByteBuilder sst = ByteBuilder().le32(2).le32(2).le16(5).u8(0).text("first").le16(4).u8(0x08).le16(1).text("rich");
    sst.le16(1).le16(3);
    ProbeReader reader;
    readSheet(reader, BiffBuilder().record(0x00FC, sst), worksheet(records));

    const XlsCell* number = cellAt(reader, 0, 0);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->numValue, -2.5);
    EXPECT_EQ(number->xfIndex, 15);
    const std::tuple<unsigned, unsigned, const char16_t*, uint16_t> texts[] = {
        {0, 1, u"abc", 17}, {0, 2, u"\u65E5z", 15}, {0, 3, u"cut", 15}, {2, 0, u"rich", 15}, {2, 1, u"", 15}};
    for (const auto& [row, column, text, xfIndex] : texts) {
        const XlsCell* cell = cellAt(reader, row, column);
        ASSERT_NE(cell, nullptr) << row << "," << column;
        EXPECT_EQ(cell->type, XlsCell::kText);
        EXPECT_EQ(cell->text, UnicodeString(text)) << row << "," << column;
        EXPECT_EQ(cell->xfIndex, xfIndex);
        EXPECT_EQ(std::pair(unsigned(cell->row), unsigned(cell->column)), std::pair(row, column));
    }
    EXPECT_EQ(cellAt(reader, 2, 0)->runs, (std::vector<STRUN>{{1, 3}}));

    // MULRK of length 18: two cells, each with its own XF.
    const XlsCell* first = cellAt(reader, 1, 4);
    const XlsCell* second = cellAt(reader, 1, 5);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->numValue, 63.0);
    EXPECT_EQ(second->numValue, 1.0);
    EXPECT_EQ(second->xfIndex, 16);
    EXPECT_EQ(cellAt(reader, 1, 6), nullptr);
}

// RSTRING: a text cell with its formatting runs; runs the record does not hold are dropped.
TEST(XlsCells, RichStringIsATextCellWithItsRuns) {
    BiffBuilder records;
    records.record(0x00D6, cellHead(0, 0, 17).le16(4).u8(0).text("bold").le16(2).le16(0).le16(5).le16(2).le16(6))
        .record(0x00D6, cellHead(0, 1).le16(2).u8(1).le16(0x65E5).le16('z').le16(3).le16(1).le16(7))
        .record(0x00D6, cellHead(0, 2).le16(3).u8(0).text("abc"));  // no run count
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records));
    const std::tuple<unsigned, const char16_t*, uint16_t, std::vector<STRUN>> cases[] = {
        {0, u"bold", 17, {{0, 5}, {2, 6}}}, {1, u"\u65E5z", 15, {{1, 7}}}, {2, u"abc", 15, {}}};
    for (const auto& [column, text, xfIndex, runs] : cases) {
        const XlsCell* cell = cellAt(reader, 0, column);
        ASSERT_NE(cell, nullptr) << column;
        EXPECT_EQ(cell->type, XlsCell::kText);
        EXPECT_EQ(cell->text, UnicodeString(text)) << column;
        EXPECT_EQ(cell->xfIndex, xfIndex) << column;
        EXPECT_EQ(cell->runs, runs) << column;
    }
}

// Every LABELSST cell of one shared string holds its index: the text and its runs are stored
// once, whatever the number of cells (a copy a cell made a string of many runs cost 512 KB a cell).
TEST(XlsCells, SharedStringCellsShareTheirTextAndRuns) {
    ByteBuilder sst = ByteBuilder().le32(300).le32(1).le16(4).u8(0x08).le16(4000).text("rich");
    for (uint16_t i = 0; i < 4000; ++i)
        sst.le16(i % 4).le16(5);
    BiffBuilder records;
    for (uint16_t column = 0; column < 10; ++column)
        records.record(0x00FD, cellHead(0, column).le32(0));
    ProbeReader reader;
    BiffBuilder globalsRecords;
    globalsRecords.record(0x00FC, std::vector<uint8_t>(sst.data().begin(), sst.data().begin() + 8017));
    globalsRecords.record(0x003C, std::vector<uint8_t>(sst.data().begin() + 8017, sst.data().end()));
    readSheet(reader, globalsRecords, worksheet(records));
    const XlsCellStore& cells = reader.sheet(0).rows.at(0).cells;
    ASSERT_EQ(cells.size(), 10u);
    for (const XlsCellStore::Entry& entry : cells.entries())
        EXPECT_EQ(&cells.textOf(entry), &reader.globals_.sharedStrings.at(0)) << entry.column;
    EXPECT_EQ(cells.textOf(cells.entries()[3]).runs.size(), 4000u);
    EXPECT_EQ(cellAt(reader, 0, 9)->text, UnicodeString(u"rich"));
}

TEST(XlsCells, BooleanAndErrorValues) {
    const std::tuple<uint8_t, uint8_t, const char16_t*> cases[] = {
        {1, 0, u"TRUE"},       {0, 0, u"FALSE"},      {2, 0, u"FALSE"},    {0x00, 1, u"#NULL!"},
        {0x07, 1, u"#DIV/0!"}, {0x0F, 1, u"#VALUE!"}, {0x17, 1, u"#REF!"}, {0x1D, 1, u"#NAME?"},
        {0x24, 1, u"#NUM!"},   {0x2A, 1, u"#N/A"},    {0x2A, 2, u"#N/A"},
    };
    BiffBuilder records;
    for (uint16_t i = 0; i < std::size(cases); ++i)
        records.record(0x0205, cellHead(0, i).u8(std::get<0>(cases[i])).u8(std::get<1>(cases[i])));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records, {0}, 1, 20));
    for (uint16_t i = 0; i < std::size(cases); ++i) {
        const XlsCell* cell = cellAt(reader, 0, i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->type, XlsCell::kText);
        EXPECT_EQ(cell->text, UnicodeString(std::get<2>(cases[i]))) << i;
    }
}

TEST(XlsCells, FormulaResults) {
    BiffBuilder records;
    records.record(0x0006, formulaRecord(0, 0, ByteBuilder().leF64(6.25).data()))
        .record(0x0006, formulaRecord(0, 1, nonNumericResult(1, 1)))
        .record(0x0006, formulaRecord(0, 2, nonNumericResult(2, 0x07)))
        .record(0x0006, formulaRecord(0, 3, nonNumericResult(3)))
        .record(0x0006, formulaRecord(0, 4, nonNumericResult(4)))  // no such result: nothing
        // String results: after SHRFMLA; after ARRAY and SHRFMLA; in a STRING with CONTINUE records
        // that switch the character size.
        .record(0x0006, formulaRecord(1, 0, nonNumericResult(0)))
        .record(0x04BC, ByteBuilder().zeros(10))
        .record(0x0207, stringRecord(6, "shared"))
        .record(0x0006, formulaRecord(1, 1, nonNumericResult(0)))
        .record(0x0221, ByteBuilder().zeros(14))
        .record(0x04BC, ByteBuilder().zeros(10))
        .record(0x0207, stringRecord(5, "array"))
        .record(0x0006, formulaRecord(1, 2, nonNumericResult(0)))
        .record(0x0207, stringRecord(6, "ab"))
        .record(0x003C, ByteBuilder().u8(1).le16('c').le16(0x0101))
        .record(0x003C, ByteBuilder().u8(0).text("ef"))
        // No STRING after three records: nothing stored, and the third record is still read.
        .record(0x0006, formulaRecord(2, 0, nonNumericResult(0)))
        .record(0x0221, ByteBuilder().zeros(14))
        .record(0x04BC, ByteBuilder().zeros(10))
        .record(0x0203, numberRecord(2, 1, 4.0))
        // A STRING whose CONTINUE is missing gives an empty text; the record that broke the chain
        // is read as a cell.
        .record(0x0006, formulaRecord(3, 0, nonNumericResult(0)))
        .record(0x0207, stringRecord(10, "part"))
        .record(0x0203, numberRecord(3, 1, 5.0));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records));

    EXPECT_EQ(cellAt(reader, 0, 0)->numValue, 6.25);
    EXPECT_EQ(cellAt(reader, 0, 0)->type, XlsCell::kNumber);
    const std::tuple<unsigned, unsigned, const char16_t*> texts[] = {
        {0, 1, u"TRUE"},  {0, 2, u"#DIV/0!"},     {0, 3, u""}, {1, 0, u"shared"},
        {1, 1, u"array"}, {1, 2, u"abc\u0101ef"}, {3, 0, u""},
    };
    for (const auto& [row, column, text] : texts) {
        const XlsCell* cell = cellAt(reader, row, column);
        ASSERT_NE(cell, nullptr) << row << "," << column;
        EXPECT_EQ(cell->type, XlsCell::kText);
        EXPECT_EQ(cell->text, UnicodeString(text)) << row << "," << column;
    }
    EXPECT_EQ(cellAt(reader, 0, 4), nullptr);
    EXPECT_EQ(cellAt(reader, 2, 0), nullptr);
    ASSERT_NE(cellAt(reader, 2, 1), nullptr);
    ASSERT_NE(cellAt(reader, 3, 1), nullptr);
    EXPECT_EQ(cellAt(reader, 3, 1)->numValue, 5.0);

    // A string result at the end of the data stores nothing; the sheet still ends.
    ProbeReader cut;
    read(cut, globals({0})
                  .bof(BiffBuilder::kWorksheet)
                  .record(0x0200, ByteBuilder().le32(0).le32(5).le16(0).le16(5).le16(0))
                  .record(0x0208, rowRecord(0))
                  .record(0x0006, formulaRecord(0, 0, nonNumericResult(0))));
    ASSERT_EQ(cut.getSheetCount(), 1u);
    EXPECT_EQ(cellAt(cut, 0, 0), nullptr);
}

TEST(XlsCells, BlanksAreStoredOnlyWithFormattingOfTheirOwn) {
    BiffBuilder formats = plainXFs(16);
    xf(formats, 0, 0, {.styles = 0x0001});     // 16: a border
    xf(formats, 0, 0, {.colours = 1u << 26});  // 17: a fill
    xf(formats, 0, 0, {.alignment = 0x0006});  // 18: centred across the selection
    BiffBuilder records;
    records.record(0x0201, cellHead(0, 0, 15))
        .record(0x0201, cellHead(0, 1, 16))
        .record(0x0201, cellHead(0, 2, 99))  // outside the XF table
        .record(0x00BE, cellHead(1, 0, 16).le16(15).le16(17).le16(18).le16(99).le16(4));
    ProbeReader reader;
    readSheet(reader, formats, worksheet(records));
    EXPECT_EQ(cellAt(reader, 0, 0), nullptr);
    ASSERT_NE(cellAt(reader, 0, 1), nullptr);
    EXPECT_EQ(cellAt(reader, 0, 1)->type, XlsCell::kBlank);
    EXPECT_EQ(cellAt(reader, 0, 2), nullptr);
    const std::pair<unsigned, int> run[] = {{0, 16}, {1, -1}, {2, 17}, {3, 18}, {4, -1}, {5, -1}};
    for (const auto& [column, xfIndex] : run) {
        const XlsCell* cell = cellAt(reader, 1, column);
        if (xfIndex < 0) {
            EXPECT_EQ(cell, nullptr) << column;
            continue;
        }
        ASSERT_NE(cell, nullptr) << column;
        EXPECT_EQ(cell->xfIndex, xfIndex);
        EXPECT_EQ(cell->column, column);
    }
}

TEST(XlsCells, TheStoreKeepsCellsInsideDimensionsAndRows) {
    BiffBuilder records;
    records.record(0x0203, numberRecord(2, 3, 1.0))
        .record(0x0203, numberRecord(2, 3, 2.0))   // a second cell at the same place
        .record(0x0203, numberRecord(10, 0, 3.0))  // the row just at DIMENSIONS' end
        .record(0x0203, numberRecord(1, 10, 4.0))  // the column just at its end
        .record(0x0203, numberRecord(5, 0, 5.0))   // a row without a ROW record
        .record(0x0208, rowRecord(9))
        .record(0x0203, numberRecord(9, 9, 6.0))
        .record(0x0203, ByteBuilder().zeros(13).data())  // too short for a NUMBER
        .record(0x00BE, ByteBuilder().le16(3).le16(0))   // too short for a MULBLANK
        .record(0x00BD, cellHead(3, 0xFFFE).le32(2).le16(15).le32(2).le16(15).le32(2).le16(0xFFFF));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records, {1, 2, 3}));
    const BiffSheetRecord& sheet = reader.sheet(0);
    ASSERT_NE(cellAt(reader, 2, 3), nullptr);
    EXPECT_EQ(cellAt(reader, 2, 3)->numValue, 1.0) << "the first cell stays";
    EXPECT_EQ(cellAt(reader, 10, 0), nullptr);
    EXPECT_EQ(cellAt(reader, 1, 10), nullptr);
    EXPECT_EQ(cellAt(reader, 5, 0), nullptr);
    EXPECT_EQ(cellAt(reader, 9, 9)->numValue, 6.0);
    EXPECT_EQ(cellAt(reader, 0, 0), nullptr);
    EXPECT_EQ(sheet.rows.at(3).cells.size(), 0u) << "columns past 0xFFFF do not wrap round";
    EXPECT_EQ(std::tie(sheet.usedFirstRow, sheet.usedEndRow), std::tuple(0u, 10u));
    EXPECT_EQ(std::tie(sheet.usedFirstColumn, sheet.usedEndColumn), std::tuple(uint16_t(0), uint16_t(10)));
    EXPECT_EQ(std::tie(sheet.dimFirstRow, sheet.dimEndRow, sheet.dimFirstColumn, sheet.dimEndColumn),
              std::tuple(0u, 10u, uint16_t(0), uint16_t(10)));

    // A sheet without DIMENSIONS keeps no cells.
    ProbeReader bare;
    read(bare, globals({0})
                   .bof(BiffBuilder::kWorksheet)
                   .record(0x0208, rowRecord(0))
                   .record(0x0203, numberRecord(0, 0, 1.0))
                   .eof());
    EXPECT_EQ(cellAt(bare, 0, 0), nullptr);

    // A later DIMENSIONS record holds for the row whose cells came before it too.
    ProbeReader shrunk;
    readSheet(shrunk, {},
              worksheet(BiffBuilder()
                            .record(0x0203, numberRecord(3, 0, 1.0))
                            .record(0x0200, ByteBuilder().le32(0).le32(3).le16(0).le16(10).le16(0))
                            .record(0x0203, numberRecord(3, 1, 2.0)),
                        {3}));
    EXPECT_NE(cellAt(shrunk, 3, 0), nullptr);
    EXPECT_EQ(cellAt(shrunk, 3, 1), nullptr);

    // A subclass stores a cell of its own making; the store gives it its place.
    HookStoreReader hook;
    read(hook, globals({0}).append(worksheet(BiffBuilder().record(0x0081, {0, 0}), {3})));
    const XlsCell* made = cellAt(hook, 3, 7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->numValue, 9.5);
    EXPECT_EQ(std::pair(made->row, made->column), std::pair(uint16_t(3), uint16_t(7)));
}

TEST(XlsCells, RowsWhoseCellsComeInterleavedKeepEveryCellInOrder) {
    // Rows 1 and 2 take turns, columns running down in row 2; row 3 claims 256 columns, holds one.
    BiffBuilder records;
    records.record(0x0208, rowRecord(1, 0, 300)).record(0x0208, rowRecord(2)).record(0x0208, rowRecord(3, 0, 256));
    for (uint16_t i = 0; i < 300; ++i)
        records.record(0x027E, rkRecord(1, i, 2 + 4 * i)).record(0x0203, numberRecord(2, uint16_t(299 - i), i));
    records.record(0x0203, numberRecord(3, 5, 0.5));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records, {}, 10, 400));
    const BiffSheetRecord& sheet = reader.sheet(0);
    for (uint16_t row : {1, 2}) {
        const std::span<const XlsCellStore::Entry> cells = sheet.rows.at(row).cells.entries();
        ASSERT_EQ(cells.size(), 300u) << row;
        for (uint16_t i = 0; i < 300; ++i) {
            EXPECT_EQ(cells[i].column, i) << row;
            EXPECT_EQ(XlsCellStore::numberOf(cells[i]), row == 1 ? double(i) : double(299 - i)) << row;
        }
    }
    EXPECT_EQ(sheet.rows.at(3).cells.size(), 1u);
    EXPECT_EQ(std::tie(sheet.usedFirstColumn, sheet.usedEndColumn), std::tuple(uint16_t(0), uint16_t(300)));
    EXPECT_EQ(std::tie(sheet.usedFirstRow, sheet.usedEndRow), std::tuple(0u, 4u));
}

TEST(XlsCells, RowRecords) {
    BiffBuilder records;
    records.record(0x0208, rowRecord(4, 2, 8, 0x8123, 0x00B3, 0x1017))
        .record(0x0208, rowRecord(4, 0, 1, 1))  // the same row again: the first record stays
        .record(0x0208, rowRecord(5, 0, 1, 300, 0x0040, 0x0017))
        .record(0x0208, ByteBuilder().le16(6).zeros(13).data());  // too short
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records, {}));
    const BiffSheetRecord& sheet = reader.sheet(0);
    ASSERT_EQ(sheet.rows.size(), 2u);
    const XlsRow& row = sheet.rows.at(4);
    EXPECT_EQ(std::tie(row.row, row.firstColumn, row.endColumn, row.height, row.outlineLevel, row.xfIndex),
              std::tuple(uint16_t(4), uint16_t(2), uint16_t(8), uint16_t(0x8123), uint16_t(3), uint16_t(0x017)));
    EXPECT_EQ(std::tie(row.collapsed, row.hidden, row.unsynced, row.hasXF), std::tuple(1u, 1u, 0u, 1u));
    const XlsRow& plain = sheet.rows.at(5);
    EXPECT_EQ(plain.hasXF, 0u);
    EXPECT_EQ(plain.unsynced, 1u);
    EXPECT_EQ(plain.xfIndex, 15) << "without bit 7 the XF word is not used";
}

TEST(XlsCells, CellFormatLookup) {
    BiffBuilder formats = plainXFs(20);
    BiffBuilder records;
    records.record(0x0208, rowRecord(5, 2, 8, 255, 0x0080, 18))
        .record(0x0208, rowRecord(6, 2, 8, 255, 0x0080, 40))  // a row XF past the table
        .record(0x0203, cellHead(5, 4, 17).leF64(1).data())
        .record(0x0203, cellHead(5, 6, 77).leF64(1).data());  // a cell XF past the table
    ProbeReader reader;
    readSheet(reader, formats, worksheet(records, {1}));
    // The XF records are told apart by their font index; a default record has font 0.
    for (uint16_t i = 0; i < 20; ++i)
        reader.globals_.xfRecords[i].fontIndex = uint16_t(100 + i);
    const auto index = [](const XlsXF& xf) { return xf.fontIndex ? int(xf.fontIndex) - 100 : -1; };
    BiffSheetRecord& sheet = reader.sheet(0);
    sheet.colInfos = {XlsColInfo{9, 12, 30, 10}, XlsColInfo{10, 11, 19, 10}};
    const std::tuple<int, int, int> cases[] = {
        {5, 4, 17},   // the cell's XF
        {5, 6, 15},   // the cell's XF is past the table: record 15
        {5, 3, 18},   // no cell: the row's XF
        {5, 2, 0},    // the row's first column does not take the row XF
        {5, 8, 0},    // nor the row's end
        {6, 4, 0},    // a row XF past the table
        {1, 10, 19},  // no row XF: the first column info whose XF is in the table
        {7, 11, 19},  // no row record
        {7, 13, 0},  {-1, -1, 0},
    };
    for (const auto& [row, column, want] : cases)
        EXPECT_EQ(index(sheet.getCellXF(row, column)), want) << row << "," << column;

    XlsPage page;
    EXPECT_EQ(index(reader.getCellXF(&page, 5, 4)), -1) << "a page without a sheet: a default record";
    page.sheet = &sheet;
    EXPECT_EQ(index(reader.getCellXF(&page, 5, 4)), 17);
    EXPECT_EQ(index(reader.getCellXF(nullptr, 5, 4)), -1);

    // Fewer XF records than the fallback index, or none: a default record.
    reader.globals_.xfRecords.resize(3);
    EXPECT_EQ(sheet.getCellXF(5, 4).locked, 1u);
    EXPECT_EQ(sheet.getCellXF(5, 4).fontIndex, 0);
    reader.globals_.xfRecords.clear();
    EXPECT_EQ(sheet.getCellXF(5, 3).locked, 1u);
}

class XlsCellsWorkbook : public WriterTest {};
KVO_ON_BOTH_WRITERS(XlsCellsWorkbook);

TEST_P(XlsCellsWorkbook, EveryCellKind) {
    ProbeReader reader;
    reader.Init(workbook("cells"), 0, -1, false);
    reader.GetWorkbook(false);
    ASSERT_EQ(reader.getSheetCount(), 1u);
    const std::tuple<unsigned, unsigned, double> numbers[] = {
        {0, 1, 42},        {0, 2, -7.5}, {0, 3, 0.07},      {0, 4, 3.14159265358979},
        {0, 5, 123456789}, {1, 0, 84},   {4, 1, 1234.5678}, {4, 2, 0.25},
    };
    for (const auto& [row, column, value] : numbers) {
        const XlsCell* cell = cellAt(reader, row, column);
        ASSERT_NE(cell, nullptr) << row << "," << column;
        EXPECT_EQ(cell->type, XlsCell::kNumber) << row << "," << column;
        EXPECT_DOUBLE_EQ(cell->numValue, value) << row << "," << column;
    }
    const std::tuple<unsigned, unsigned, UnicodeString> texts[] = {
        {0, 0, u"Text"},
        {1, 1, u"Text-joined"},
        {1, 2, u"TRUE"},
        {1, 3, u"#DIV/0!"},
        {1, 4, u"#N/A"},
        {1, 5, u""},
        {3, 0, u"Bold"},
        {4, 0, u"Rich text"},
        {299, 7, u"Shared string number 299"},
        {0, 8, UnicodeString(9000, U'x', 9000)},
        {1, 6,
         [] {
             UnicodeString ab;
             for (int i = 0; i < 5000; ++i)
                 ab.append(u"ab");
             return ab;
         }()},
    };
    for (const auto& [row, column, text] : texts) {
        const XlsCell* cell = cellAt(reader, row, column);
        ASSERT_NE(cell, nullptr) << row << "," << column;
        EXPECT_EQ(cell->type, XlsCell::kText) << row << "," << column;
        // Gnumeric writes a formula's string result in one STRING record, cut to 8221 characters.
        const bool cut = gnumeric() && row == 1 && column == 6;
        EXPECT_EQ(cell->text, cut ? UnicodeString(text, 0, 8221) : text) << row << "," << column;
    }
    EXPECT_FALSE(cellAt(reader, 4, 0)->runs.empty()) << "rich text keeps its runs";
    // The bordered blanks (A3 alone, C3:E3 in one MULBLANK); B3 has no cell.
    for (unsigned column : {0u, 2u, 3u, 4u}) {
        const XlsCell* cell = cellAt(reader, 2, column);
        ASSERT_NE(cell, nullptr) << column;
        EXPECT_EQ(cell->type, XlsCell::kBlank);
        EXPECT_NE(reader.sheet(0).getCellXF(2, int(column)).topStyle, 0) << column;
    }
    EXPECT_EQ(cellAt(reader, 2, 1), nullptr);

    // Fonts and alignment through the cell formats.
    const XlsXF bold = reader.sheet(0).getCellXF(3, 0);
    EXPECT_EQ(reader.getXFFontWeight(bold.fontIndex), 700);
    const XlsXF italic = reader.sheet(0).getCellXF(3, 1);
    EXPECT_EQ(reader.getXFFontStyle(italic.fontIndex), KvoCommon::KVName(KvoCommon::KV_NAME_ITALIC));
    EXPECT_FLOAT_EQ(reader.getXFFontSize(italic.fontIndex).pt(), 14.0f);
    const XlsXF struck = reader.sheet(0).getCellXF(3, 2);
    EXPECT_NE(reader.getXFFontStrike(struck.fontIndex), 0);
    EXPECT_EQ(reader.getXFFontUnderline(struck.fontIndex), 1);
    const XlsXF coloured = reader.sheet(0).getCellXF(3, 3);
    EXPECT_EQ(reader.getXFFontColor(coloured.fontIndex).getRGB(), 0x123456u);
    EXPECT_NE(coloured.fillPattern, 0);
    EXPECT_EQ(reader.getPaletteRGB(coloured.patternColor).getRGB(), 0xFAC864u);
    EXPECT_EQ(reader.getXFFontName(reader.sheet(0).getCellXF(3, 4).fontIndex).indexOf(u"DejaVu Serif,"), 0);
    EXPECT_EQ(reader.sheet(0).getCellXF(4, 3).horizontalAlign, 0x0220) << "centred and wrapped";
    EXPECT_EQ(reader.sheet(0).getCellXF(4, 3).verticalAlign, 0x0001);
    EXPECT_EQ(reader.sheet(0).getCellXF(4, 4).horizontalAlign, 0x0040);
    EXPECT_EQ(reader.getFormatRecord(reader.sheet(0).getCellXF(4, 1).formatIndex),
              UNICODE_STRING_SIMPLE("[$-409]#,##0.000"));
}

// Without a DATEMODE record serial numbers count in the 1900 system, the file format's default;
// DATEMODE 1 switches to 1904.
TEST(XlsCells, DateSystemIs1900WithoutDatemode) {
    const auto shown = [](const BiffBuilder& dateMode) {
        BiffBuilder formats = dateMode;
        formats.append(plainXFs(16));
        xf(formats, 0, 14);  // 16: the built-in date format
        ProbeReader reader;
        readSheet(reader, formats, worksheet(BiffBuilder().record(0x0203, cellHead(0, 0, 16).leF64(45351.0))));
        const XlsCell* cell = cellAt(reader, 0, 0);
        unsigned char flag = 0;
        return cell ? utf8(reader.getCellString(*cell, {0, 0, 1000, 1000}, flag, 0)) : std::string("no cell");
    };
    EXPECT_EQ(shown(BiffBuilder()), "2024/2/29");
    EXPECT_EQ(shown(BiffBuilder().record(0x0022, {1, 0})), "2028/3/1");
}

// The Gnumeric-written copy of each LibreOffice workbook (generate.sh) holds the same cells, its
// rich text as RSTRING records: every cell of one file is in the other with the same type and
// display text.
TEST(XlsCells, GnumericCopiesReadLikeTheLibreOfficeWorkbooks) {
    const auto cellsOf = [](const std::string& name) {
        ProbeReader reader;
        reader.Init(kvotest::dataPath("xls/" + name), 0, -1, false);
        reader.GetWorkbook(false);
        std::map<std::tuple<unsigned, unsigned, unsigned>, std::pair<int32_t, std::string>> cells;
        for (unsigned s = 0; s < reader.getSheetCount(); ++s) {
            for (const auto& [row, r] : reader.sheet(s).rows) {
                for (const XlsCellStore::Entry& entry : r.cells.entries()) {
                    if (entry.type == XlsCell::kBlank)
                        continue;  // blanks follow each writer's styles
                    unsigned char flag = 0;
                    const XlsCell* cell = r.cells.cellOf(entry);
                    cells[{s, row, entry.column}] = {cell->type, utf8(reader.getCellString(*cell, {0, 0, 1000, 1000}, flag, 0))};
                }
            }
        }
        return cells;
    };
    const struct {
        const char* name;
        size_t cells;
    } workbooks[] = {{"cells", 325}, {"chart-one", 10}, {"charts-two-sheets", 21}, {"drawings", 10}, {"page-setup", 182}};
    for (const auto& w : workbooks) {
        const std::string name = w.name;
        const auto libreOffice = cellsOf(name + ".xls");
        const auto gnumeric = cellsOf(name + "-gnumeric.xls");
        EXPECT_EQ(libreOffice.size(), w.cells) << name;
        for (const auto& [at, value] : libreOffice) {
            const auto found = gnumeric.find(at);
            const auto [sheet, row, column] = at;
            if (name == "cells" && at == std::tuple(0u, 1u, 6u) && found != gnumeric.end()) {
                // Gnumeric writes a formula's string result in one STRING record, cut to 8221 characters.
                EXPECT_EQ(found->second.second, value.second.substr(0, 8221));
                continue;
            }
            ASSERT_NE(found, gnumeric.end()) << name << " " << sheet << ":" << row << "," << column << " " << value.second;
            EXPECT_EQ(found->second.first, value.first) << name << " " << sheet << ":" << row << "," << column;
            EXPECT_TRUE(found->second.second == value.second)
                << name << " " << sheet << ":" << row << "," << column << " \"" << found->second.second.substr(0, 40)
                << "\" (" << found->second.second.size() << ") against \"" << value.second.substr(0, 40) << "\" ("
                << value.second.size() << ")";
        }
        EXPECT_EQ(gnumeric.size(), libreOffice.size()) << name;
    }
}
