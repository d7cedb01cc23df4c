// The spreadsheet reader on workbooks of 10k, 100k and 1M cells written by a real writer
// (bench/data, made by its generator): every cell read with its display text, the peak memory of
// that read, and Python xlrd reading the raw values of the same cells (when python3 and xlrd are
// installed), alone and side by side with ours for the ratio. Then the workbook picture against the
// workbook read, alone and side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "support/ByteBuilder.h"

using namespace KvoGraphicVexum;

namespace {

const std::string kBenchData = KVO_BENCH_DATA_DIR;

// The workbook of cells cells, unpacked once into a file of the process's own folder.
class Workbooks {
public:
    ~Workbooks() { std::filesystem::remove_all(dir_); }

    const std::string& path(int64_t cells) {
        for (const auto& [count, path] : paths_) {
            if (count == cells)
                return path;
        }
        const std::string source = kBenchData + "/cells-" + std::to_string(cells) + ".xls.gz";
        std::vector<char> bytes;
        gzFile in = gzopen(source.c_str(), "rb");
        if (!in)
            throw std::runtime_error("cannot open " + source);
        char buffer[65536];
        for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        gzclose(in);
        std::filesystem::create_directories(dir_);
        const std::string target = (dir_ / ("cells-" + std::to_string(cells) + ".xls")).string();
        std::ofstream(target, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return paths_.emplace_back(cells, target).second;
    }

private:
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / ("kvo-bench-" + std::to_string(::getpid()));
    std::deque<std::pair<int64_t, std::string>> paths_;  // a deque: the paths handed out stay in place
};

Workbooks& workbooks() {
    static Workbooks instance;
    return instance;
}

// A reader that shows its sheet records, so that a walk can visit every stored cell.
struct WalkedReader : BiffRecord {
    using BiffRecord::sheets_;
};

// Reads the workbook at path and, with text, the display text of every cell through the page form
// of getCellString, as a renderer walks a sheet; returns the cell count.
int64_t readEveryCell(const std::string& path, bool text = true) {
    WalkedReader reader;
    reader.Init(path, 0, -1, false);
    reader.GetWorkbook(false);
    int64_t cells = 0;
    for (const auto& sheet : reader.sheets_) {
        XlsPage page;
        page.sheet = sheet.get();
        for (const auto& [row, cellsOfRow] : sheet->rows) {
            for (const XlsCellStore::Entry& entry : cellsOfRow.cells.entries()) {
                ++cells;
                if (!text)
                    continue;
                unsigned char flag = 0;
                benchmark::DoNotOptimize(
                    reader.getCellString(&page, int(row), entry.column, {0, 0, 1000, 1000}, flag));
            }
        }
    }
    return cells;
}

void countCells(benchmark::State& state, int64_t cells) {
    state.counters["cells"] = double(cells);
    state.counters["ns/cell"] = benchmark::Counter(double(cells) * double(state.iterations()) * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The cells read, without their display texts: what xlrd's raw values compare with.
void ReadEveryCell(benchmark::State& state) {
    const std::string& path = workbooks().path(state.range(0));
    int64_t cells = 0;
    for (auto _ : state)
        cells = readEveryCell(path, false);
    countCells(state, cells);
}

void ReadEveryCellWithText(benchmark::State& state) {
    const std::string& path = workbooks().path(state.range(0));
    int64_t cells = 0;
    for (auto _ : state)
        cells = readEveryCell(path);
    countCells(state, cells);
}

// Peak resident memory, in bytes, of a fresh process of this program that reads path with its
// display texts (the --peak-read form of main); -1 when it fails.
long childPeak(const std::string& path) {
    FILE* out = popen(("/proc/" + std::to_string(::getpid()) + "/exe --peak-read=" + path).c_str(), "r");
    long peak = -1;
    if (out) {
        if (std::fscanf(out, "%ld", &peak) != 1)
            peak = -1;
        pclose(out);
    }
    return peak;
}

// Peak memory above that of the tiny workbook (one row of the same cells by the same writer, so that
// the code and tables that any such workbook brings in are not counted), per byte of the file.
void PeakMemoryPerFileByte(benchmark::State& state) {
    const std::string& path = workbooks().path(state.range(0));
    const std::string& tiny = workbooks().path(20);
    double ratio = 0;
    for (auto _ : state)
        ratio = double(childPeak(path) - childPeak(tiny)) / double(std::filesystem::file_size(path));
    state.counters["peak/file"] = ratio;
    state.counters["file MiB"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

// xlrd reading the raw values of every cell of path, timed inside the interpreter (start-up
// apart): false when python3 with xlrd is not installed.
bool xlrdRead(const std::string& path, double& seconds, double& cells) {
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time, xlrd\n"
        "t = time.perf_counter(); b = xlrd.open_workbook(sys.argv[1]); n = 0\n"
        "for s in b.sheets():\n"
        "    for r in range(s.nrows): n += len(s.row_values(r))\n"
        "print(time.perf_counter() - t, n)' " + path + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return false;
    const bool read = std::fscanf(out, "%lf %lf", &seconds, &cells) == 2;
    pclose(out);
    return read;
}

void XlrdRawValues(benchmark::State& state) {
    const std::string& path = workbooks().path(state.range(0));
    double cells = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!xlrdRead(path, seconds, cells)) {
            state.SkipWithError("python3 with xlrd is not installed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cells"] = cells;
}

// ReadEveryCellWithText and XlrdRawValues side by side: each iteration times two reads of ours
// (the first warms the caches that the interpreter run before it took) and one of xlrd, so that
// both see the machine at the same speed. "ratio" is xlrd's time over ours.
void TextAgainstXlrd(benchmark::State& state) {
    const std::string& path = workbooks().path(state.range(0));
    std::chrono::steady_clock::duration ours{};
    double theirs = 0;
    for (auto _ : state) {
        readEveryCell(path);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readEveryCell(path));
        ours += std::chrono::steady_clock::now() - start;
        double seconds = 0;
        double cells = 0;
        if (!xlrdRead(path, seconds, cells)) {
            state.SkipWithError("python3 with xlrd is not installed");
            return;
        }
        theirs += seconds;
    }
    state.counters["ratio"] = theirs / std::chrono::duration<double>(ours).count();
}

// The workbook picture of a LibreOffice workbook with one chart, against reading that workbook: by
// default the one-chart workbook of the reader tests, whose chart document has 47 elements; the
// pie chart of the chart fixtures makes 177, among them a format for each slice.
const std::vector<uint8_t>& chartWorkbook(const std::string& fixture = "xls/chart-one.xls") {
    static std::map<std::string, std::vector<uint8_t>> workbooks;
    auto found = workbooks.find(fixture);
    if (found == workbooks.end())
        found = workbooks.emplace(fixture, kvotest::readFile(kvotest::dataPath(fixture))).first;
    return found->second;
}

void readChartWorkbook(const std::vector<uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    BiffRecord reader;
    reader.Init(&in, 0, -1, false);
    reader.GetWorkbook(false);
    benchmark::DoNotOptimize(reader.getChartCount(0));
}

void loadChartPicture(KvoGraphic::KVGraphicLoader& loader, const std::vector<uint8_t>& bytes) {
    benchmark::DoNotOptimize(loader.loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), nullptr));
    loader.clear(false);
}

void ReadChartWorkbook(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = chartWorkbook();
    for (auto _ : state)
        readChartWorkbook(bytes);
}

void LoadChartPicture(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = chartWorkbook();
    KvoGraphic::KVGraphicLoader loader;
    for (auto _ : state)
        loadChartPicture(loader, bytes);
}

// The two cases above side by side in one process: each iteration times a block of reads and then
// a block of loads, so that the machine's speed, which drifts from one run to the next on a shared
// host, is the same for both. "ratio" is the load's time over the read's.
void PictureAgainstRead(benchmark::State& state, const std::string& fixture) {
    constexpr int kBlock = 64;
    const std::vector<uint8_t>& bytes = chartWorkbook(fixture);
    KvoGraphic::KVGraphicLoader loader;
    std::chrono::steady_clock::duration read{};
    std::chrono::steady_clock::duration load{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i)
            readChartWorkbook(bytes);
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i)
            loadChartPicture(loader, bytes);
        const auto end = std::chrono::steady_clock::now();
        read += middle - start;
        load += end - middle;
    }
    const double loads = double(kBlock) * double(state.iterations());
    state.counters["read us"] = std::chrono::duration<double, std::micro>(read).count() / loads;
    state.counters["picture us"] = std::chrono::duration<double, std::micro>(load).count() / loads;
    state.counters["ratio"] = std::chrono::duration<double>(load) / std::chrono::duration<double>(read);
}

}  // namespace

BENCHMARK(ReadEveryCell)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEveryCellWithText)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(XlrdRawValues)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TextAgainstXlrd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemoryPerFileByte)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadChartWorkbook)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadChartPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PictureAgainstRead, chart_one, std::string("xls/chart-one.xls"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureAgainstRead, pie, std::string("xls/charts/pie.xls"))->Unit(benchmark::kMillisecond);

// With --peak-read=PATH: reads that workbook with its display texts and prints the process's
// peak resident memory in bytes. Otherwise the benchmarks.
int main(int argc, char** argv) {
    const std::string_view option = "--peak-read=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(option)) {
        readEveryCell(std::string(std::string_view(argv[1]).substr(option.size())));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss * 1024L);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
