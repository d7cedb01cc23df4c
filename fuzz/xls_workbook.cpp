// Feeds arbitrary bytes to the workbook reader (Init, then GetWorkbook). Bytes that start like a
// compound file are read as one; any other bytes are the "Workbook" stream of a compound file.
// Contract: the reader throws 0x4804 or 0x4805, or it reads a model in which every captured chart
// is a whole chain of records from a BOF to an EOF record, every stored cell lies where it says,
// inside its sheet's used range, and every print area has its sheet range; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"
#include "support/CompoundFile.h"

using KvoGraphicVexum::BiffRecord;

namespace {

using kvofuzz::require;

// The chart's bytes are records, header and data, ending exactly with an EOF record.
void requireRecordChain(const uint8_t* bytes, unsigned size) {
    require(bytes != nullptr && size >= 4 && bytes[0] == 0x09);
    unsigned position = 0;
    unsigned last = 0;
    while (position + 4 <= size) {
        last = position;
        position += 4 + (bytes[position + 2] | unsigned(bytes[position + 3]) << 8);
    }
    require(position == size);
    require(bytes[last] == 0x0A && bytes[last + 1] == 0x00);
}

// Opens the reader's model to the checks.
class ModelReader : public BiffRecord {
public:
    using BiffRecord::globals_;
    using BiffRecord::sheets_;
};

// Cells, their formats and fonts, and the print areas.
void requireModel(const ModelReader& reader) {
    for (const auto& sheet : reader.sheets_) {
        for (const auto& [rowKey, row] : sheet->rows) {
            for (const auto& entry : row.cells.entries()) {
                const KvoGraphicVexum::XlsCell& cell = *row.cells.cellOf(entry);
                require(cell.row == rowKey && cell.column == entry.column);
                require(cell.row < sheet->usedEndRow && cell.column < sheet->usedEndColumn);
                require(cell.type != KvoGraphicVexum::XlsCell::kText || cell.text == row.cells.textOf(entry).text);
                const KvoGraphicVexum::XlsXF xf = sheet->getCellXF(cell.row, cell.column);
                reader.getXFFontName(xf.fontIndex);
                reader.getPaletteRGB(xf.patternColor);
            }
        }
    }
    require(reader.globals_.printAreaSheets.size() == 2 * reader.globals_.printAreas.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    if (size == 0 || data[0] != 0xD0) {
        const std::vector<uint8_t> workbook(data, data + size);
        const std::vector<uint8_t> wrapped = kvotest::compoundFile({{"Workbook", workbook}});
        file.assign(wrapped.begin(), wrapped.end());
    }
    std::istringstream in(file);
    ModelReader reader;
    try {
        reader.Init(&in, 0, -1, false);
        require(reader.GetWorkbook(false) == 1);
    } catch (const KvoCommon::KVError& e) {
        require(e.getCode() == BiffRecord::kErrorPassword || e.getCode() == BiffRecord::kErrorNotWorkbook);
        return 0;
    }
    bool anyChart = false;
    for (unsigned sheet = 0; sheet < reader.getSheetCount(); ++sheet) {
        for (unsigned chart = 0; chart < reader.getChartCount(sheet); ++chart) {
            const uint8_t* bytes = nullptr;
            const unsigned count = reader.getChartData(int(sheet), chart, &bytes);
            requireRecordChain(bytes, count);
            anyChart = true;
        }
    }
    const uint8_t* first = nullptr;
    require((reader.getChartData(-1, 0, &first) != 0) == anyChart);
    requireModel(reader);
    return 0;
}
