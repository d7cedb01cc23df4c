#include "KvoGraphic/Vexum/chart/ConvertVexum.h"

#include <memory>
#include <string>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/layout/CChart.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CCreateSeriesData.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/ConversionArena.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordNode.h"
#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "common/KVDocument.h"

namespace KvoGraphicVexum {

namespace {

using Vexum::RecordReader;

// Skips the records before the CHART record (BOF, page settings) and leaves the CHART record to
// be read again. Each step reads one more record, so the walk ends at the CHART record or at the
// end of the data.
void seekChartRecord(RecordReader& reader) {
    while (reader.nextRecordId() != RecordReader::kChart)
        if (reader.atEnd())
            VEXUM_THROW("no CHART record in the chart data", Vexum::CVexumConvertException::kCodeNoChartData);
    reader.pushBackRecord();
}

void convertChartBytes(BiffRecord& workbook, std::string bytes, std::ostream& out) {
    // Opened first, so that it outlives every record, handler and resolver of the conversion.
    const Vexum::ConversionArena arena;
    RecordReader reader(std::move(bytes));
    seekChartRecord(reader);
    const Vexum::RecordNode tree(reader);
    Vexum::ConversionContext context;
    Vexum::CChart root(tree, &workbook, &context);
    context.resolveAll();
    Vexum::CCreateSeriesData seriesData(&context);
    seriesData.parseSeriesData(reader);
    seriesData.appendToSeries(root);
    const KvoCommon::KVPtr<KvoCommon::KVDocument> document(new KvoCommon::KVDocument);
    root.toXMLRoot(*document);
    document->save(out);
}

}  // namespace

void convertVexum(BiffRecord& workbook, unsigned int sheet, unsigned int chart, std::ostream& out) {
    const uint8_t* data = nullptr;
    const unsigned size = workbook.getChartData(static_cast<int>(sheet), chart, &data);
    if (size == 0)
        throw VxmConvException(
            Vexum::CVexumConvertException::kCodeNoChartData,
            Vexum::CVexumConvertException::positionAndCause(__FILE__, __LINE__, "XlsRecord.getChartData called error"));
    try {
        convertChartBytes(workbook, std::string(reinterpret_cast<const char*>(data), size), out);
    } catch (const Vexum::CVexumConvertException& e) {
        throw VxmConvException(e.getCode(), e.getMessage());
    }
}

}  // namespace KvoGraphicVexum
