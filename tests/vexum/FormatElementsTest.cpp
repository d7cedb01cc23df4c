/*
 * Makes elements from single format records under a named parent and compares their XML with
 * expected text. The tables go through the shared fixture, which builds the handlers, runs the
 * resolvers and only then writes, so a row shows an element as it stands after resolving. The last
 * two tests also fill a context by hand, because their outcome depends on the sources and targets
 * it holds when resolveAll runs.
 */
#include <gtest/gtest.h>

#include "ElementFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/PieGroupResolver.h"
#include "KvoGraphic/Vexum/chart/SecondaryAxisResolver.h"

using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using vexumtest::rec;
using namespace Vexum::ChartRecord;

namespace {


// The parent is part of the input: the registry looks the record up under that name, and the same
// record may make nothing under another one. The xml covers all that is written, so an extra
// sibling fails the row too.
struct Case {
    const char* what;
    const char* parent;
    BiffBuilder record;
    const char* xml;
};

void expectElements(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A new workbook for each row keeps whatever one conversion changes in the model away from
        // the next.
        vexumtest::PaletteWorkbook workbook;
        EXPECT_EQ(vexumtest::elementsXml(workbook, c.parent, {c.record}), c.xml) << c.what;
    }
}

}  // namespace

TEST(FormatElements, LineAreaAndMarkerFormats) {
    // The first row shows the colour index winning over the colour word: the word says FFFFFF,
    // index 8 gives #000008. Its flag word 5 sets bits 0 and 2, auto and tick. A line record needs
    // 12 bytes; with 11 the element stays bare instead of half filled. Marker colour words hold
    // the red byte first, so 0x00336699, stored as 99 66 33 00, becomes #996633, and 100 twips at
    // 20 to the point are 5pt.
    expectElements({
        {"line: palette colour 8, dash, hairline, auto and tick flags", "frame",
         rec(kLineFormat, ByteBuilder().le32(0xFFFFFF).le16(1).le16(0xFFFF).le16(0x0005).le16(8)),
         "<lineformat fauto=\"true\" fdrawtick=\"true\" lns=\"dash\" we=\"hairline\" rgb=\"#000008\"/>"},
        {"line: an unknown weight, system colour 65", "axis",
         rec(kLineFormat, ByteBuilder().le32(0).le16(0).le16(3).le16(0).le16(65)),
         "<lineformat fauto=\"false\" fdrawtick=\"false\" lns=\"solid\" we=\"MapValue Unknown: lineformat we =3\" "
         "rgb=\"#FFFFFF\"/>"},
        {"line: 11 bytes make no attributes", "dataformat", rec(kLineFormat, ByteBuilder().zeros(11)), "<lineformat/>"},
        {"area: palette colours 10 and 11, pattern 1, invert flag", "dropbar",
         rec(kAreaFormat, ByteBuilder().le32(0xFF).le32(0xFF00).le16(1).le16(0x0002).le16(10).le16(11)),
         "<areaformat fls=\"1\" fauto=\"false\" finvertneg=\"true\" rgbback=\"#00000B\" rgbfore=\"#00000A\"/>"},
        {"marker: colour words, diamond, no interior, border and fill from the palette, 100 twips", "dataformat",
         rec(kMarkerFormat,
             ByteBuilder().bytes({0xFF, 0, 0, 0}).le32(0x00336699).le16(2).le16(0x0011).le16(12).le16(13).le32(100)),
         "<markerformat fauto=\"true\" fnotshowbrd=\"false\" fnotshowint=\"true\" imk=\"diamond\" rgbback=\"#996633\" "
         "rgbfore=\"#FF0000\" rgbmkbdr=\"#00000C\" rgbmkfill=\"#00000D\" misize=\"5pt\"/>"},
        {"marker: 19 bytes make no attributes", "dataformat", rec(kMarkerFormat, ByteBuilder().zeros(19)),
         "<markerformat/>"},
    });
}

TEST(FormatElements, PieLabelAndSeriesFormats) {
    // Label flags are bits of one word: 0x0011 is bits 0 and 4, value and label; 0x0021 is bits 0
    // and 5, value and bubble sizes. A series format of 6 sets bits 1 and 2, one of 2 only bit 1,
    // which tells 3-D bubbles from the shadow. A data format short of its 8 bytes loses its
    // attributes but not its children, as these come from records of their own.
    expectElements({
        {"data format: point, series and order, with its format children", "seriesformat",
         rec(kDataFormat, ByteBuilder().le16(0xFFFF).le16(2).le16(1).le16(0x0102),
             {rec(kLineFormat), rec(kAttachedLabel, ByteBuilder().le16(0x0011)), rec(kSerFmt, ByteBuilder().le16(6))}),
         "<dataformat iss=\"1\" xi=\"65535\" yi=\"2\"><lineformat/><attachedlabel fshowbubblesizes=\"false\" "
         "fshowlabel=\"true\" fshowlabpct=\"false\" fshowpercent=\"false\" fshowvalue=\"true\" "
         "fsmoothedline=\"false\"/><serfmt f3dbubbles=\"true\" farshadow=\"true\" "
         "fsmoothedline=\"false\"/></dataformat>"},
        {"data format: 7 bytes make no attributes, the children stay", "chartformat",
         rec(kDataFormat, ByteBuilder().zeros(7), {rec(kAreaFormat)}), "<dataformat><areaformat/></dataformat>"},
        {"pie format of 25 percent", "dataformat", rec(kPieFormat, ByteBuilder().le16(25)),
         "<pieformat percent=\"25\"/>"},
        {"labels: value, bubble sizes", "dataformat", rec(kAttachedLabel, ByteBuilder().le16(0x0021)),
         "<attachedlabel fshowbubblesizes=\"true\" fshowlabel=\"false\" fshowlabpct=\"false\" "
         "fshowpercent=\"false\" fshowvalue=\"true\" fsmoothedline=\"false\"/>"},
        {"labels: percent, label and percent, smoothed line, label", "dataformat",
         rec(kAttachedLabel, ByteBuilder().le16(0x001E)),
         "<attachedlabel fshowbubblesizes=\"false\" fshowlabel=\"true\" fshowlabpct=\"true\" "
         "fshowpercent=\"true\" fshowvalue=\"false\" fsmoothedline=\"true\"/>"},
        {"series format: 3-D bubbles", "dataformat", rec(kSerFmt, ByteBuilder().le16(2)),
         "<serfmt f3dbubbles=\"true\" farshadow=\"false\" fsmoothedline=\"false\"/>"},
        {"a label record of one byte", "dataformat", rec(kAttachedLabel, ByteBuilder().u8(0xFF)), "<attachedlabel/>"},
    });
}

TEST(FormatElements, SeriesLinksErrorBarsAndTrendLines) {
    // Error bars take four single bytes, a double and a word, 14 bytes in all; a trend line takes
    // four single bytes and three doubles, 28 in all. The rows of 13 and 27 are one short.
    // Equation byte 2 still reads as true. A code without a name is written as text with its
    // number, not dropped.
    expectElements({
        {"error bars: y-plus, fixed value, caps, 0.5, 3 values", "seriesformat",
         rec(kSerAuxErrBar, ByteBuilder().u8(3).u8(2).u8(1).u8(0).leF64(0.5).le16(3)),
         "<serauxerrbar cnum=\"3\" numvalue=\"0.5\" fteetop=\"true\" ebsrc=\"fixed-value\" sertm=\"y-plus\"/>"},
        {"error bars: 13 bytes make no attributes", "seriesformat", rec(kSerAuxErrBar, ByteBuilder().zeros(13)),
         "<serauxerrbar/>"},
        {"error bars: unknown kinds", "seriesformat", rec(kSerAuxErrBar, ByteBuilder().u8(9).u8(0).zeros(12)),
         "<serauxerrbar cnum=\"0\" numvalue=\"0\" fteetop=\"false\" ebsrc=\"MapValue Unknown: serauxerrbar "
         "ebsrc =0\" sertm=\"MapValue Unknown: serauxerrbar sertm =9\"/>"},
        {"trend: moving average of 3, equation byte 2, forecasts", "seriesformat",
         rec(kSerAuxTrend, ByteBuilder().u8(4).u8(3).leF64(-1.25).u8(2).u8(0).leF64(2).leF64(0.1)),
         "<serauxtrend orduser=\"3\" numbackcast=\"0.1\" numforecast=\"2\" numintercept=\"-1.25\" "
         "fequation=\"true\" frsquared=\"false\" regt=\"moving-average\"/>"},
        {"trend: 27 bytes make no attributes", "seriesformat", rec(kSerAuxTrend, ByteBuilder().zeros(27)),
         "<serauxtrend/>"},
        {"parent series 4", "seriesformat", rec(kSerParent, ByteBuilder().le16(4)), "<serparent series=\"4\"/>"},
        {"chart group 1, also under the chart", "chart", rec(kSerToCrt, ByteBuilder().le16(1)),
         "<sertocrt chartgroup=\"1\"/>"},
        {"legend entry 2, deleted, with its text", "seriesformat",
         rec(kLegendXn, ByteBuilder().le16(2).le16(1), {rec(kText)}),
         "<legendxn iss=\"2\" fdeleted=\"true\" flabel=\"false\"><text/></legendxn>"},
        {"legend entry of 3 bytes", "seriesformat", rec(kLegendXn, ByteBuilder().le16(2).u8(3)), "<legendxn/>"},
    });
}

TEST(FormatElements, PieFormatsOfZeroPercentGoWithoutPieGroups) {
    const BiffBuilder zero = rec(kPieFormat, ByteBuilder().le16(0)), quarter = rec(kPieFormat, ByteBuilder().le16(25));
    vexumtest::PaletteWorkbook workbook;
    // The resolver drops the zeros, not their own handler: with no pie source in the context both
    // go and the 25 stays.
    EXPECT_EQ(vexumtest::elementsXml(workbook, "dataformat", {zero, quarter, zero}), "<pieformat percent=\"25\"/>");

    // A pie group (a source of the pie-format resolver) keeps them all.
    Vexum::RecordReader reader(kvotest::toString(rec(0x1002, {rec(kDataFormat, {zero})}).data()));
    const auto tree = vexumtest::chartTree(reader);
    Vexum::ConversionContext context;
    // Under the name seriesformat the registry accepts the data format. The handlers point into
    // the tree and register with the context, so both are declared before them.
    vexumtest::ParentElement root(*tree, &workbook, &context, "seriesformat");
    Vexum::CVexumBase pie("pie");
    // A source may come after the handlers but has to be there before resolveAll, which decides by
    // what the context then holds.
    context.addSource(Vexum::kPieFormatResolver, &pie);
    context.resolveAll();
    EXPECT_FALSE(root.getChildren()[0]->getChildren()[0]->isSuppressed());
}

TEST(FormatElements, SeriesCountForTheSecondaryAxisAndTakePieGroups) {
    // The two counts lie on either side of the limit: one series leaves the secondary axis
    // suppressed, two keep it.
    for (const int series : {1, 2}) {
        Vexum::ConversionContext context;
        Vexum::CVexumBase secondary("axisparent");
        secondary.getAttributes().set(std::string("secondary"), "iax");
        context.addTarget(Vexum::kSecondaryAxisResolver, &secondary);
        std::vector<std::unique_ptr<Vexum::CSeries>> made;
        // No series is added to the context by hand, so each has to register while it is
        // constructed; the vector keeps them alive until resolveAll has run.
        for (int i = 0; i < series; ++i)
            made.push_back(std::make_unique<Vexum::CSeries>(nullptr, &context));
        context.resolveAll();
        EXPECT_EQ(secondary.isSuppressed(), series == 1) << series << " series";
        EXPECT_EQ(made[0]->getName(), "series");
        EXPECT_NE(dynamic_cast<Vexum::PieGroupResolver*>(context.getResolvers().at(Vexum::kPieGroupResolver).get()),
                  nullptr);
    }
}
