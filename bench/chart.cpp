// Charts per second through the chart converter: each committed LibreOffice chart workbook is
// read once, then its first chart is converted to a Vexum document again and again (warm).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "support/ByteBuilder.h"

namespace {

void ConvertChart(benchmark::State& state, const std::string& workbookName) {
    KvoGraphicVexum::BiffRecord workbook;
    workbook.Init(kvotest::dataPath("xls/" + workbookName), 0, -1, false);
    workbook.GetWorkbook(false);
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        KvoGraphicVexum::convertVexum(workbook, static_cast<unsigned>(-1), 0, out);
        bytes += out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["charts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One benchmark per committed chart workbook.
const bool registered = [] {
    const std::filesystem::path dir(kvotest::dataPath("xls/charts"));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.path().extension() == ".xls")
            benchmark::RegisterBenchmark(("ConvertChart/" + entry.path().stem().string()).c_str(), ConvertChart,
                                         "charts/" + entry.path().filename().string());
    benchmark::RegisterBenchmark("ConvertChart/chart-one", ConvertChart, std::string("chart-one.xls"));
    return true;
}();

}  // namespace
