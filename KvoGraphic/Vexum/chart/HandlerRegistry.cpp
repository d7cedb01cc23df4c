/*
 * Turns a fixed table of parent, record and element names into the look-ups that pick and
 * construct the handler of a child chart record. The first call of getHandlerRegistry builds the
 * shared registry: registerHandlers walks the table, creatorOf chooses a creator by element name,
 * and each new pair goes into the creator map and, by record id, into its parent's list.
 * Afterwards a caller either takes a list from childrenOf and passes it with a record to the
 * static createHandler, or asks by both names. The lists borrow their creators from the map, so
 * the two containers must change together.
 */
#include "KvoGraphic/Vexum/chart/HandlerRegistry.h"

#include "KvoGraphic/Vexum/chart/VexumNames.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "KvoGraphic/Vexum/chart/handlers/text/CAlRuns.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CArea.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CAreaFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CAttachedLabel.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxcExt.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CAxesUsed.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxis.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxisLineFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CAxisParent.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CBar.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPop.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPopCustom.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CCatSerRange.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CChartFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CChartLine.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CDataFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CDefaultText.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CDropBar.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CEffect3D.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CFontX.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CFrame.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CLegend.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CLegendXn.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CLine.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CLineFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CMarkerFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CObjectLink.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CPie.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CPieFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotArea.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotGrowth.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CPos.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CRadar.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CRadarArea.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSIIndex.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CScatter.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerAuxErrBar.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerAuxTrend.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerFmt.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerParent.h"
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerToCrt.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesFormat.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CSeriesText.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CShape3DBar.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CShtProps.h"
#include "KvoGraphic/Vexum/chart/handlers/groups/CSurface.h"
#include "KvoGraphic/Vexum/chart/handlers/text/CText.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CTick.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CValueRange.h"

namespace Vexum {

namespace {

// The element of a chart record under the base protocol: children from the registry, no
// attributes of its own.
class CRecordElement final : public CVexumBase {
public:
    CRecordElement(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context,
                   std::string_view element)
        : CVexumBase(&record, workbook, context, element) {
        // Runs in the constructor body, after the base has received the record, workbook, context
        // and element name.
        initHandler();
    }
};

// Serves an element that has no row in kHandlerClasses. HandlerCreatorFor cannot do so, since it
// calls a constructor of three arguments, while CRecordElement also needs the element name that
// this creator carries.
class RecordElementCreator final : public HandlerCreator {
public:
    explicit RecordElementCreator(std::string element) : element_(std::move(element)) {}
    std::unique_ptr<CVexumBase> create(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                                       ConversionContext* context) const override {
        return std::make_unique<CRecordElement>(record, workbook, context, element_);
    }

private:
    // An owned copy: creatorOf is only given a view, while the creator needs the name at every
    // later create call.
    std::string element_;
};

// One permitted pair of parent and child. The views point at string literals, so they stay valid
// for the whole run.
struct Entry {
    // An element name, not a record name: what a "series" record under "chart" accepts is listed
    // under "seriesformat", the element it becomes.
    std::string_view parent;
    // The record's own name, which recordIds turns into ids. It can differ from the element:
    // "ifmt" becomes "format" and "3d" becomes "effect3d".
    std::string_view record;
    std::string_view element;  // the element the record becomes
};

// Under each parent element, the child records it accepts, in registration order.
constexpr Entry kEntries[] = {
    {"axis", "valuerange", "valuerange"}, {"axis", "axislineformat", "axislineformat"},
    {"axis", "lineformat", "lineformat"}, {"axis", "areaformat", "areaformat"},
    {"axis", "catserrange", "catserrange"}, {"axis", "axcext", "axcext"}, {"axis", "tick", "tick"},
    {"axis", "ifmt", "format"}, {"axis", "fontx", "fontx"},
    {"axisparent", "pos", "pos"}, {"axisparent", "axis", "axis"}, {"axisparent", "text", "text"},
    {"axisparent", "plotarea", "plotarea"}, {"axisparent", "frame", "frame"},
    {"axisparent", "chartformat", "chartformat"}, {"axisparent", "dataformat", "dataformat"},
    {"chartformat", "area", "area"}, {"chartformat", "bar", "bar"}, {"chartformat", "boppop", "boppop"},
    {"chartformat", "line", "line"}, {"chartformat", "radar", "radar"}, {"chartformat", "radararea", "radararea"},
    {"chartformat", "scatter", "scatter"}, {"chartformat", "pie", "pie"}, {"chartformat", "surface", "surface"},
    {"chartformat", "legend", "legend"}, {"chartformat", "chartline", "chartline"},
    {"chartformat", "lineformat", "lineformat"}, {"chartformat", "3d", "effect3d"},
    {"chartformat", "dropbar", "dropbar"}, {"chartformat", "defaulttext", "defaulttext"},
    {"chartformat", "text", "text"}, {"chartformat", "dataformat", "dataformat"},
    {"chartformat", "boppopcustom", "boppopcustom"},
    {"dataformat", "lineformat", "lineformat"}, {"dataformat", "areaformat", "areaformat"},
    {"dataformat", "pieformat", "pieformat"}, {"dataformat", "markerformat", "markerformat"},
    {"dataformat", "attachedlabel", "attachedlabel"}, {"dataformat", "3dbarshape", "shape3dbar"},
    {"dataformat", "serfmt", "serfmt"},
    {"dropbar", "lineformat", "lineformat"}, {"dropbar", "areaformat", "areaformat"},
    {"frame", "lineformat", "lineformat"}, {"frame", "areaformat", "areaformat"},
    {"legend", "pos", "pos"}, {"legend", "text", "text"}, {"legend", "frame", "frame"},
    {"text", "pos", "pos"}, {"text", "fontx", "fontx"}, {"text", "objectlink", "objectlink"},
    {"text", "alruns", "alruns"}, {"text", "seriestext", "seriestext"}, {"text", "ifmt", "format"},
    {"text", "frame", "frame"},
    {"seriesformat", "dataformat", "dataformat"}, {"seriesformat", "sertocrt", "sertocrt"},
    {"seriesformat", "serauxerrbar", "serauxerrbar"}, {"seriesformat", "serauxtrend", "serauxtrend"},
    {"seriesformat", "serparent", "serparent"}, {"seriesformat", "legendxn", "legendxn"},
    {"seriesformat", "seriestext", "seriestext"},
    {"chart", "plotgrowth", "plotgrowth"}, {"chart", "frame", "frame"}, {"chart", "series", "seriesformat"},
    {"chart", "sertocrt", "sertocrt"}, {"chart", "shtprops", "shtprops"}, {"chart", "text", "text"},
    {"chart", "defaulttext", "defaulttext"}, {"chart", "axesused", "axesused"},
    {"chart", "axisparent", "axisparent"}, {"chart", "3d", "effect3d"}, {"chart", "alruns", "alruns"},
    {"chart", "siindex", "siindex"},
    {"legendxn", "text", "text"},
};

// Gives every handler class a factory function of the same signature, so that the rows of
// kHandlerClasses can hold plain function pointers to them.
template <class Handler>
std::unique_ptr<HandlerCreator> creatorFor() {
    return std::make_unique<HandlerCreatorFor<Handler>>();
}

// Ties an element name to its factory. The row holds a function and not a finished creator because
// an element may stand under several parents, and each table entry owns its own creator:
// "lineformat" is accepted under five parents and so gets five.
struct HandlerClass {
    std::string_view element;
    std::unique_ptr<HandlerCreator> (*makeCreator)();
};

// The handler class of each element, one row per class: {"chart", &creatorFor<CChart>}.
const std::initializer_list<HandlerClass> kHandlerClasses = {
    {"seriestext", &creatorFor<CSeriesText>},
    {"seriesformat", &creatorFor<CSeriesFormat>},
    {"axis", &creatorFor<CAxis>},
    {"valuerange", &creatorFor<CValueRange>},
    {"catserrange", &creatorFor<CCatSerRange>},
    {"axcext", &creatorFor<CAxcExt>},
    {"tick", &creatorFor<CTick>},
    {"axislineformat", &creatorFor<CAxisLineFormat>},
    {"format", &creatorFor<CFormat>},
    {"chartformat", &creatorFor<CChartFormat>},
    {"area", &creatorFor<CArea>},
    {"bar", &creatorFor<CBar>},
    {"line", &creatorFor<CLine>},
    {"pie", &creatorFor<CPie>},
    {"radar", &creatorFor<CRadar>},
    {"radararea", &creatorFor<CRadarArea>},
    {"scatter", &creatorFor<CScatter>},
    {"surface", &creatorFor<CSurface>},
    {"boppop", &creatorFor<CBopPop>},
    {"boppopcustom", &creatorFor<CBopPopCustom>},
    {"chartline", &creatorFor<CChartLine>},
    {"dropbar", &creatorFor<CDropBar>},
    {"effect3d", &creatorFor<CEffect3D>},
    {"shape3dbar", &creatorFor<CShape3DBar>},
    {"plotgrowth", &creatorFor<CPlotGrowth>},
    {"shtprops", &creatorFor<CShtProps>},
    {"axesused", &creatorFor<CAxesUsed>},
    {"axisparent", &creatorFor<CAxisParent>},
    {"plotarea", &creatorFor<CPlotArea>},
    {"pos", &creatorFor<CPos>},
    {"frame", &creatorFor<CFrame>},
    {"siindex", &creatorFor<CSIIndex>},
    {"dataformat", &creatorFor<CDataFormat>},
    {"lineformat", &creatorFor<CLineFormat>},
    {"areaformat", &creatorFor<CAreaFormat>},
    {"markerformat", &creatorFor<CMarkerFormat>},
    {"pieformat", &creatorFor<CPieFormat>},
    {"attachedlabel", &creatorFor<CAttachedLabel>},
    {"serfmt", &creatorFor<CSerFmt>},
    {"serauxerrbar", &creatorFor<CSerAuxErrBar>},
    {"serauxtrend", &creatorFor<CSerAuxTrend>},
    {"serparent", &creatorFor<CSerParent>},
    {"sertocrt", &creatorFor<CSerToCrt>},
    {"legendxn", &creatorFor<CLegendXn>},
    {"text", &creatorFor<CText>},
    {"legend", &creatorFor<CLegend>},
    {"defaulttext", &creatorFor<CDefaultText>},
    {"objectlink", &creatorFor<CObjectLink>},
    {"alruns", &creatorFor<CAlRuns>},
    {"fontx", &creatorFor<CFontX>},
};

// The creator for an element: its handler class's, or, for an element without one, a creator of
// elements written with their children and without attributes.
std::unique_ptr<HandlerCreator> creatorOf(std::string_view element) {
    // The first matching row wins. The linear search runs once per table entry while the registry
    // is being filled, not for each record converted.
    for (const HandlerClass& handler : kHandlerClasses)
        if (handler.element == element)
            return handler.makeCreator();
    return std::make_unique<RecordElementCreator>(std::string(element));
}

}  // namespace

// The constructor is private, so this is the way to reach the registry.
const HandlerRegistry& HandlerRegistry::getHandlerRegistry() {
    // The language runs this initialisation once, even when several threads arrive together; the
    // others wait until registerHandlers has finished. The registry is const from then on, so
    // look-ups need no lock.
    static const HandlerRegistry registry;
    return registry;
}

// Fills both containers from kEntries. For {"axis", "ifmt", "format"} it stores the CFormat
// creator under ("axis", "ifmt") and adds one row to the "axis" list for each id that recordIds
// gives for "ifmt".
void HandlerRegistry::registerHandlers() {
    for (const Entry& entry : kEntries) {
        // The key uses the record name, whereas the creator is chosen by the element name. emplace
        // leaves an existing key untouched, so the first entry of a pair is the one that counts.
        const auto [at, added] =
            creators_.emplace(std::pair(std::string(entry.parent), std::string(entry.record)), creatorOf(entry.element));
        // A repeated pair must not reach the list either, or its ids would be listed twice.
        if (!added)
            continue;
        // Creates the parent's list at its first entry and extends it at later ones, in table
        // order.
        Children& children = children_[std::string(entry.parent)];
        // A record name may stand for several ids; all of them share one creator. The raw pointer
        // stays valid because the map owns the creator through a unique_ptr and nothing is erased.
        for (const uint32_t id : recordIds(entry.record))
            children.push_back(RegisteredChild{id, at->second.get()});
    }
}

const HandlerRegistry::Children& HandlerRegistry::childrenOf(std::string_view parentElement) const {
    // A shared empty list, so that the function can return a reference for an unknown parent too,
    // and callers can loop over the result without a check.
    static const Children none;
    // The map compares with std::less<>, so the view is looked up without building a string.
    const auto found = children_.find(parentElement);
    return found == children_.end() ? none : found->second;
}

const HandlerRegistry::Children& HandlerRegistry::childrenOf(const CMultiTypeContainers::Name& parentElement) const {
    // Interned names stand for their texts on their thread, and the lists never change.
    struct Recent {
        // The address of the name last stored in the slot. Null marks an unused slot and equals no
        // real name's address.
        const CMultiTypeContainers::Name* name = nullptr;
        // Points into children_ or at the shared empty list; both last as long as the registry, so
        // a stored pointer does not go stale.
        const Children* children = nullptr;
    };
    // One table per thread, because a name's address has meaning only on its own thread; this also
    // spares a lock.
    thread_local std::array<Recent, 64> recent;
    // Dividing by the alignment drops address bits that are always zero and would leave slots
    // unused. With an alignment of 8, the addresses 0x1000 and 0x1200 give 512 and 576, both slot
    // 0.
    Recent& slot = recent[(reinterpret_cast<uintptr_t>(&parentElement) / alignof(CMultiTypeContainers::Name)) % recent.size()];
    // Two names that share a slot replace each other, which costs another map look-up but gives no
    // wrong list. Only addresses are compared, so the argument must be an interned name: a
    // temporary at a reused address would get the list of the earlier name.
    if (slot.name != &parentElement)
        slot = {&parentElement, &childrenOf(parentElement.text)};
    return *slot.children;
}

// Looks up by names instead of ids: ("axis", "ifmt") makes a CFormat, while ("legend", "ifmt") has
// no entry and gives null.
std::unique_ptr<CVexumBase> HandlerRegistry::createHandler(std::string_view parentElement, std::string_view recordName,
                                                           const RecordNode& record,
                                                           KvoGraphicVexum::BiffRecord* workbook,
                                                           ConversionContext* context) const {
    // KeyLess is transparent, so this pair of views is compared directly with the stored strings.
    const auto found = creators_.find(std::pair(parentElement, recordName));
    if (found == creators_.end())
        return nullptr;
    return found->second->create(record, workbook, context);
}

// Needs no registry object, since the list already carries the creators. The caller must pass the
// list of the right parent, because the same id may be accepted under several.
std::unique_ptr<CVexumBase> HandlerRegistry::createHandler(const Children& children, const RecordNode& record,
                                                           KvoGraphicVexum::BiffRecord* workbook,
                                                           ConversionContext* context) {
    // A linear search in registration order; the first row with the record's id decides.
    for (const RegisteredChild& child : children)
        if (child.recordId == record.getId())
            return child.creator->create(record, workbook, context);
    return nullptr;
}

}  // namespace Vexum
