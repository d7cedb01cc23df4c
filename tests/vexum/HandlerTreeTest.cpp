/*
 * Builds handler trees from records and checks the XML, the order of construction and the order of
 * writing. A conversion reads record bytes into nodes, makes a root handler whose children the
 * registry picks by parent element and record, and writes them into a document. The handlers point
 * to the nodes and share one context, so both must live as long as the handlers do. Small trees
 * pin single rules; a chart from a workbook file pins them together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

#include "ChartFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/HandlerRegistry.h"
#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVDocument.h"

using namespace Vexum;
using KvoCommon::KVDocument;
using KvoCommon::KVNode;
using KvoCommon::KVPtr;
using kvotest::BiffBuilder;
using vexumtest::rec;
using vexumtest::save;

namespace {

// Stops inside the start tag of the root, so an expected text goes on with an attribute, with the
// closing bracket, or with the slash of an empty chart.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart xmlns=\"urn:kvographic:vexum\"";

// The chart root as the driver makes it: element "chart" over the CHART record.
class TestChart : public CVexumBase {
public:
    TestChart(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
        : CVexumBase(&record, workbook, context, "chart") {
        // Called from this body and not left to the base: while a base is being constructed, its
        // virtual calls do not reach the parse below. The two fields already have their zeros by
        // now, so what parse notes is not overwritten.
        initHandler();
    }
    bool parse(const RecordNode::Record& record) override {
        childrenAtParse = getChildren().size();
        parsedId = record.id;
        return true;
    }
    size_t childrenAtParse = 0;
    uint32_t parsedId = 0;
};

using Conversion = vexumtest::Conversion<TestChart>;
using namespace Vexum::ChartRecord;

// Wraps the records as children of one chart record, 0x1002, and gives the saved document. The
// rows that use it look at structure alone, so an empty workbook will do.
std::string convert(const std::vector<BiffBuilder>& children) {
    return Conversion(kvotest::toString(rec(0x1002, children).data()), vexumtest::emptyWorkbook()).xml();
}

constexpr uint16_t kUnnamed = 0x1052;  // an id without a record name

// A handler that notes the state of the document when it is written.
class Probe : public CVexumBase {
public:
    explicit Probe(std::vector<std::string>& log) : CVexumBase("probe"), log_(log) {}
    void toXML(KVNode& parent, KVDocument& document) override {
        // Noted before the base writes, so the entry shows the state that the caller prepared for
        // this element.
        log_.push_back(std::string(document.getDocumentElement() ? "root attached" : "root pending") +
                       (parent.getParent() ? ", parent attached" : ", parent loose"));
        CVexumBase::toXML(parent, document);
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace

TEST(HandlerTree, ChildRecordsBecomeElementsByParentElementAndRecordName) {
    // Lookups go by the element a parent became, not by its record: a series record becomes
    // seriesformat, and its children are sought under that name. A child without an entry there is
    // dropped with all below it, even where its own children would have entries elsewhere: the
    // frame under the unnamed record is lost, the one directly under the chart is written.
    struct Case {
        const char* what;
        std::vector<BiffBuilder> children;
        const char* body;
    } cases[] = {
        {"an axis with a value range; a value range under the chart makes nothing",
         {rec(kAxisParent, {rec(kAxis, {rec(kValueRange)})}), rec(kValueRange)},
         "><axisparent><axis><valuerange/></axis></axisparent></chart>"},
        {"records under a series are looked up under seriesformat",
         {rec(kSeries, {rec(kAI), rec(kDataFormat, {rec(kLineFormat)}), rec(kValueRange)})},
         "><seriesformat><dataformat><lineformat/></dataformat></seriesformat></chart>"},
        {"3d becomes effect3d, records below it make nothing", {rec(k3D, {rec(kFrame)})}, "><effect3d/></chart>"},
        {"records without a name or an entry are skipped with their subtrees; siblings keep their order",
         {rec(kFrame), rec(kUnnamed, {rec(kFrame)}), rec(kUnits, {rec(kFrame)}), rec(kPlotGrowth), rec(kText, {rec(kPos)})},
         "><frame/><plotgrowth/><text><pos/></text></chart>"},
        {"a plot area makes an empty element, its records nothing", {rec(kAxisParent, {rec(kPlotArea, {rec(kFrame)})})},
         "><axisparent><plotarea/></axisparent></chart>"},
        {"no children", {}, "/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.children), std::string(kHead) + c.body + "\n") << c.what;
}

// Handlers find their children by record id; that must serve exactly what the registry serves by
// (parent element, record name), for every named id.
TEST(HandlerTree, ChildrenByRecordIdAreTheRegistryEntries) {
    const HandlerRegistry& registry = HandlerRegistry::getHandlerRegistry();
    // Shared by handlers that are gone at the end of their pass, so resolveAll is not called on
    // it.
    ConversionContext context;
    size_t served = 0;
    for (const char* parent : {"axis", "axisparent", "chartformat", "dataformat", "dropbar", "frame", "legend", "text",
                               "seriesformat", "chart", "legendxn", "pie", "valuerange"}) {
        for (uint32_t id = 0; id < 0x1100; ++id) {
            const auto name = recordName(id);
            if (!name)
                continue;
            // The payload is empty because only the choice of handler matters here, not what it
            // reads.
            RecordReader reader(kvotest::toString(BiffBuilder().record(static_cast<uint16_t>(id), std::vector<uint8_t>()).data()));
            const RecordNode node(reader);
            const auto byName = registry.createHandler(parent, *name, node, vexumtest::emptyWorkbook(), &context);
            const auto byId =
                HandlerRegistry::createHandler(registry.childrenOf(parent), node, vexumtest::emptyWorkbook(), &context);
            // Asserted, not expected: if just one of the two were null, the name comparison below
            // could read through it.
            ASSERT_EQ(byName == nullptr, byId == nullptr) << parent << " " << *name;
            if (byName) {
                EXPECT_EQ(byId->getName(), byName->getName()) << parent << " " << *name;
                ++served;
            }
        }
    }
    // Without a fixed total the loops would also pass if both lookups found nothing. The number
    // changes when an entry for a named id is added or removed under one of the parents listed
    // above.
    EXPECT_EQ(served, 75u);
}

TEST(HandlerTree, ChildrenAreBuiltBeforeTheHandlerParsesItsRecord) {
    Conversion conversion(kvotest::toString(rec(0x1002, {rec(kFrame), rec(kPlotGrowth)}).data()),
                          vexumtest::emptyWorkbook());
    // Both children exist when parse runs, so a handler can use them while it reads its own
    // record.
    EXPECT_EQ(conversion.root->childrenAtParse, 2u);
    EXPECT_EQ(conversion.root->parsedId, 0x1002u);
    EXPECT_THAT(conversion.root->getChildren(), testing::SizeIs(2));
    EXPECT_EQ(conversion.root->getChildren()[1]->getName(), "plotgrowth");
    // The handler refers to the node inside the tree, not to a copy of it.
    EXPECT_EQ(conversion.root->getChildren()[1]->getRecordNode(), conversion.tree->getChildren()[1].get());
    EXPECT_EQ(conversion.root->getChildren()[1]->getContext(), &conversion.context);
}

TEST(HandlerTree, SuppressedElementsWriteNothingBelowThem) {
    Conversion conversion(kvotest::toString(
        rec(0x1002, {rec(kFrame, {rec(kLineFormat)}), rec(kAxisParent, {rec(kFrame, {rec(kLineFormat)})})}).data()),
                          vexumtest::emptyWorkbook());
    // The attribute gives the axis parent something of its own to write, and still nothing
    // appears. The frame and line format below it go with it, while the same pair under the first
    // child stays.
    conversion.root->getChildren()[1]->getAttributes().set(1, "x");
    conversion.root->getChildren()[1]->setSuppressed();
    EXPECT_EQ(conversion.xml(), std::string(kHead) + "><frame><lineformat/></frame></chart>\n");
    // A later xml() call follows the new state; with the root suppressed, only the declaration is
    // left.
    conversion.root->setSuppressed();
    EXPECT_EQ(conversion.xml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n");
}

TEST(HandlerTree, RootIsAttachedLastChildrenBeforeTheirOwnChildren) {
    std::vector<std::string> log;
    CVexumBase root("chart");
    root.getAttributes().set(KvoCommon::KVLength(1.0f), "x");
    auto probe = std::make_unique<Probe>(log);
    probe->getAttributes().set(std::string("a&b"), "t");
    probe->addChild(std::make_unique<Probe>(log));
    // A null child is refused with false and adds nothing, as the saved text below confirms.
    EXPECT_FALSE(root.addChild(nullptr));
    EXPECT_TRUE(root.addChild(std::move(probe)));
    KVPtr<KVDocument> doc(new KVDocument);
    root.toXMLRoot(*doc);
    // The outer probe runs while the chart element has no parent yet. The inner one finds its
    // parent already hung under the chart, though the document still has no root. So an element is
    // attached before its children write, and the root goes in last.
    EXPECT_THAT(log, testing::ElementsAre("root pending, parent loose", "root pending, parent attached"));
    EXPECT_EQ(save(*doc), std::string(kHead) + " x=\"1pt\"><probe t=\"a&amp;b\"><probe/></probe></chart>\n");
}

TEST(HandlerTree, BaseTriggerMakesNothing) {
    CVexumBase handler("frame");
    try {
        handler.trigger();
        FAIL() << "nothing thrown";
    } catch (const CVexumConvertException& e) {
        EXPECT_EQ(e.getCode(), 0);
        // Only the end of the message is pinned; the text before it is left open.
        EXPECT_THAT(e.getMessage(), testing::EndsWith("\n2: error cause: CVexumBase::trigger should never been called\n"));
    }
}

TEST(HandlerTree, LibreOfficeChartBecomesItsElementTree) {
    KvoGraphicVexum::BiffRecord workbook;
    vexumtest::readWorkbook(workbook, "chart-one.xls");
    // One workbook supplies both the chart bytes and the model, so lookups go to the file that the
    // chart came from.
    Conversion conversion(vexumtest::chartBytes(workbook, 0, 0), &workbook);
    const std::string tick =
        "<tick rot2=\"0\" fautoco=\"true\" fautomode=\"false\" fautorot=\"false\" rot=\"no-rotation\" "
        "tktmajor=\"outside\" tktminor=\"none\" tlt=\"next\" wbkgmode=\"transparent\" rgb=\"#000000\"/>";
    const auto line = [](const char* lns, const char* drawTick, const char* rgb) {
        return std::string("<lineformat fauto=\"false\" fdrawtick=\"") + drawTick + "\" lns=\"" + lns +
               "\" we=\"hairline\" rgb=\"" + rgb + "\"/>";
    };
    const auto area = [](const char* automatic, const char* fore) {
        return std::string("<areaformat fls=\"1\" fauto=\"") + automatic +
               "\" finvertneg=\"false\" rgbback=\"#000000\" rgbfore=\"" + fore + "\"/>";
    };
    const std::string frame = "<frame fautoposition=\"true\" fautosize=\"true\" frt=\"regular\">";
    const std::string noLine = line("none", "false", "#000000"), axisLine = line("solid", "true", "#B3B3B3");
    // In an axis, each axislineformat names the line that the lineformat after it describes. The
    // category axis has one such pair; the value axis has a second for its major gridlines. They
    // are siblings, so their order carries the meaning. The title text is marked deleted and still
    // written: that flag is a mere attribute and does not suppress the element.
    EXPECT_EQ(conversion.xml(),
              std::string(kHead) + ">" + frame + noLine + area("true", "#000000") + "</frame>" +
                  "<seriesformat><dataformat iss=\"0\" xi=\"65535\" yi=\"0\">" + noLine + area("false", "#004586") +
                  "</dataformat><sertocrt chartgroup=\"0\"/></seriesformat>"
                  "<shtprops falwaysautoplotarea=\"false\" fmanplotarea=\"true\"/><axesused caxes=\"single\"/>"
                  "<axisparent iax=\"primary\" dx=\"90.075%\" dy=\"82.3%\" x=\"7.775%\" y=\"1.075%\">"
                  "<pos x1=\"0\" x2=\"3962\" y1=\"0\" y2=\"4000\"/>"
                  "<axis wtype=\"category\"><catserrange catcross=\"1\" catlabel=\"1\" catmark=\"1\" fbetween=\"true\" "
                  "fmaxcross=\"false\" freverse=\"false\"/>"
                  "<axcext catcrossdate=\"0\" catmajor=\"0\" catmax=\"0\" catmin=\"0\" catminor=\"0\" dubase=\"0\" "
                  "dumajor=\"0\" duminor=\"0\" fautobase=\"true\" fautocross=\"true\" fautodate=\"true\" "
                  "fautomajor=\"true\" fautomax=\"true\" fautomin=\"true\" fautominor=\"true\" fdateaxis=\"true\"/>" +
                  tick + "<fontx ifont=\"0\"/><axislineformat id=\"axisline\"/>" + axisLine + "</axis>" +
                  "<axis wtype=\"value\"><valuerange numcross=\"0\" nummajor=\"0\" nummax=\"0\" nummin=\"0\" "
                  "numminor=\"0\" fautocross=\"true\" fautomajor=\"true\" fautomax=\"true\" fautomin=\"true\" "
                  "fautominor=\"true\" flogscale=\"false\" fmaxcross=\"false\" freverse=\"false\"/>" +
                  tick + "<fontx ifont=\"0\"/><axislineformat id=\"axisline\"/>" + axisLine +
                  "<axislineformat id=\"major-gridline\"/>" + line("solid", "false", "#B3B3B3") + "</axis>" +
                  "<plotarea/>" + frame + noLine + area("false", "#D9D9D9") + "</frame>" +
                  "<chartformat icrt=\"0\" fvaried=\"false\"><bar pcoverlap=\"0\" pcgap=\"100\" fhasshadow=\"false\" "
                  "ftranspose=\"vertical\" style=\"normal\"/></chartformat></axisparent>"
                  "<text trot=\"0\" fautocolor=\"true\" fautomode=\"true\" fautotext=\"false\" fdeleted=\"true\" "
                  "fshlabpct=\"false\" fshowbubblesizes=\"false\" fshowkey=\"false\" fshowlabel=\"false\" "
                  "fshowpct=\"false\" fshowvalue=\"false\" fvert=\"false\" at=\"center\" dlp=\"none\" "
                  "rot=\"no-rotation\" vat=\"center\" wbkgmode=\"transparent\" rgbtext=\"#000000\" dx=\"0%\" "
                  "dy=\"0%\" x=\"0%\" y=\"0%\"><objectlink wlinkvar1=\"0\" wlinkvar2=\"0\" wlinkobj=\"title\"/>"
                  "</text></chart>\n");
}
