#pragma once
// Chart substreams for the converter tests: record trees built from BiffBuilder records or from
// the committed LibreOffice workbooks, as the conversion driver builds them.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordNode.h"
#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "common/KVDocument.h"
#include "support/BiffBuilder.h"

namespace vexumtest {

// Reads a committed workbook (tests/data/xls) into reader.
inline void readWorkbook(KvoGraphicVexum::BiffRecord& reader, const std::string& workbook) {
    reader.Init(kvotest::dataPath("xls/" + workbook), 0, -1, false);
    reader.GetWorkbook(false);
}

// The bytes of a chart of a read workbook.
inline std::string chartBytes(const KvoGraphicVexum::BiffRecord& reader, int sheet, unsigned chart) {
    const uint8_t* bytes = nullptr;
    const unsigned size = reader.getChartData(sheet, chart, &bytes);
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The bytes of a chart of a committed workbook.
inline std::string chartBytes(const std::string& workbook, int sheet, unsigned chart) {
    KvoGraphicVexum::BiffRecord reader;
    readWorkbook(reader, workbook);
    return chartBytes(reader, sheet, chart);
}

// Skips the records before the CHART record and builds the tree from it; null when the data
// holds no CHART record.
inline std::unique_ptr<Vexum::RecordNode> chartTree(Vexum::RecordReader& reader) {
    while (reader.nextRecordId() != Vexum::RecordReader::kChart)
        if (reader.atEnd())
            return nullptr;
    reader.pushBackRecord();
    return std::make_unique<Vexum::RecordNode>(reader);
}

// A record with its payload, and the records between a BEGIN and END after it when it has children.
inline kvotest::BiffBuilder rec(uint16_t id, const std::vector<uint8_t>& payload,
                                const std::vector<kvotest::BiffBuilder>& children = {}) {
    kvotest::BiffBuilder b;
    b.record(id, payload);
    if (children.empty())
        return b;
    b.record(0x1033);
    for (const kvotest::BiffBuilder& child : children)
        b.append(child);
    return b.record(0x1034);
}
inline kvotest::BiffBuilder rec(uint16_t id, const std::vector<kvotest::BiffBuilder>& children = {}) {
    return rec(id, std::vector<uint8_t>(), children);
}

// An empty workbook model: no number formats, every palette index black but 65 and 80.
inline KvoGraphicVexum::BiffRecord* emptyWorkbook() {
    static KvoGraphicVexum::BiffRecord workbook;
    return &workbook;
}

inline std::string save(const KvoCommon::KVDocument& doc) {
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

// The handler tree of a chart substream over a root handler of class Root, made from (root
// record node, workbook, context) as the driver makes the chart root, and its document.
template <class Root>
struct Conversion {
    Conversion(const std::string& bytes, KvoGraphicVexum::BiffRecord* workbook)
        : reader(bytes), tree(chartTree(reader)), root(std::make_unique<Root>(*tree, workbook, &context)) {}
    std::string xml() {
        KvoCommon::KVPtr<KvoCommon::KVDocument> doc(new KvoCommon::KVDocument);
        root->toXMLRoot(*doc);
        return save(*doc);
    }
    Vexum::RecordReader reader;
    std::unique_ptr<Vexum::RecordNode> tree;
    Vexum::ConversionContext context;
    std::unique_ptr<Root> root;
};

}  // namespace vexumtest
