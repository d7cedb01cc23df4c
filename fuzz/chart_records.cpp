// Feeds arbitrary bytes as a chart substream to the converter's record reader: the scan for the
// CHART record, the record tree from it, the element handlers over the tree written as a Vexum
// document, then the cached series cells after the tree, then the records after them up to the end.
// Contract: every walk ends; the tree is no deeper than the depth limit, holds at most one node
// per two bytes of data and no payload longer than a record length can say; the document has one
// "chart" root in the Vexum namespace with no more elements than the tree has nodes; a handler
// may fail only with the converter's exception; the cached cells give row sets of one length within
// the series-data limits; the document and the cached cells take at most kMaxChartHeapBytes of
// heap at their peak; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CCreateSeriesData.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordNode.h"
#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"
#include "fuzz/FuzzContract.h"
#include "vexum/HeapPeak.h"

using kvofuzz::require;
using namespace Vexum;

namespace {

// The chart root over the CHART record, as the conversion driver makes it.
class Chart : public CVexumBase {
public:
    Chart(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
        : CVexumBase(&record, workbook, context, "chart") {
        initHandler();
    }
};

// Nodes of the subtree; checks depth and payload sizes on the way.
size_t checkTree(const RecordNode& node, uint32_t depth) {
    require(depth <= kMaxRecordDepth);
    require(node.getId() <= 0xFFFF && node.getRecord().payload.size() <= 0xFFFF);
    size_t nodes = 1;
    for (const auto& child : node.getChildren())
        nodes += checkTree(*child, depth + 1);
    return nodes;
}

size_t countElements(const KvoCommon::KVNode& node) {
    size_t elements = node.isElement() ? 1 : 0;
    for (const auto& child : node.getChildren())
        elements += countElements(*child);
    return elements;
}

void writeDocument(const RecordNode& root, size_t nodes) {
    // An empty workbook model: the handlers find the default palette and no number formats.
    KvoGraphicVexum::BiffRecord workbook;
    ConversionContext context;
    try {
        Chart chart(root, &workbook, &context);
        KvoCommon::KVPtr<KvoCommon::KVDocument> document(new KvoCommon::KVDocument);
        chart.toXMLRoot(*document);
        const KvoCommon::KVNode* element = document->getDocumentElement();
        require(element && element->getName() == KvoCommon::KVNameTable::findSharedName(u"chart"));
        require(element->getNamespace() ==
                KvoCommon::KVNameTable::findSharedName(icu::UnicodeString(KvoCommon::KVNameTable::VEXUM_NAMESPACE)));
        require(countElements(*element) <= nodes);
        std::ostringstream out;
        document->save(out);
        require(out.str().rfind("<?xml", 0) == 0);
    } catch (const CVexumConvertException&) {
    }
}

void checkRowSets(const std::vector<SeriesRowSet>& rowSets) {
    require(rowSets.size() <= size_t(kMaxSeriesDataSeries));
    for (const SeriesRowSet& rowSet : rowSets) {
        require(rowSet.size() == rowSets.front().size() && rowSet.size() <= size_t(kMaxSeriesDataPoints));
        require(rowSet.size() * rowSets.size() <= size_t(kMaxSeriesDataEntries));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader reader(std::string(reinterpret_cast<const char*>(data), size));
    size_t records = 0;
    while (reader.nextRecordId() != RecordReader::kChart && !reader.atEnd())
        require(++records <= size / 4 + 1);
    if (reader.atEnd())
        return 0;
    reader.pushBackRecord();
    const RecordNode root(reader);
    const size_t nodes = checkTree(root, 0);
    require(nodes <= size / 2 + 1);
    const kvotest::HeapPeak peak;
    writeDocument(root, nodes);
    {
        CCreateSeriesData cache(nullptr);
        cache.parseSeriesData(reader);
        checkRowSets(cache.getRowSets());
        require(peak.bytes() <= kvofuzz::kMaxChartHeapBytes);
    }
    for (records = 0; !reader.atEnd(); reader.nextRecordId())
        require(++records <= size / 4 + 2);
    return 0;
}
