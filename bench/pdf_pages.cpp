// Page count and shown size of a PDF of 1,000 pages laid out as a typical producer writes them (one
// /Pages node over every page; each page with its box, resources and content stream): through the
// loader in this process, as `kvgraphic info` in a process of its own, and, for the side-by-side
// ratio of the last two, pdfinfo on the same file (when it is installed). Whole processes are
// timed as the wall time from start to exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unicode/unistr.h>
#include <unistd.h>

#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"
#include "support/PdfBuilder.h"

namespace {

constexpr int kPages = 1000;

// The document of kPages pages, written once into a folder of the process's own.
class PagesFile {
public:
    PagesFile() {
        kvotest::PdfBuilder pdf;
        const int pages = pdf.reserve();
        const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        std::string kids;
        for (int page = 1; page <= kPages; ++page) {
            const std::string text = "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(page) + ") Tj ET";
            const int contents =
                pdf.add("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
            kids += std::to_string(pdf.add("<< /Type /Page /MediaBox [0 0 612 792] /Rotate 0 /Parent " +
                                           std::to_string(pages) + " 0 R /Resources << /ProcSet [/PDF /Text] "
                                           "/Font << /F1 " + std::to_string(font) + " 0 R >> >> /Contents " +
                                           std::to_string(contents) + " 0 R >>")) +
                    " 0 R ";
        }
        pdf.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
        std::filesystem::create_directories(dir_);
        kvotest::writeFile(path_, kvotest::toBytes(pdf.build(pdf.add("<< /Type /Catalog /Pages " +
                                                                     std::to_string(pages) + " 0 R >>"))));
    }
    ~PagesFile() { std::filesystem::remove_all(dir_); }

    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / ("kvo-bench-" + std::to_string(::getpid()));
    std::string path_ = (dir_ / "pages-1000.pdf").string();
};

const std::string& pagesFile() {
    static PagesFile file;
    return file.path();
}

// A fresh loader for every load, as every run of the host program has.
void LoadPageCountAndSize(benchmark::State& state) {
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(pagesFile());
    for (auto _ : state) {
        KvoGraphic::KVGraphicLoader loader;
        benchmark::DoNotOptimize(loader.loadFromFile(name, nullptr));
    }
}

// Runs `command` to its end `state`'s iterations, timing each run; false when it fails.
bool timeCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* out = popen((command + " >/dev/null 2>&1").c_str(), "r");
        if (!out || pclose(out) != 0)
            return false;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return true;
}

void KvgraphicInfo(benchmark::State& state) {
    if (!timeCommand(state, std::string(KVO_HOST_PROGRAM) + " info " + pagesFile()))
        state.SkipWithError("kvgraphic info failed");
}

void PdfinfoSameFile(benchmark::State& state) {
    if (!timeCommand(state, "pdfinfo " + pagesFile()))
        state.SkipWithError("pdfinfo is not installed");
}

}  // namespace

BENCHMARK(LoadPageCountAndSize)->Unit(benchmark::kMillisecond);
BENCHMARK(KvgraphicInfo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PdfinfoSameFile)->UseManualTime()->Unit(benchmark::kMillisecond);
