// Pictures per second through the loader: a generated set of bitmaps loaded from memory and
// from files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"

using namespace KvoGraphic;

namespace {

// A BMP of headers alone: 14 bytes of file header and 40 of info header, with no pixel rows after
// them. That is why both the file size and the pixel offset are 54.
std::vector<uint8_t> bitmap(int32_t width, int32_t height) {
    kvotest::ByteBuilder b;
    b.text("BM").le32(54).le32(0).le32(54);
    b.le32(40).le32(static_cast<uint32_t>(width)).le32(static_cast<uint32_t>(height)).le16(1).le16(24);
    // 3780 pixels per metre is about 96 dpi (3780 * 0.0254 = 96.01).
    b.le32(0).le32(0).le32(3780).le32(3780).le32(0).le32(0);
    return b.data();
}

// 64 pictures from 7 x 5 to 448 x 320, no two of the same size, so no two have the same bytes.
std::vector<std::vector<uint8_t>> pictureSet() {
    std::vector<std::vector<uint8_t>> set;
    for (int i = 1; i <= 64; ++i)
        set.push_back(bitmap(i * 7, i * 5));
    return set;
}

// The set and the loader are made before the loop and stay out of the timing. One loader serves
// every round and is not cleared between rounds.
void LoadFromMemory(benchmark::State& state) {
    const auto set = pictureSet();
    KVGraphicLoader loader;
    for (auto _ : state) {
        for (const auto& bytes : set)
            benchmark::DoNotOptimize(
                loader.loadFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()), UnicodeString(), nullptr));
    }
    // One iteration loads the whole set, so 10 iterations count as 640 pictures.
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * set.size()), benchmark::Counter::kIsRate);
}

// Each round loads every file once; clearing the image cache makes every load read its file.
void LoadFromFile(benchmark::State& state) {
    const auto set = pictureSet();
    // The process id in the folder name keeps benchmark processes that run at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("kvo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<UnicodeString> names;
    for (size_t i = 0; i < set.size(); ++i) {
        const std::string path = (dir / ("p" + std::to_string(i) + ".bmp")).string();
        kvotest::writeFile(path, set[i]);
        names.push_back(UnicodeString::fromUTF8(path));
    }
    KVGraphicLoader loader;
    for (auto _ : state) {
        for (const auto& name : names)
            benchmark::DoNotOptimize(loader.loadFromFile(name, nullptr));
        // The clear runs inside the timed loop, so its cost is part of the rate.
        loader.clear(false);
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * names.size()), benchmark::Counter::kIsRate);
    // The files must last until the loop ends, since each round reads them again.
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(LoadFromMemory);
BENCHMARK(LoadFromFile);
