// The cell number-format engine alone: one display text per call, with the formats and values of
// the spreadsheet-reader bench workbooks (bench/data/generate-workbooks.py), through the parsed-code
// form of fmtnum and fmtstr that the reader calls for every cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/XlsFormatString.h"

using namespace KvoCommon;

namespace {

const char* const kNumberFormats[] = {"General", "0.00", "#,##0", "0%", "0.00E+00", "yyyy-mm-dd", "h:mm:ss", "# ?/8"};

// The value of row `row` in number column `column`, as the workbook generator writes it.
double cellValue(int64_t row, int column) {
    switch (column) {
        case 0: return row * 1.25;
        case 1: return row / 7.0;
        case 2: return row * 37.0;
        case 3: return (row % 100) / 100.0;
        case 4: return row * 1234.5678;
        case 5: return 40000.0 + row % 9000;
        case 6: return (row % 1440) / 1440.0;
        default: return row + 0.375;
    }
}

constexpr int64_t kRows = 4096;

// The characters of the reader's default cell: a 1000-wide rectangle with a 10-point font.
const KVValue kCharacters(200.0);

void FormatNumberCell(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    const XlsFormatCode code = XlsFormatString::parse(UnicodeString::fromUTF8(kNumberFormats[column]));
    std::vector<CELLV> values(kRows);
    for (int64_t row = 0; row < kRows; ++row) {
        values[row].kind = CELLV::NUMBER;
        values[row].number = cellValue(row, column);
    }
    const XlsFormatString engine;
    int64_t row = 0;
    for (auto _ : state) {
        UnicodeString text;
        unsigned char flag = 0;
        engine.fmtnum(&values[row], kCharacters, code, text, &flag);
        benchmark::DoNotOptimize(text);
        row = (row + 1) % kRows;
    }
    state.SetLabel(kNumberFormats[column]);
}

void FormatTextCell(benchmark::State& state) {
    const char* format = state.range(0) == 0 ? "@" : "@\" units\"";
    const XlsFormatCode code = XlsFormatString::parse(UnicodeString::fromUTF8(format));
    std::vector<CELLV> values(kRows);
    for (int64_t row = 0; row < kRows; ++row) {
        values[row].kind = CELLV::TEXT;
        values[row].text = UnicodeString::fromUTF8("item " + std::to_string(row) + " of column 8");
    }
    const XlsFormatString engine;
    int64_t row = 0;
    for (auto _ : state) {
        UnicodeString text;
        unsigned char flag = 0;
        benchmark::DoNotOptimize(engine.fmtstr(&values[row], code, text, &flag));
        benchmark::DoNotOptimize(text);
        row = (row + 1) % kRows;
    }
    state.SetLabel(format);
}

}  // namespace

BENCHMARK(FormatNumberCell)->DenseRange(0, 7);
BENCHMARK(FormatTextCell)->DenseRange(0, 1);
