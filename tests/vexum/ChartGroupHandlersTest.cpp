/*
 * Builds small chart record trees in memory, converts them and looks for the expected XML
 * fragments of chart groups and their children. The helpers nest: groupWith puts records into a
 * chart group, convert puts that into a chart and runs the resolvers, and bytesOf turns the tree
 * into the string that the conversion reads. Most cases check one record's payload on its own; the
 * later tests check decisions that depend on other records of the chart, which the resolvers share
 * through the conversion context.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

using namespace Vexum;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using testing::HasSubstr;
using testing::Not;
using vexumtest::rec;

namespace {


// A root node for the converted tree; the handlers are registered in its constructor, so it can
// take child records as soon as it exists.
class Root : public CVexumBase {
public:
    Root(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
        : CVexumBase(&record, workbook, context, "chart") {
        initHandler();
    }
};
using Conversion = vexumtest::Conversion<Root>;
using namespace Vexum::ChartRecord;

std::string bytesOf(const std::vector<BiffBuilder>& children) { return kvotest::toString(rec(0x1002, children).data()); }

// The document of a chart with these records, after the resolvers ran.
std::string convert(const std::vector<BiffBuilder>& children) {
    // The resolvers must run between reading the records and taking the XML, since they can still
    // change what is written, for instance by suppressing a node.
    Conversion conversion(bytesOf(children), vexumtest::emptyWorkbook());
    conversion.context.resolveAll();
    return conversion.xml();
}

// The document of a chart with one chart group holding these records.
std::string groupWith(const std::vector<BiffBuilder>& records) {
    // Twenty bytes is the full payload of a chart group; with 19 it would lose its attributes.
    return convert({rec(kAxisParent, {rec(kChartFormat, ByteBuilder().zeros(20).data(), records)})});
}

// The 22 bytes of a full record, with a different value in nearly each field so that swapped
// fields show up in the XML. The second byte, 5, still reads as true for fautosplit, while the
// shadow field counts as true for 1 but not for 3.
std::vector<uint8_t> boppop(uint16_t shadow) {
    return ByteBuilder().u8(2).u8(5).le16(3).le16(4).le16(5).le16(75).le16(100).leF64(2.5).le16(shadow).data();
}

}  // namespace

// Flags are read bit by bit: 0x0005 in a bar record sets bit 0 (horizontal) and bit 2
// (100%stacked), and 0x000A sets bit 1 (stacked) and bit 3 (shadow). Signedness differs by field:
// bytes 9C FF give an overlap of -100 and 0xFFFF a 3-D gap of -1, but the same 0xFFFF gives a drop
// bar gap of 65535. A payload one byte too short keeps the element and drops its attributes, as
// with 5 bytes for a bar that needs 6.
TEST(ChartGroupHandlers, PayloadsGiveTheirAttributes) {
    struct Case {
        uint16_t id;
        std::vector<uint8_t> payload;
        // Matched as a substring of the whole document, so a case may give just one attribute.
        const char* element;
    } cases[] = {
        {kArea, ByteBuilder().le16(3).data(), "<area fhasshadow=\"false\" style=\"100%stacked\"/>"},
        {kArea, ByteBuilder().le16(1).data(), "<area fhasshadow=\"false\" style=\"stacked\"/>"},
        {kArea, ByteBuilder().le16(0).data(), "<area fhasshadow=\"false\" style=\"normal\"/>"},
        {kArea, ByteBuilder().le16(4).data(), "<area fhasshadow=\"true\" style=\"normal\"/>"},
        {kArea, ByteBuilder().u8(3).data(), "<area/>"},
        {kBar, ByteBuilder().bytes({0x9C, 0xFF}).le16(150).le16(0x0005).data(),
         "<bar pcoverlap=\"-100\" pcgap=\"150\" fhasshadow=\"false\" ftranspose=\"horizontal\" style=\"100%stacked\"/>"},
        {kBar, ByteBuilder().le16(0).le16(0).le16(0x000A).data(),
         "<bar pcoverlap=\"0\" pcgap=\"0\" fhasshadow=\"true\" ftranspose=\"vertical\" style=\"stacked\"/>"},
        {kBar, ByteBuilder().zeros(5).data(), "<bar/>"},
        {kLine, ByteBuilder().le16(0x0007).data(), "<line fhasshadow=\"true\" style=\"100%stacked\"/>"},
        {kLine, ByteBuilder().le16(0x0002).data(), "<line fhasshadow=\"false\" style=\"100%stacked\"/>"},
        {kPie, ByteBuilder().le16(90).le16(50).le16(0x0003).data(),
         "<pie anstart=\"90\" fhasshadow=\"true\" fshowldrlines=\"true\" pcdonut=\"50%\"/>"},
        {kPie, ByteBuilder().zeros(5).data(), "<pie/>"},
        {kRadar, ByteBuilder().le16(0x0003).data(), "<radar fhasshadow=\"true\" frdraxlab=\"true\"/>"},
        {kRadarArea, ByteBuilder().u8(0xFE).u8(0x01).data(), "<radararea frdraxlab=\"false\"/>"},
        {kRadarArea, ByteBuilder().u8(0x01).u8(0x00).data(), "<radararea frdraxlab=\"true\"/>"},
        {kScatter, ByteBuilder().le16(100).le16(2).le16(0x0005).data(),
         "<scatter pcbubblesizeratio=\"100\" fbubbles=\"true\" fhasshadow=\"true\" fshownegbubbles=\"false\" "
         "wbubblesize=\"width\"/>"},
        {kSurface, ByteBuilder().le16(0x0002).data(), "<surface f3dphongshade=\"true\" ffillsurface=\"false\"/>"},
        {kBopPop, boppop(1),
         "<boppop isplitpos=\"4\" pcgap=\"100\" pcpie2size=\"75\" pcsplitpercent=\"5\" numsplitvalue=\"2.5\" "
         "fautosplit=\"true\" fhasshadow=\"true\" pst=\"bar\" spit=\"custom\"/>"},
        {kBopPop, boppop(3), "fhasshadow=\"false\""},
        {kBopPop, ByteBuilder().zeros(21).data(), "<boppop/>"},
        {kBopPopCustom, ByteBuilder().le16(3).bytes({0x0A, 0xFF, 0x01}).data(),
         "<boppopcustom cxi=\"3\" rggrbit=\"0AFF01\"/>"},
        {kBopPopCustom, ByteBuilder().le16(3).data(), "<boppopcustom cxi=\"3\" rggrbit=\"\"/>"},
        {kBopPopCustom, ByteBuilder().u8(3).data(), "<boppopcustom/>"},
        {kChartLine, ByteBuilder().le16(1).data(), "<chartline id=\"hi-lo\"/>"},
        {kDropBar, ByteBuilder().le16(0xFFFF).data(), "<dropbar pcgap=\"65535\"/>"},
        {k3D, ByteBuilder().le16(20).bytes({0xF1, 0xFF}).le16(30).le16(100).le16(150).le16(0xFFFF).le16(0x0027).data(),
         "<effect3d anelev=\"-15\" anrot=\"20\" pcdepth=\"150\" pcdist=\"30\" pcgap=\"-1\" pcheight=\"100\" "
         "f2dwalls=\"true\" f3dscaling=\"true\" fcluster=\"true\" fperspective=\"true\"/>"},
        {k3D, ByteBuilder().zeros(13).data(), "<effect3d/>"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(groupWith({rec(c.id, c.payload)}), HasSubstr(c.element)) << c.id << " " << c.element;
}

TEST(ChartGroupHandlers, ChartGroupAttributesAndChildren) {
    const auto group = [](const std::vector<uint8_t>& payload) {
        return convert({rec(kAxisParent, {rec(kChartFormat, payload, {rec(kBar)})})});
    };
    // The first 16 bytes are filled with 0xFF to show that they don't reach the XML; the flags
    // follow at offset 16 and icrt at offset 18.
    EXPECT_THAT(group(ByteBuilder().fill(0xFF, 16).le16(0x0001).le16(3).data()),
                HasSubstr("<chartformat icrt=\"3\" fvaried=\"true\"><bar/></chartformat>"));
    // One byte short of 20: the attributes go, but the child bar is still written.
    EXPECT_THAT(group(ByteBuilder().zeros(19).data()), HasSubstr("<chartformat><bar/></chartformat>"));
}

// The 3-D view may stand before or after the shapes, in the same group or directly under the
// chart, so a shape can't be judged by the records read before it.
TEST(ChartGroupHandlers, BarShapesAreWrittenOnlyInChartsWithA3DView) {
    const BiffBuilder shapes = rec(kDataFormat, {rec(k3DBarShape, ByteBuilder().le16(0x0101).data())});
    const std::vector<uint8_t> view = ByteBuilder().zeros(14).data();
    const char* shape = "<dataformat><shape3dbar shape=\"cone\"/></dataformat>";
    EXPECT_THAT(groupWith({shapes}), Not(HasSubstr("shape3dbar")));
    // Only the shape is left out; the data format around it stays as an empty element.
    EXPECT_THAT(groupWith({shapes}), HasSubstr("<dataformat/>"));
    EXPECT_THAT(groupWith({rec(k3D, view), shapes}), HasSubstr(shape));
    EXPECT_THAT(convert({rec(kAxisParent, {rec(kChartFormat, {shapes})}), rec(k3D, view)}), HasSubstr(shape))
        << "a 3-D view under the chart";
    // A shape value without a word is written as a text that names the value, and the conversion
    // goes on.
    EXPECT_THAT(groupWith({rec(kDataFormat, {rec(k3DBarShape, ByteBuilder().le16(0x0003).data())}), rec(k3D, view)}),
                HasSubstr("<shape3dbar shape=\"MapValue Unknown: shape3dbar shape =3\"/>"));
}

TEST(ChartGroupHandlers, PieAndBarOfPieGroupsKeepPieFormatsOfZeroPercent) {
    struct Case {
        const char* what;
        std::vector<BiffBuilder> records;
        bool kept;
    } cases[] = {
        {"no pie group", {rec(kBar)}, false},
        {"a pie group", {rec(kPie)}, true},
        {"a bar-of-pie group", {rec(kBopPop)}, true},
    };
    for (const Case& c : cases) {
        Conversion conversion(bytesOf({rec(kAxisParent, {rec(kChartFormat, c.records)})}), vexumtest::emptyWorkbook());
        // This node is built by hand outside the converted tree and handed to the resolver by
        // address, so it must stay alive until resolveAll has run.
        CVexumBase pieFormat("pieformat");
        pieFormat.getAttributes().set(static_cast<unsigned short>(0), "percent");
        conversion.context.addTarget(kPieFormatResolver, &pieFormat);
        conversion.context.resolveAll();
        // Zero percent alone gets the format suppressed; a pie or bar-of-pie group in the chart
        // prevents that.
        EXPECT_EQ(pieFormat.isSuppressed(), !c.kept) << c.what;
        // The group's presence is signalled by an entry under kPieGroupResolver, which is still
        // there after the resolvers have run.
        EXPECT_EQ(conversion.context.getResolvers().count(kPieGroupResolver), c.kept ? 1u : 0u) << c.what;
    }
}
