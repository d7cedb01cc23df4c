#pragma once
// Chart substreams for the converter tests: record trees built from BiffBuilder records or from
// the committed LibreOffice workbooks, as the conversion driver builds them.
#include <memory>
#include <string>

#include "KvoGraphic/Vexum/BiffRecord.h"
#include "KvoGraphic/Vexum/RecordNode.h"
#include "KvoGraphic/Vexum/RecordReader.h"
#include "support/BiffBuilder.h"

namespace vexumtest {

// The bytes of a chart of a committed workbook (tests/data/xls).
inline std::string chartBytes(const std::string& workbook, int sheet, unsigned chart) {
    KvoGraphicVexum::BiffRecord reader;
    reader.Init(kvotest::dataPath("xls/" + workbook), 0, -1, false);
    reader.GetWorkbook(false);
    const uint8_t* bytes = nullptr;
    const unsigned size = reader.getChartData(sheet, chart, &bytes);
    return std::string(reinterpret_cast<const char*>(bytes), size);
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

}  // namespace vexumtest
