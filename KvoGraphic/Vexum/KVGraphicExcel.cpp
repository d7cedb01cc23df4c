#include "KvoGraphic/Vexum/KVGraphicExcel.h"

#include <memory>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "common/KVMemStream.h"
#include "common/KVName.h"
#include "common/KVValue.h"
#include "common/OleCompFile.h"

namespace KvoGraphic {

namespace {

constexpr size_t kDocumentBlockSize = 8192;
// The sheet number that asks for the first sheet holding a chart.
constexpr unsigned kFirstSheetWithChart = ~0u;

// An item of the open parameters counting from 1, as a number counting from 0 (a missing item,
// read as 0, gives all bits set). Unsigned arithmetic: the smallest integer does not overflow.
unsigned fromOne(const KvoCommon::KVValue& parameters, KvoCommon::KVSharedName item) {
    return static_cast<unsigned>(parameters.getNamedItem(KvoCommon::KVName(item)).getIntegerValue()) - 1u;
}

}  // namespace

KVGraphicType KVGraphicExcel::checkFormat(KVGraphicCheckBuff& buffer) {
    try {
        std::istream* stream = buffer.getStream();
        auto opened = std::make_unique<KvoCommon::OleWorkbook>();
        if (stream && KvoCommon::OleCompFile::detectOLEDocument(*stream, opened.get()) ==
                          KvoCommon::OleCompFile::kWorkbook) {
            // The reader takes over what the test opened, so the data is opened once.
            if (opened->stream)
                buffer.keepWorkbook(std::move(opened));
            return KVGRAPHIC_EXCEL;
        }
    } catch (const std::exception&) {
        // Data that cannot be read is no workbook.
    }
    return KVGRAPHIC_NONE;
}

void KVGraphicExcel::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    auto document = std::make_unique<KvoCommon::KVMemStream>(nullptr, kDocumentBlockSize, false);
    convertWorkbookChart(getLocalStream(), document.get(), buffer.takeWorkbook());
    getFileInfo()->setLocalStream(document.release(), true);
    getFileInfo()->setOrgFileName(KVCStr());
    readRootBounds(*getLocalStream());
}

void KVGraphicExcel::convertWorkbookChart(std::istream* source, std::ostream* out,
                                          std::unique_ptr<KvoCommon::OleWorkbook> opened) const {
    KvoGraphicVexum::BiffRecord workbook;
    if (opened) {
        workbook.Init(std::move(*opened), 0, -1, false);
    } else {
        if (source && !source->fail())
            source->rdbuf()->pubseekpos(0, std::ios::in);
        workbook.Init(source, 0, -1, false);
    }
    workbook.GetWorkbook(false);
    const KvoCommon::KVValue parameters = KvoCommon::KVValue::parseExcelOpenParameters(getFragment());
    unsigned sheet = kFirstSheetWithChart;
    unsigned chart = 0;
    if (!parameters.isEmpty()) {
        sheet = fromOne(parameters, KvoCommon::KV_NAME_SHEET);
        chart = fromOne(parameters, KvoCommon::KV_NAME_CHART);
    }
    try {
        KvoGraphicVexum::convertVexum(workbook, sheet, chart, *out);
    } catch (...) {
        throwError(KVERR_CHART_LOAD);
    }
}

}  // namespace KvoGraphic
