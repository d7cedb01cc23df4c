// Feeds arbitrary bytes as a workbook to the chart conversion: the workbook reader, then
// convertVexum for every chart it captured and for the first chart of the first sheet with charts.
// Bytes that start like a compound file are read as one; any other bytes are the "Workbook"
// stream of a compound file.
// Contract: the reader throws 0x4804 or 0x4805, or reads a model; each conversion either writes
// one document whose root is "chart" in the Vexum namespace, or throws VxmConvException with a
// converter code and writes nothing; no conversion takes more than kMaxChartHeapBytes of heap at
// its peak; nothing else is thrown and nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"
#include "support/CompoundFile.h"
#include "vexum/HeapPeak.h"

using KvoGraphicVexum::BiffRecord;
using kvofuzz::require;

namespace {

constexpr char kRoot[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart xmlns=\"urn:kvographic:vexum\"";

void convert(BiffRecord& workbook, unsigned sheet, unsigned chart) {
    std::ostringstream out;
    const kvotest::HeapPeak peak;
    try {
        KvoGraphicVexum::convertVexum(workbook, sheet, chart, out);
        require(out.str().rfind(kRoot, 0) == 0);
    } catch (const KvoGraphicVexum::VxmConvException& e) {
        require(e.getErrorCode() == 0 || e.getErrorCode() == 2 || e.getErrorCode() == 3);
        require(out.str().empty());
    }
    require(peak.bytes() <= kvofuzz::kMaxChartHeapBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    if (size == 0 || data[0] != 0xD0) {
        const std::vector<uint8_t> wrapped = kvotest::compoundFile({{"Workbook", std::vector<uint8_t>(data, data + size)}});
        file.assign(wrapped.begin(), wrapped.end());
    }
    std::istringstream in(file);
    BiffRecord workbook;
    try {
        workbook.Init(&in, 0, -1, false);
        workbook.GetWorkbook(false);
    } catch (const KvoCommon::KVError& e) {
        require(e.getCode() == BiffRecord::kErrorPassword || e.getCode() == BiffRecord::kErrorNotWorkbook);
        return 0;
    }
    for (unsigned sheet = 0; sheet < workbook.getSheetCount(); ++sheet)
        for (unsigned chart = 0; chart < workbook.getChartCount(sheet); ++chart)
            convert(workbook, sheet, chart);
    convert(workbook, ~0u, 0);
    return 0;
}
