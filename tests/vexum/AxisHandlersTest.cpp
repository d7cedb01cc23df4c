/*
 * Chart records are built as byte trees, run through the real conversion, and judged by the XML
 * that comes out. convert() serialises a root record with the given children, builds a FormatRoot
 * over it with a small workbook model, runs the resolvers and returns the document. axisWith()
 * narrows that to one axis, so that most tests need only a record id, a payload and the expected
 * piece of XML. The last test works on the handler tree itself and does not run the resolvers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxis.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "WorkbookFixtures.h"

using namespace Vexum;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using testing::HasSubstr;
using testing::Not;
using vexumtest::rec;
using namespace Vexum::ChartRecord;

namespace {


// The chart root as far as number formats go: the target of the format resolver.
class FormatRoot : public CVexumBase {
public:
    // The root registers itself under kFormatResolver before initHandler() runs, so the context
    // already knows the target during that call.
    FormatRoot(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
        : CVexumBase(&record, workbook, context, "chart") {
        context->addTarget(kFormatResolver, this);
        initHandler();
    }
};

// A workbook model with two palette colours and three number formats.
struct Workbook : vexumtest::ProbeReader {
    // The second palette colour differs from black and from the 0xFFFFFF that tick() stores, so
    // "#12AB34" in the XML can only have come through palette index 1.
    Workbook() {
        globals_.palette = {KvoCommon::KVColor(0x000000u), KvoCommon::KVColor(0x12AB34u)};
        globals_.insertFormat(0, UNICODE_STRING_SIMPLE("General"));
        globals_.insertFormat(10, UNICODE_STRING_SIMPLE("0.00%"));
        globals_.insertFormat(164, UNICODE_STRING_SIMPLE("#,##0.0"));
    }
};

// The document of a chart with these records, after the resolvers ran.
std::string convert(const std::vector<BiffBuilder>& children) {
    // The conversion holds a pointer to the workbook, which is therefore declared first and
    // destroyed last.
    Workbook workbook;
    vexumtest::Conversion<FormatRoot> conversion(kvotest::toString(rec(0x1002, children).data()), &workbook);
    conversion.context.resolveAll();
    return conversion.xml();
}

// The document of a chart with one axis holding these records.
std::string axisWith(const std::vector<BiffBuilder>& records) {
    // The axis itself gets no payload here, so it has no wtype attribute and its children alone
    // decide what is seen.
    return convert({rec(kAxisParent, {rec(kAxis, records)})});
}

// The index is one little-endian word: 164 becomes the bytes A4 00.
std::vector<uint8_t> ifmt(uint16_t index) { return ByteBuilder().le16(index).data(); }

// The payload is 30 bytes: four single bytes, a 32-bit colour, 16 zero bytes, then the flags, the
// palette index 1 and the rotation as words.
std::vector<uint8_t> tick(uint16_t grbit, uint16_t rotation) {
    return ByteBuilder().u8(2).u8(1).u8(3).u8(1).le32(0xFFFFFF).zeros(16).le16(grbit).le16(1).le16(rotation).data();
}

}  // namespace

TEST(AxisHandlers, PayloadsGiveTheirAttributes) {
    // Five doubles and a flag word make 42 bytes, stored as minimum, maximum, major, minor and
    // crossing. 0x00A5 has bits 0, 2, 5 and 7 set, which gives the four attributes expected to be
    // true.
    const ByteBuilder valueRange = ByteBuilder().leF64(0).leF64(10).leF64(2).leF64(0.5).leF64(1.5).le16(0x00A5);
    // The eight words all differ, so two fields read in the wrong order would show. 0x0050 sets
    // bits 4 and 6, hence just fdateaxis and fautocross are true.
    const ByteBuilder axcExt = ByteBuilder().le16(1).le16(2).le16(3).le16(4).le16(5).le16(6).le16(7).le16(8).le16(0x0050);
    // Each short payload lacks one byte (41 of 42, 7 of 8, 29 of 30, 1 of 2) and must give the
    // element with no attributes instead of partly read ones.
    struct Case {
        const char* what;
        uint16_t id;
        std::vector<uint8_t> payload;
        const char* element;
    } cases[] = {
        {"value range", kValueRange, valueRange.data(),
         "<valuerange numcross=\"1.5\" nummajor=\"2\" nummax=\"10\" nummin=\"0\" numminor=\"0.5\" fautocross=\"false\" "
         "fautomajor=\"true\" fautomax=\"false\" fautomin=\"true\" fautominor=\"false\" flogscale=\"true\" "
         "fmaxcross=\"true\" freverse=\"false\"/>"},
        {"value range of 41 bytes", kValueRange, ByteBuilder().zeros(41).data(), "<valuerange/>"},
        {"category range", kCatSerRange, ByteBuilder().le16(1).le16(2).le16(3).le16(0x0005).data(),
         "<catserrange catcross=\"1\" catlabel=\"2\" catmark=\"3\" fbetween=\"true\" fmaxcross=\"false\" "
         "freverse=\"true\"/>"},
        {"category range of 7 bytes", kCatSerRange, ByteBuilder().zeros(7).data(), "<catserrange/>"},
        {"date axis extent", kAxcExt, axcExt.data(),
         "<axcext catcrossdate=\"8\" catmajor=\"3\" catmax=\"2\" catmin=\"1\" catminor=\"5\" dubase=\"7\" dumajor=\"4\" "
         "duminor=\"6\" fautobase=\"false\" fautocross=\"true\" fautodate=\"false\" fautomajor=\"false\" "
         "fautomax=\"false\" fautomin=\"false\" fautominor=\"false\" fdateaxis=\"true\"/>"},
        {"tick marks: colour from the palette, bits 0, 1 and 5, rotation 135", kTick, tick(0x0023, 135),
         "<tick rot2=\"-45\" fautoco=\"true\" fautomode=\"true\" fautorot=\"true\" rot=\"no-rotation\" "
         "tktmajor=\"outside\" tktminor=\"inside\" tlt=\"next\" wbkgmode=\"transparent\" rgb=\"#12AB34\"/>"},
        {"tick marks of 29 bytes", kTick, ByteBuilder().zeros(29).data(), "<tick/>"},
        {"axis line kind", kAxisLineFormat, ByteBuilder().le16(1).data(), "<axislineformat id=\"major-gridline\"/>"},
        {"axis line kind without a word", kAxisLineFormat, ByteBuilder().le16(9).data(),
         "<axislineformat id=\"MapValue Unknown: axislineformat id =9\"/>"},
        {"axis line kind of 1 byte", kAxisLineFormat, ByteBuilder().u8(1).data(), "<axislineformat/>"},
    };
    // The match is on a substring, but the expected text runs from "<" to "/>", so an additional
    // attribute on the element fails the case.
    for (const Case& c : cases)
        EXPECT_THAT(axisWith({rec(c.id, c.payload)}), HasSubstr(c.element)) << c.what;
}

// Rotations up to 90 stand as they are, 91 to 180 become 90 minus the value (135 gives -45), and
// larger ones give 0. The label rotation kind sits in bits 2 to 4 of the flags: 0x0008 gives 2,
// and 0x001C gives 7, which has no word.
TEST(AxisHandlers, TickRotationAndLabelRotationKind) {
    struct Case {
        uint16_t grbit;
        uint16_t rotation;
        const char* attributes;
    } cases[] = {
        {0x0000, 45, "rot2=\"45\""},
        {0x0000, 90, "rot2=\"90\""},
        {0x0000, 91, "rot2=\"-1\""},
        {0x0000, 180, "rot2=\"-90\""},
        {0x0000, 181, "rot2=\"0\""},
        {0x0000, 0xFFFF, "rot2=\"0\""},
        {0x0008, 0, "rot=\"90deg\""},
        {0x001C, 0, "rot=\"MapValue Unknown: tick rot =7\""},
    };
    for (const Case& c : cases)
        EXPECT_THAT(axisWith({rec(kTick, tick(c.grbit, c.rotation))}), HasSubstr(c.attributes))
            << c.grbit << " " << c.rotation;
}

// An axis payload is 18 bytes. With 17 the kind is left out, yet the child tick is still
// converted; a kind without a word keeps its number in the attribute.
TEST(AxisHandlers, AxisKindAndShortAxis) {
    const auto axis = [](const std::vector<uint8_t>& payload) {
        return convert({rec(kAxisParent, {rec(kAxis, payload, {rec(kTick)})})});
    };
    EXPECT_THAT(axis(ByteBuilder().le16(1).zeros(16).data()), HasSubstr("<axis wtype=\"value\"><tick/></axis>"));
    EXPECT_THAT(axis(ByteBuilder().le16(5).zeros(16).data()), HasSubstr("<axis wtype=\"MapValue Unknown: axis wtype =5\">"));
    EXPECT_THAT(axis(ByteBuilder().le16(1).zeros(15).data()), HasSubstr("<axis><tick/></axis>"));
}

TEST(AxisHandlers, NumberFormatsGoToTheRootOncePerIndex) {
    // Both axes name index 164, the first axis has a second IFMT with 10, and the text has its own
    // with 0.
    const std::string xml = convert({
        rec(kAxisParent, {rec(kAxis, {rec(kIfmt, ifmt(164)), rec(kTick), rec(kIfmt, ifmt(10))}),
                          rec(kAxis, {rec(kIfmt, ifmt(164))})}),
        rec(kText, {rec(kIfmt, ifmt(0))}),
    });
    // The whole document is compared, since order and absence matter: the root's format element
    // follows the text although the axes come earlier, index 10 appears nowhere, and index 0 stays
    // inside its text element.
    EXPECT_EQ(xml, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart xmlns=\"urn:kvographic:vexum\">") +
                       "<axisparent><axis ifmt=\"164\"><tick/></axis><axis ifmt=\"164\"/></axisparent>"
                       "<text><format index=\"0\" rgch=\"General\"/></text>"
                       "<format index=\"164\" rgch=\"#,##0.0\"/></chart>\n")
        << "the second IFMT of an axis keeps the first index; one format element per index";
}

TEST(AxisHandlers, ShortNumberFormatRecords) {
    // Under an axis the bytes that a short IFMT lacks read as zero; under a text it gives an empty
    // format element.
    EXPECT_THAT(axisWith({rec(kIfmt, ByteBuilder().u8(10).data())}),
                HasSubstr("<axis ifmt=\"10\"/></axisparent><format index=\"10\" rgch=\"0.00%\"/>"));
    // With no bytes at all the index reads as 0, which still finds "General" in the workbook.
    EXPECT_THAT(axisWith({rec(kIfmt)}), HasSubstr("<axis ifmt=\"0\"/></axisparent><format index=\"0\" rgch=\"General\"/>"));
    EXPECT_THAT(convert({rec(kText, {rec(kIfmt, ByteBuilder().u8(10).data())})}), HasSubstr("<text><format/></text>"));
}

TEST(AxisHandlers, TriggerWithoutNumberFormatIsNotFound) {
    // resolveAll() is left out, because this test calls trigger() on the axis directly.
    Workbook workbook;
    vexumtest::Conversion<FormatRoot> conversion(kvotest::toString(rec(0x1002, {rec(kAxisParent, {rec(kAxis)})}).data()),
                                                 &workbook);
    // The path goes from the root to the axis parent to the axis. A failed cast gives null, which
    // the next line stops on before it is used.
    auto* axis = dynamic_cast<CAxis*>(conversion.root->getChildren()[0]->getChildren()[0]);
    ASSERT_NE(axis, nullptr);
    try {
        axis->trigger();
        FAIL() << "nothing thrown";
    } catch (const CVexumConvertException& e) {
        EXPECT_EQ(e.getCode(), 2);
    }
    // The failed lookup must leave neither an ifmt attribute's format element nor an empty one in
    // the document.
    EXPECT_THAT(conversion.xml(), Not(HasSubstr("format")));
}
