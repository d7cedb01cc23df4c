/*
 * Drives ConversionContext and its resolvers with plain elements instead of parsed chart records.
 * Handlers are registered under a key as sources or targets, and nothing is paired until
 * resolveAll walks the resolvers. A resolver then either lets its targets adopt the elements that
 * its sources' triggers make, or suppresses targets according to its number of sources. The
 * context takes raw pointers, so each test owns its sources and targets and keeps them alive
 * through the walk.
 */
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/FontResolver.h"
#include "KvoGraphic/Vexum/chart/FormatResolver.h"
#include "KvoGraphic/Vexum/chart/PieFormatResolver.h"
#include "KvoGraphic/Vexum/chart/PieGroupResolver.h"
#include "KvoGraphic/Vexum/chart/SecondaryAxisResolver.h"
#include "KvoGraphic/Vexum/chart/SeriesResolver.h"
#include "KvoGraphic/Vexum/chart/Shape3DResolver.h"

using namespace Vexum;
using testing::ElementsAre;

namespace {

// A source whose trigger makes an element named "<made>" carrying "by" = its own name; an
// optional hook runs on each trigger (to register more handlers while the resolvers run).
class Source : public CVexumBase {
public:
    Source(std::string name, std::string made) : CVexumBase(std::move(name)), made_(std::move(made)) {}
    // Counts before making anything, so a test can tell a source that was passed over (0) from one
    // that ran once per target.
    std::unique_ptr<CVexumBase> trigger() override {
        ++triggers;
        auto element = std::make_unique<CVexumBase>(made_);
        element->getAttributes().set(getName(), "by");
        // The hook sees the element before any target has adopted it. Handing over the unique_ptr
        // afterwards does not move the object, so a pointer the hook registers stays valid as long
        // as the adopting target lives.
        if (onTrigger)
            onTrigger(*element);
        return element;
    }
    int triggers = 0;
    std::function<void(CVexumBase&)> onTrigger;

private:
    std::string made_;
};

// "element:by" for each child.
std::vector<std::string> adopted(const CVexumBase& target) {
    std::vector<std::string> children;
    for (CVexumBase* child : target.getChildren()) {
        // Declared inside the loop so that a child without "by" shows as "name:" and does not
        // inherit the maker of the child before it.
        std::string by;
        child->getAttributes().get(by, "by");
        children.push_back(child->getName() + ":" + by);
    }
    return children;
}

}  // namespace

TEST(ConversionContext, MakesEachKeysKindOnceAndKeepsIt) {
    // A resolver is made by the first request for its key, so the lookups below both create the
    // seven resolvers and check their types.
    ConversionContext context;
    EXPECT_TRUE(context.resolveAll()) << "an empty context resolves nothing";
    EXPECT_NE(dynamic_cast<FontResolver*>(&context.getResolver(kFontResolver)), nullptr);
    EXPECT_NE(dynamic_cast<SeriesResolver*>(&context.getResolver(kSeriesResolver)), nullptr);
    EXPECT_NE(dynamic_cast<FormatResolver*>(&context.getResolver(kFormatResolver)), nullptr);
    EXPECT_NE(dynamic_cast<Shape3DResolver*>(&context.getResolver(kShape3DResolver)), nullptr);
    EXPECT_NE(dynamic_cast<PieFormatResolver*>(&context.getResolver(kPieFormatResolver)), nullptr);
    EXPECT_NE(dynamic_cast<PieGroupResolver*>(&context.getResolver(kPieGroupResolver)), nullptr);
    EXPECT_NE(dynamic_cast<SecondaryAxisResolver*>(&context.getResolver(kSecondaryAxisResolver)), nullptr);
    // kFontResolver was already asked for above. The equal address shows that the second request
    // returned the stored resolver, and the entry sits under key 1.
    EXPECT_EQ(&context.getResolver(kFontResolver), context.getResolvers().at(1).get());
    EXPECT_EQ(context.getResolvers().size(), 7u);
    EXPECT_TRUE(context.getResolver(kPieGroupResolver).addTarget(nullptr)) << "a null handler is ignored";
}

TEST(Resolvers, EachTargetAdoptsWhatEachSourceMakesInRegistrationOrder) {
    ConversionContext context;
    CVexumBase root("chart"), other("chart2");
    Source a("a", "series"), b("b", "series");
    // Targets and sources are registered alternately on purpose: root comes before both sources
    // and other comes between them, yet both must end up with the same children.
    context.addTarget(kSeriesResolver, &root);
    context.addSource(kSeriesResolver, &a);
    context.addTarget(kSeriesResolver, &other);
    context.addSource(kSeriesResolver, &b);
    context.addSource(kSeriesResolver, nullptr);
    context.resolveAll();
    EXPECT_THAT(adopted(root), ElementsAre("series:a", "series:b"));
    EXPECT_THAT(adopted(other), ElementsAre("series:a", "series:b"));
    // Two targets and two sources make four elements, so each source is triggered twice. A made
    // element has one owner and cannot be shared between targets.
    EXPECT_EQ(a.triggers, 2) << "once per pair";
}

TEST(Resolvers, FontsAndFormatsComeOncePerIndexInAscendingOrder) {
    struct Case {
        ResolverKey key;
        const char* attribute;
        const char* made;
    } cases[] = {{kFontResolver, "ifont", "font"}, {kFormatResolver, "ifmt", "format"}};
    // Both resolvers follow the same rule with a different attribute, so one body serves both.
    for (const Case& c : cases) {
        ConversionContext context;
        CVexumBase root("chart");
        Source first("first", c.made), second("second", c.made), third("third", c.made);
        // The indexes are 5, 2 and 5. Ascending order puts second (2) ahead of first (5), and
        // third repeats an index that is already served.
        first.getAttributes().set(uint16_t(5), c.attribute);
        second.getAttributes().set(uint16_t(2), c.attribute);
        third.getAttributes().set(uint16_t(5), c.attribute);
        context.addTarget(c.key, &root);
        for (Source* s : {&first, &second, &third})
            context.addSource(c.key, s);
        context.resolveAll();
        EXPECT_THAT(adopted(root), ElementsAre(std::string(c.made) + ":second", std::string(c.made) + ":first"));
        // A duplicate index is dropped before its trigger runs, so the source registered first for
        // an index is the one that makes the element.
        EXPECT_EQ(third.triggers, 0) << c.attribute;
    }
}

// A source or target without the attribute its resolver reads (its record was too short to give
// it) loses only what that element would make; the conversion goes on.
TEST(Resolvers, MissingAttributesLoseOnlyTheirElement) {
    ConversionContext context;
    CVexumBase root("chart");
    // All three sources can make an element, but only indexed gets the "ifont" that the font
    // resolver sorts by.
    Source series("series", "series"), font("font", "font"), indexed("indexed", "font");
    indexed.getAttributes().set(uint16_t(4), "ifont");
    context.addTarget(kSeriesResolver, &root);
    context.addSource(kSeriesResolver, &series);
    context.addTarget(kFontResolver, &root);
    context.addSource(kFontResolver, &font);  // without "ifont"
    context.addSource(kFontResolver, &indexed);
    EXPECT_TRUE(context.resolveAll());
    // The font comes first although the series was registered first: the walk follows the resolver
    // keys, not the order in which they were first used.
    EXPECT_THAT(adopted(root), ElementsAre("font:indexed", "series:series"));
    EXPECT_EQ(font.triggers, 0);

    // Neither target here has the attribute its resolver checks. With no pie group registered, a
    // pie format of percent 0 goes, and with one series a secondary axis group goes, so the two
    // defaults lead to opposite results.
    ConversionContext pie;
    CVexumBase noPercent("pieformat");
    pie.addTarget(kPieFormatResolver, &noPercent);
    CVexumBase noAxis("axisparent");
    Source oneSeries("series", "series");
    pie.addTarget(kSecondaryAxisResolver, &noAxis);
    pie.addSource(kSecondaryAxisResolver, &oneSeries);
    EXPECT_TRUE(pie.resolveAll());
    EXPECT_TRUE(noPercent.isSuppressed()) << "no percent counts as 0";
    EXPECT_FALSE(noAxis.isSuppressed()) << "no axis index is not the secondary axis";
}

TEST(Resolvers, SuppressionRules) {
    struct Case {
        const char* what;
        ResolverKey key;
        // How many plain sources to register. These resolvers look only at the number, so the
        // sources need no attributes.
        int sources;
        const char* attribute;  // a target's unsigned short or text attribute, or none
        // One target is made for each value, and suppressed holds the expected state at the same
        // position. Where there is no attribute, the value only adds to the number of targets.
        std::vector<std::string> values;
        std::vector<bool> suppressed;
    } cases[] = {
        {"no 3-D view: every 3-D bar shape goes", kShape3DResolver, 0, nullptr, {"", ""}, {true, true}},
        {"a 3-D view keeps them", kShape3DResolver, 1, nullptr, {""}, {false}},
        {"no pie group: a pie format of percent 0 goes", kPieFormatResolver, 0, "percent", {"0", "25"}, {true, false}},
        {"a pie group keeps it", kPieFormatResolver, 2, "percent", {"0"}, {false}},
        {"one series: the secondary axis group goes", kSecondaryAxisResolver, 1, "iax", {"secondary", "primary"},
         {true, false}},
        {"two series keep it", kSecondaryAxisResolver, 2, "iax", {"secondary"}, {false}},
        {"no series keep it", kSecondaryAxisResolver, 0, "iax", {"secondary"}, {false}},
        {"pie groups change nothing", kPieGroupResolver, 0, nullptr, {""}, {false}},
    };
    for (const Case& c : cases) {
        ConversionContext context;
        // Holding the elements through unique_ptr keeps their addresses fixed while the vectors
        // grow, which the pointers given to the context depend on.
        std::vector<std::unique_ptr<CVexumBase>> targets, sources;
        for (const std::string& value : c.values) {
            targets.push_back(std::make_unique<CVexumBase>("target"));
            // A percent is stored as a number and an axis as text, matching the kind of value each
            // resolver compares. Without an attribute name nothing is set.
            if (c.attribute && std::string(c.attribute) == "percent")
                targets.back()->getAttributes().set(uint16_t(std::stoi(value)), c.attribute);
            else if (c.attribute)
                targets.back()->getAttributes().set(value, c.attribute);
            context.addTarget(c.key, targets.back().get());
        }
        for (int i = 0; i < c.sources; ++i) {
            sources.push_back(std::make_unique<CVexumBase>("source"));
            context.addSource(c.key, sources.back().get());
        }
        context.resolveAll();
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(targets[i]->isSuppressed(), c.suppressed[i]) << c.what << " " << i;
    }
}

TEST(Resolvers, ResolversMadeDuringTheWalkRunInTheSameWalkOnce) {
    ConversionContext context;
    CVexumBase root("chart");
    Source series("seriesformat", "series");
    // Each new series registers with keys 6 and 7 and, here, as a target of key 4, none of which
    // exists until then; with no 3-D view, key 4 suppresses it in the same walk.
    series.onTrigger = [&context](CVexumBase& made) {
        // These calls add resolvers to the context while it is being walked, so the walk has to
        // tolerate new entries and reach those whose key is still ahead.
        context.addTarget(kPieGroupResolver, &made);
        context.addSource(kSecondaryAxisResolver, &made);
        context.addTarget(kShape3DResolver, &made);
    };
    context.addTarget(kSeriesResolver, &root);
    context.addSource(kSeriesResolver, &series);
    context.resolveAll();
    // The series resolver is joined by the three that the hook asked for.
    EXPECT_EQ(context.getResolvers().size(), 4u);
    EXPECT_EQ(series.triggers, 1);
    ASSERT_THAT(adopted(root), ElementsAre("series:seriesformat"));
    // The child is the same object that the hook registered, now owned by root, so the later
    // resolver could still reach it through its pointer.
    EXPECT_TRUE(root.getChildren()[0]->isSuppressed());
}
