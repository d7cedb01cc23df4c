/*
 * Cells are turned into display text by getCellString(), and these tests check the text, the
 * colour flag and what the adjustNum hook receives. CellReader fills the workbook globals by hand:
 * a cell names an XF, and the XF names a font and a number format. Later tests change those
 * globals between calls, or let the hook itself change its arguments and show another cell, to pin
 * down what may be kept from one call to the next. The final test reads saved workbooks and
 * compares each row with the fixture's expectations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "WriterFixtures.h"
#include "support/ByteBuilder.h"
#include "support/NumberFormatFixture.h"

using namespace KvoGraphicVexum;
using KvoCommon::CELLV;
using KvoCommon::KVRectT;
using KvoCommon::KVValue;
using vexumtest::WriterTest;

namespace {

// The rectangle the chart converter passes.
const KVRectT<float> kChartRect{0, 0, 1000, 1000};

// toUTF8String() appends to the string it is given, so it starts from an empty one.
std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// A workbook model filled by hand, recording what the adjustNum hook is given.
class CellReader : public BiffRecord {
public:
    using BiffRecord::globals_;

    // The hook gets references and a pointer, so what it saw is copied here as plain values that
    // can be checked after the call.
    struct Adjusted {
        unsigned short xf = 0;
        double number = 0;
        int scale = 0;
        std::string text, format;
        float width = 0, fontHeight = 0;
    };
    std::vector<Adjusted> adjusted;

    // The values are positions in xfRecords and must follow the order of the pairs in the
    // constructor. A new one has to be added in both places, and the tests that use XF 6 as the
    // first free position would have to move.
    enum Xf : unsigned short { kGeneral, kTwoDecimals, kText, kDate, kRed, kTinyFont };

    CellReader() {
        XlsFont font;
        font.height = 200;
        globals_.fonts = {font, XlsFont{}};  // font 1 has no height
        globals_.numberFormats = {{0, u"General"}, {14, u"yyyy/m/d"}, {49, u"@"}, {164, u"0.00"}, {165, u"[Red]0"}};
        // Each pair is a font index and a format index. kRed, for example, is position 4 and so
        // gets {0, 165}, while kTinyFont is the one that uses font 1.
        for (auto [fontIndex, formatIndex] : {std::pair{0, 0}, {0, 164}, {0, 49}, {0, 14}, {0, 165}, {1, 0}}) {
            XlsXF xf;
            xf.fontIndex = uint16_t(fontIndex);
            xf.formatIndex = uint16_t(formatIndex);
            globals_.xfRecords.push_back(xf);
        }
    }

protected:
    // Nothing is changed here, so the text returned by getCellString() is the one the hook was
    // given.
    void adjustNum(unsigned short xf, CELLV* value, unsigned char*, int scale, icu::UnicodeString& text,
                   icu::UnicodeString& format, KVValue& width, KVValue& fontHeight) override {
        adjusted.push_back({xf, value->number, scale, utf8(text), utf8(format), width.getRealValue(),
                            fontHeight.getRealValue()});
    }
};

// A stored cell of a type: numbers go to the integer or the number field, texts to the text.
XlsCell storedCell(int32_t type, uint16_t xf, double number, const char16_t* text = u"") {
    // Only the field that belongs to the type is filled and the other number stays 0, so reading
    // the wrong field would show a zero.
    XlsCell cell;
    cell.type = type;
    cell.xfIndex = xf;
    cell.numValue = type == XlsCell::kNumber ? number : 0.0;
    cell.intValue = type == XlsCell::kInteger ? uint32_t(number) : 0;
    cell.text = text;
    return cell;
}

XlsCell numberCell(double number, uint16_t xf, uint16_t column = 0) {
    XlsCell cell = storedCell(XlsCell::kNumber, xf, number);
    cell.column = column;
    return cell;
}
XlsCell integerCell(uint32_t number, uint16_t xf) { return storedCell(XlsCell::kInteger, xf, number); }
XlsCell textCell(const char16_t* text, uint16_t xf) { return storedCell(XlsCell::kText, xf, 0, text); }

}  // namespace

// The flag starts at 7 to prove that it is set back to 0 even when a zero is hidden and no text is
// made.
TEST(BiffRecordCellString, ZerosAreHiddenOnlyWhenAsked) {
    CellReader reader;
    unsigned char flag = 7;
    for (const XlsCell& zero : {numberCell(0.0, CellReader::kTwoDecimals), integerCell(0, CellReader::kTwoDecimals)}) {
        // The final false hides zeros. The same cell passed by reference without that argument
        // shows as "0.00".
        EXPECT_EQ(utf8(reader.getCellString(&zero, kChartRect, flag, 0, false)), "");
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(utf8(reader.getCellString(zero, kChartRect, flag, 0)), "0.00");
    }
    // A default cell and a null pointer both give an empty text, the latter even with zeros
    // switched on.
    XlsCell blank;
    EXPECT_EQ(utf8(reader.getCellString(blank, kChartRect, flag, 0)), "");
    EXPECT_EQ(utf8(reader.getCellString(nullptr, kChartRect, flag, 0, true)), "");
    EXPECT_EQ(reader.adjusted.size(), 2u);  // only the two formatted zeros
}

TEST(BiffRecordCellString, NumbersGoThroughTheEngineAndTheHook) {
    CellReader reader;
    unsigned char flag = 0;
    // The integer 7 must reach the hook as the double 7.0, and the scale 55 must arrive unchanged.
    EXPECT_EQ(utf8(reader.getCellString(integerCell(7, CellReader::kTwoDecimals), kChartRect, flag, 55)), "7.00");
    ASSERT_EQ(reader.adjusted.size(), 1u);
    // This refers to an element of a vector that grows with the next number shown, so it must not
    // be used after the getCellString() call further down.
    const auto& call = reader.adjusted[0];
    EXPECT_EQ(call.xf, CellReader::kTwoDecimals);
    EXPECT_EQ(call.number, 7.0);
    EXPECT_EQ(call.scale, 55);
    EXPECT_EQ(call.text, "7.00");
    EXPECT_EQ(call.format, "0.00");
    EXPECT_EQ(call.width, 1000.0f);
    EXPECT_EQ(call.fontHeight, 200.0f);

    EXPECT_EQ(utf8(reader.getCellString(numberCell(-5, CellReader::kRed), kChartRect, flag, 0)), "-5");
    EXPECT_EQ(flag, 10);  // the palette index of [Red]
}

TEST(BiffRecordCellString, TheWidthInCharactersComesFromTheRectangleAndFont) {
    CellReader reader;
    unsigned char flag = 0;
    // 1000 x 40 / 200 = 200 characters: General has its full 11.
    EXPECT_EQ(utf8(reader.getCellString(numberCell(1.0 / 3, CellReader::kGeneral), kChartRect, flag, 0)),
              "0.333333333");
    // 40 x 40 / 200 = 8 characters.
    const KVRectT<float> narrow{10, 0, 50, 20};
    // The rectangle holds edges, not sizes, so its width is 50 - 10 = 40. General then rounds
    // 1234.56789 to "1234.568", which fills the 8 characters with the decimal point counted.
    EXPECT_EQ(utf8(reader.getCellString(numberCell(1234.56789, CellReader::kGeneral), narrow, flag, 0)), "1234.568");
    // A font without a height counts as 200 twips instead of dividing by zero.
    EXPECT_EQ(utf8(reader.getCellString(numberCell(1234.56789, CellReader::kTinyFont), narrow, flag, 0)), "1234.568");
    // The hook is given the replacement height too, not the 0 stored in the font.
    EXPECT_EQ(reader.adjusted.back().fontHeight, 200.0f);
    // So does a workbook without XF records, whose cells show General.
    reader.globals_.xfRecords.clear();
    // With the records gone, the XF index points at nothing. The cell falls back to General
    // instead of the two decimals it had.
    EXPECT_EQ(utf8(reader.getCellString(numberCell(1234.56789, CellReader::kTwoDecimals), narrow, flag, 0)),
              "1234.568");
    EXPECT_EQ(reader.adjusted.back().fontHeight, 200.0f);
    // The fallback is not passed on as a format code: the hook sees an empty format although the
    // text was made as General.
    EXPECT_EQ(reader.adjusted.back().format, "");
}

TEST(BiffRecordCellString, TextCellsGoToTheTextSection) {
    CellReader reader;
    unsigned char flag = 0;
    EXPECT_EQ(utf8(reader.getCellString(textCell(u"abc", CellReader::kText), kChartRect, flag, 0)), "abc");
    // The fourth section of a format code applies to texts, with @ standing for the text itself,
    // so "abc" becomes "<abc>".
    reader.globals_.numberFormats[49] = u"0;0;0;\"<\"@\">\"";
    CELLV value;
    value.kind = CELLV::TEXT;
    value.text = u"abc";
    // A result of 1 means the format was applied and value.text was rewritten in place. Under
    // General the result is 0.
    EXPECT_EQ(reader.yestrformat(CellReader::kText, &value, &flag, kChartRect, 0), 1);
    EXPECT_EQ(utf8(value.text), "<abc>");
    EXPECT_EQ(reader.yestrformat(CellReader::kGeneral, &value, &flag, kChartRect, 0), 0);
    EXPECT_TRUE(reader.adjusted.empty());  // the hook sees numbers only
}

TEST(BiffRecordCellString, GeneralShowsTextsAsTheyStandAndNumbersOnceTheyCome) {
    CellReader reader;
    unsigned char flag = 7;
    const XlsCell text = textCell(u"abc", CellReader::kGeneral);
    const XlsCell third = numberCell(1.0 / 3, CellReader::kGeneral);
    // The flag was 7 and must come back as 0, as it does for numbers, although General does
    // nothing to the text.
    EXPECT_EQ(utf8(reader.getCellString(text, kChartRect, flag, 0)), "abc");
    EXPECT_EQ(flag, 0);
    CELLV value;
    value.kind = CELLV::TEXT;
    value.text = u"abc";
    // The result 0 goes with an untouched value.text, so a caller can tell that the text is to be
    // shown as it stands.
    EXPECT_EQ(reader.yestrformat(CellReader::kGeneral, &value, &flag, kChartRect, 0), 0);
    EXPECT_EQ(utf8(value.text), "abc");
    // A number after texts under the same XF, and texts after it.
    EXPECT_EQ(utf8(reader.getCellString(third, kChartRect, flag, 0)), "0.333333333");
    // The number is shown twice and then a text follows under the same XF, so that whatever is
    // kept after the first number serves both kinds of cell.
    EXPECT_EQ(utf8(reader.getCellString(third, kChartRect, flag, 0)), "0.333333333");
    EXPECT_EQ(utf8(reader.getCellString(text, kChartRect, flag, 0)), "abc");
    // Two numbers and several texts were shown, and only the numbers reached the hook.
    EXPECT_EQ(reader.adjusted.size(), 2u);
    // A format of index 0 that is not "General" is read whole, for texts as for numbers.
    reader.globals_.numberFormats[0] = u"0.0;0.0;0.0;\"<\"@\">\"";
    // Index 0 does not make a format General; its code does. The text takes the fourth section and
    // the number takes the first, where a third rounds to "0.3".
    EXPECT_EQ(utf8(reader.getCellString(text, kChartRect, flag, 0)), "<abc>");
    EXPECT_EQ(utf8(reader.getCellString(third, kChartRect, flag, 0)), "0.3");
    reader.globals_.numberFormats[0] = u"General";
    // Putting the code "General" back must undo the change for texts and numbers alike.
    EXPECT_EQ(utf8(reader.getCellString(text, kChartRect, flag, 0)), "abc");
    EXPECT_EQ(utf8(reader.getCellString(third, kChartRect, flag, 0)), "0.333333333");
}

TEST(BiffRecordCellString, TheWorkbookDateSystemReachesTheEngine) {
    CellReader reader;
    unsigned char flag = 0;
    const XlsCell day = numberCell(45000, CellReader::kDate);
    // Serial 45000 falls on 15 March 2023 when days are counted from 1900. The 1904 system starts
    // 1462 days later, so the same serial shows a date four years and one day on.
    EXPECT_EQ(utf8(reader.getCellString(day, kChartRect, flag, 0)), "2023/3/15");
    reader.globals_.date1904 = 1;
    EXPECT_EQ(utf8(reader.getCellString(day, kChartRect, flag, 0)), "2027/3/16");
}

// This overload takes a page, a row and a column. Scale and zero display come from the page's
// sheet and not from arguments.
TEST(BiffRecordCellString, PageFormUsesTheSheetsScaleAndZeroFlag) {
    CellReader reader;
    BiffSheetRecord sheet;
    sheet.scale = 55;
    sheet.displayZeros = false;
    sheet.rows[2].cells.insert(numberCell(1.5, CellReader::kTwoDecimals, 3));
    sheet.rows[2].cells.insert(numberCell(0.0, CellReader::kTwoDecimals, 4));
    XlsPage page;
    page.sheet = &sheet;
    unsigned char flag = 0;
    EXPECT_EQ(utf8(reader.getCellString(&page, 2, 3, kChartRect, flag)), "1.50");
    EXPECT_EQ(reader.adjusted.back().scale, 55);
    EXPECT_EQ(utf8(reader.getCellString(&page, 2, 4, kChartRect, flag)), "");  // a zero, not shown
    EXPECT_EQ(utf8(reader.getCellString(&page, 2, 5, kChartRect, flag)), "");  // no cell
    EXPECT_EQ(utf8(reader.getCellString(&page, 9, 3, kChartRect, flag)), "");  // no row
    // A negative row and a page without a sheet must both end in an empty text, like a missing row
    // or cell.
    EXPECT_EQ(utf8(reader.getCellString(&page, -1, 3, kChartRect, flag)), "");
    XlsPage empty;
    EXPECT_EQ(utf8(reader.getCellString(&empty, 2, 3, kChartRect, flag)), "");
}

TEST(BiffRecordCellString, ChangesOfTheGlobalsShowInTheNextCall) {
    CellReader reader;
    unsigned char flag = 0;
    const KVRectT<float> narrow{10, 0, 50, 20};
    auto& globals = reader.globals_;
    // The early steps erase only entry 164, so entry 165 is still there when the reference is
    // written through. Once a later step replaces all formats the reference must not be used
    // again.
    icu::UnicodeString& kept = globals.numberFormats[165];  // a reference a host keeps from before
    // The steps share one reader and build on each other, so their order matters: the XF moved to
    // format 165, for instance, is the state the following steps start from. Each step applies its
    // change, then shows the cell.
    const struct {
        const char* change;
        std::function<void()> apply;
        XlsCell cell;
        KVRectT<float> rect;
        const char* shown;
    } steps[] = {
        {"as read", [] {}, numberCell(1.5, CellReader::kTwoDecimals), kChartRect, "1.50"},
        {"format text replaced", [&] { globals.numberFormats[164] = u"0.0"; },
         numberCell(1.5, CellReader::kTwoDecimals), kChartRect, "1.5"},
        {"format erased and made again", [&] {
             // Erasing and inserting under the same index must not bring back the old code: 1.5
             // now shows as "2" under "0".
             globals.numberFormats.erase(164);
             globals.numberFormats[164] = u"0";
         },
         numberCell(1.5, CellReader::kTwoDecimals), kChartRect, "2"},
        {"format erased", [&] { globals.numberFormats.erase(164); }, numberCell(1.5, CellReader::kTwoDecimals),
         kChartRect, "1.5"},
        {"XF given another format", [&] { globals.xfRecords[CellReader::kTwoDecimals].formatIndex = 165; },
         numberCell(1.5, CellReader::kTwoDecimals), kChartRect, "2"},
        {"as read, narrow", [] {}, numberCell(1234.56789, CellReader::kGeneral), narrow, "1234.568"},
        {"font made smaller", [&] { globals.fonts[0].height = 100; }, numberCell(1234.56789, CellReader::kGeneral),
         narrow, "1234.56789"},
        {"XF past the records", [] {}, numberCell(1.5, 6), kChartRect, "1.5"},
        {"XF record added", [&] { globals.xfRecords.push_back(globals.xfRecords[CellReader::kRed]); },
         numberCell(1.5, 6), kChartRect, "2"},
        {"format changed through a kept reference, same length", [&] { kept = u"0.000%"; }, numberCell(1.5, 6),
         kChartRect, "150.000%"},
        {"formats replaced whole", [&] { globals.numberFormats = {{0, u"General"}, {165, u"0.0"}}; },
         numberCell(1.5, 6), kChartRect, "1.5"},
        {"formats cleared", [&] { globals.numberFormats.clear(); }, numberCell(1.5, 6), kChartRect, "1.5"},
        {"format added again", [&] { globals.insertFormat(165, u"0.00"); }, numberCell(1.5, 6), kChartRect, "1.50"},
    };
    // Halving the font height to 100 makes room for 40 x 40 / 100 = 16 characters, so General
    // shows 1234.56789 in full. The replacement "0.000%" has the six characters of "[Red]0", so a
    // comparison of lengths could not notice it.
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(utf8(reader.getCellString(step.cell, step.rect, flag, 0)), step.shown) << step.change;
    }
}

// A hook that changes everything it is given, and shows a cell itself while it runs.
class ChangingHookReader : public CellReader {
public:
    // Format codes in the order the hook was entered, taken before the hook alters anything. An
    // outer call therefore stands before the one nested in it.
    std::vector<std::string> formatsSeen;
    // What each call was given besides: the value's kind, number and text, the width and font
    // height with their kinds, and whether they came without named items.
    std::vector<std::string> argumentsSeen;
    // The text the nested cell got, and the outer call's format argument read again after the
    // nested call returned.
    std::string nestedShown, formatAfterNested;
    bool nest = false;

protected:
    void adjustNum(unsigned short, CELLV* value, unsigned char* flag, int, icu::UnicodeString& text,
                   icu::UnicodeString& format, KVValue& width, KVValue& fontHeight) override {
        // Both records are made before any change below, otherwise they would show the hook's own
        // edits and not what it was given.
        formatsSeen.push_back(utf8(format));
        const KvoCommon::KVName item(KvoCommon::KV_NAME_WIDTH);
        // For a plain 7 the line reads "1 7.000000 '' 2:1000.000000 1:200". " with items" is added
        // if the width or the font height already carries a named item, which would be a leftover
        // of an earlier call.
        argumentsSeen.push_back(std::to_string(value->kind) + " " + std::to_string(value->number) + " '" +
                                utf8(value->text) + "' " + std::to_string(width.getKind()) + ":" +
                                std::to_string(width.getRealValue()) + " " + std::to_string(fontHeight.getKind()) +
                                ":" + std::to_string(fontHeight.getIntegerValue()) +
                                (width.getNamedItem(item).isEmpty() && fontHeight.getNamedItem(item).isEmpty()
                                     ? ""
                                     : " with items"));
        if (nest) {
            // The switch is cleared before the nested call. That call enters this same hook and
            // would otherwise nest without end.
            nest = false;
            globals_.numberFormats[164] = u"0.000";
            nestedShown = utf8(getCellString(numberCell(2, kTwoDecimals), kChartRect, *flag, 0));
            formatAfterNested = utf8(format);
        }
        // Of all these changes only the one to the text may show outside. The others are there to
        // spoil arguments that a later call might wrongly share.
        format.append(u"?");
        text.append(u"!");
        value->kind = CELLV::TEXT;
        value->number = -1;
        value->text = u"changed";
        width = KVValue(icu::UnicodeString(u"wide"));
        fontHeight.setNamedItem(item, KVValue(int32_t(1)));
    }
};

TEST(BiffRecordCellString, TheHookChangesTheTextButOnlyItsOwnArguments) {
    ChangingHookReader reader;
    unsigned char flag = 0;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(utf8(reader.getCellString(numberCell(7, CellReader::kTwoDecimals), kChartRect, flag, 0)), "7.00!");
    // The hook appended "?" to its format argument twice, and the workbook's own code must not
    // have picked that up.
    EXPECT_EQ(utf8(reader.getFormatRecord(164)), "0.00");
    // A cell shown inside the hook, after the hook changed the workbook's format, uses that format,
    // while the format the running hook holds stays as it was given.
    reader.nest = true;
    // The outer text was formatted before the hook replaced the code, so it keeps two decimals.
    // The nested cell already uses "0.000" and gets its own "!" from the hook.
    EXPECT_EQ(utf8(reader.getCellString(numberCell(7, CellReader::kTwoDecimals), kChartRect, flag, 0)), "7.00!");
    EXPECT_EQ(reader.nestedShown, "2.000!");
    EXPECT_EQ(reader.formatAfterNested, "0.00");
    EXPECT_EQ(utf8(reader.getCellString(numberCell(7, CellReader::kTwoDecimals), kChartRect, flag, 0)), "7.000!");
    // Five calls in all: two from the loop, the outer one, the one nested in it, and the last.
    EXPECT_EQ(reader.formatsSeen, (std::vector<std::string>{"0.00", "0.00", "0.00", "0.000", "0.000"}));
    // Every call, the nested one (which comes fourth) included, is given fresh arguments.
    const std::string fresh = "1 7.000000 '' 2:1000.000000 1:200";
    EXPECT_EQ(reader.argumentsSeen,
              (std::vector<std::string>{fresh, fresh, fresh, "1 2.000000 '' 2:1000.000000 1:200", fresh}));
}

// A hook reached in other ways than the override of the reader's own class: each marks the text.
class MarkingReader : public BiffRecord {
protected:
    // Calling the base hook first shows that it leaves the text alone: 1.5 ends as "1.5!" with
    // only the mark added.
    void adjustNum(unsigned short xf, CELLV* value, unsigned char* flag, int scale, icu::UnicodeString& text,
                   icu::UnicodeString& format, KVValue& width, KVValue& fontHeight) override {
        BiffRecord::adjustNum(xf, value, flag, scale, text, format, width, fontHeight);
        text.append(u"!");
    }
};
class InheritedHookReader : public MarkingReader {};
// A first base with a virtual function and a field of its own normally puts the BiffRecord part at
// an offset inside the object, so the hook has to be reached through an adjusted pointer.
struct SomethingFirst {
    virtual ~SomethingFirst() = default;
    int field = 0;
};
class ReaderAsSecondBase : public SomethingFirst, public MarkingReader {};
class PlainReader : public BiffRecord {};

TEST(BiffRecordCellString, EveryOverriddenHookRunsForEveryNumber) {
    // The readers are used through a BiffRecord pointer, so the hook has to be found from the
    // object's real type. The first two cases have no override and must show the number unmarked.
    const struct {
        const char* reader;
        std::function<std::unique_ptr<BiffRecord>()> make;
        const char* shown;
    } readers[] = {
        {"the base", [] { return std::make_unique<BiffRecord>(); }, "1.5"},
        {"a subclass without a hook", [] { return std::make_unique<PlainReader>(); }, "1.5"},
        {"a hook that calls the base's", [] { return std::make_unique<MarkingReader>(); }, "1.5!"},
        {"a hook of a base class", [] { return std::make_unique<InheritedHookReader>(); }, "1.5!"},
        {"the reader as a second base", [] { return std::make_unique<ReaderAsSecondBase>(); }, "1.5!"},
    };
    for (const auto& each : readers) {
        // A new reader for each case means its first call cannot profit from what an earlier case
        // left behind.
        const std::unique_ptr<BiffRecord> reader = each.make();
        unsigned char flag = 0;
        // The first call finds the format in the globals, the later ones in the caches.
        for (int call = 0; call < 3; ++call)
            EXPECT_EQ(utf8(reader->getCellString(numberCell(1.5, 0), kChartRect, flag, 0)), each.shown)
                << each.reader << ", call " << call;
    }
}

// The workbooks of the number-format fixture as each writer saved them, read by the reader: every
// cell of column A shows what LibreOffice or Gnumeric shows (listed differences apart).
class BiffRecordCellStringWorkbook : public WriterTest {};
// The tests run once for each writer, and GetParam().suffix selects the file that writer saved.
KVO_ON_BOTH_WRITERS(BiffRecordCellStringWorkbook);

TEST_P(BiffRecordCellStringWorkbook, FixtureWorkbooksShowWhatLibreOfficeOrGnumericShows) {
    for (const std::string name : {"formats", "formats1904", "grid"}) {
        BiffRecord reader;
        // Init() names the file and GetWorkbook() follows before cells are asked for; the check on
        // A1 stops the test early if nothing was read.
        reader.Init(kvotest::dataPath("numfmt/" + name + GetParam().suffix + ".xls"), 0, -1, false);
        reader.GetWorkbook(false);
        const XlsCell* cell = nullptr;
        reader.getCellData(0, 0, 0, &cell);
        ASSERT_NE(cell, nullptr) << name << ": no cell A1";
        // The sheet count is one past the last sheet index, and 65535 is the last row an .xls
        // sheet can have. Neither has cells here, so both lookups must give null.
        EXPECT_EQ(reader.getRowCells(reader.getSheetCount(), 0), nullptr);
        EXPECT_EQ(reader.getRowCells(0, 65535), nullptr);
        const auto rows = kvotest::numberFormatRows(name);
        for (unsigned r = 0; r < rows.size(); ++r) {
            reader.getCellData(0, r, 0, &cell);
            ASSERT_NE(cell, nullptr) << name << " row " << r;
            unsigned char flag = 0;
            const std::string shown = utf8(reader.getCellString(*cell, kChartRect, flag, 0));
            // judge() returns an empty string when it accepts the text, so a failure prints its
            // explanation together with the format code and value of the row.
            EXPECT_EQ(rows[r].judge(shown), "") << name << " row " << r << ": " << rows[r].code << " " << rows[r].value;
            // Read where its row keeps it, the cell is the same cell and shows the same text.
            const KvoGraphicVexum::XlsCellStore* cells = reader.getRowCells(0, r);
            ASSERT_NE(cells, nullptr) << name << " row " << r;
            // Entries are looked up by column, and 0 is column A, where the fixtures keep the
            // formatted values.
            const KvoGraphicVexum::XlsCellStore::Entry* entry = cells->find(0);
            ASSERT_NE(entry, nullptr) << name << " row " << r;
            EXPECT_EQ(utf8(reader.getCellString(*cells, *entry, kChartRect, flag, 0, true)), shown) << name << " row " << r;
            // A cell rebuilt from its store entry must agree with the one from getCellData() in
            // position, XF, type, both number fields and text, so either way of reading can stand
            // in for the other.
            const XlsCell made = cells->makeCell(*entry);
            EXPECT_EQ(std::tie(made.row, made.column, made.xfIndex, made.type, made.intValue, made.numValue),
                      std::tie(cell->row, cell->column, cell->xfIndex, cell->type, cell->intValue, cell->numValue))
                << name << " row " << r;
            EXPECT_EQ(made.text, cell->text) << name << " row " << r;
        }
    }
}
