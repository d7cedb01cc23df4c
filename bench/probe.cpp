// Header probe time against file size: a picture of each format as a 1 MiB and as a 200 MiB file,
// the size made of data that its header reader does not need (sparse files; gzip data for EMZ),
// loaded through the loader. Equal times for both sizes show that a probe reads what the header
// needs, not the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"

using namespace KvoGraphic;
using kvotest::ByteBuilder;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// A picture file: `head` at its start, `tail` at its end, zeros between.
struct Sample {
    const char* name;
    KVGraphicType type;
    const char* ext;
    // Gets the full file size because some headers store a value derived from it: the BMP size and
    // height, the PNG data length, the TIFF directory offset.
    std::vector<uint8_t> (*head)(uint64_t size);
    std::vector<uint8_t> (*tail)(uint64_t size);
    // When set, the size is that of the unzipped data, and the tail is not written.
    bool gzip = false;
};

// The tail of formats that need nothing at the end; writeSparse then writes zero bytes there and
// the file keeps its size.
std::vector<uint8_t> none(uint64_t) { return {}; }

std::vector<uint8_t> bmpHead(uint64_t size) {
    ByteBuilder b;
    b.text("BM").le32(uint32_t(size)).le32(0).le32(54);
    // The height is the number of whole rows of 4096 * 3 = 12288 bytes that fit: 85 for 1 MiB,
    // 17066 for 200 MiB.
    b.le32(40).le32(4096).le32(uint32_t(size / (4096 * 3))).le16(1).le16(24);
    b.le32(0).le32(0).le32(3780).le32(3780).le32(0).le32(0);
    return b.data();
}

// The checksum fields of the chunks are written as zero, not computed.
std::vector<uint8_t> pngHead(uint64_t size) {
    ByteBuilder b;
    b.bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    b.be32(13).text("IHDR").be32(4096).be32(4096).bytes({8, 2, 0, 0, 0}).be32(0);
    b.be32(9).text("pHYs").be32(3780).be32(3780).bytes({1}).be32(0);
    // The 66 bytes are the signature (8), IHDR (25), pHYs (21), and the length, type and checksum
    // of IDAT itself (12). The data chunk thus reaches exactly to the end of the file: 1048510
    // bytes of data for 1 MiB.
    b.be32(uint32_t(size - 66)).text("IDAT");
    return b.data();
}

std::vector<uint8_t> gifHead(uint64_t) {
    ByteBuilder b;
    b.text("GIF89a").le16(4096).le16(4096).bytes({0, 0, 0});
    b.bytes({0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    // The last byte is the LZW code size; the zero filler that follows reads as an empty data
    // block, which ends the image data.
    b.bytes({','}).le16(0).le16(0).le16(4096).le16(4096).bytes({0, 8});
    return b.data();
}

std::vector<uint8_t> jpegHead(uint64_t) {
    ByteBuilder b;
    b.bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}).text("JFIF").bytes({0, 1, 1, 1, 0, 72, 0, 72, 0, 0});
    b.bytes({0xFF, 0xC0, 0, 17, 8}).be16(4096).be16(4096).bytes({3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    // The start of scan comes last, so the zero filler stands as scan data up to the end marker
    // from jpegTail. Zeros cannot be taken for a marker, which begins with 0xFF.
    b.bytes({0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3F, 0});
    return b.data();
}

std::vector<uint8_t> jpegTail(uint64_t) { return {0xFF, 0xD9}; }

// Entry count (2), three entries of 12 bytes, and the offset of the next directory (4): 42 bytes.
// It must equal the length of tiffTail, or the offset in the header misses the directory.
constexpr uint64_t kTiffIfdBytes = 2 + 3 * 12 + 4;

std::vector<uint8_t> tiffHead(uint64_t size) {
    ByteBuilder b;
    b.text("II").le16(42).le32(uint32_t(size - kTiffIfdBytes));
    return b.data();
}

// The IFD after the pixels, as common writers put it.
std::vector<uint8_t> tiffTail(uint64_t) {
    ByteBuilder b;
    b.le16(3).le16(256).le16(4).le32(1).le32(4096).le16(257).le16(4).le32(1).le32(4096);
    b.le16(259).le16(3).le32(1).le32(1).le32(0);
    return b.data();
}

std::vector<uint8_t> emfHead(uint64_t) {
    ByteBuilder b;
    b.le32(1).le32(88).le32(0).le32(0).le32(1000).le32(1000);
    // The frame is in hundredths of a millimetre: 210 x 297 mm.
    b.le32(0).le32(0).le32(21000).le32(29700).text(" EMF").le32(0x10000);
    b.le32(0).le32(0).le32(0).le32(0).le32(0).le32(0);
    b.le32(1024).le32(768).le32(320).le32(240);
    return b.data();
}

std::vector<uint8_t> wmfHead(uint64_t) {
    ByteBuilder b;
    // The box is 1440 units each way at 1440 units to the inch, so the picture is one inch square.
    b.le32(0x9AC6CDD7).le16(0).le16(0).le16(0).le16(1440).le16(1440).le16(1440).le32(0).le16(0);
    b.le16(1).le16(9).le16(0x300).le32(0).le16(0).le32(0).le16(0);
    return b.data();
}

const std::vector<Sample>& samples() {
    // Static, because the benchmarks registered below keep references to these entries until they
    // run.
    static const std::vector<Sample> all = {
        {"BMP", KVGRAPHIC_BMP, ".bmp", bmpHead, none},
        {"PNG", KVGRAPHIC_PNG, ".png", pngHead, none},
        {"GIF", KVGRAPHIC_GIF, ".gif", gifHead, none},
        {"JPEG", KVGRAPHIC_JPEG, ".jpg", jpegHead, jpegTail},
        {"TIFF", KVGRAPHIC_TIFF, ".tif", tiffHead, tiffTail},
        {"EMF", KVGRAPHIC_EMF, ".emf", emfHead, none},
        {"WMF", KVGRAPHIC_WMF, ".wmf", wmfHead, none},
        {"EMZ", KVGRAPHIC_EMF, ".emz", emfHead, none, true},
    };
    return all;
}

void writeSparse(const std::string& path, const std::vector<uint8_t>& head, const std::vector<uint8_t>& tail,
                 uint64_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    // Closed before the resize so that the head is on file and no later flush interferes.
    out.close();
    // Growing the file fills the new part with zeros, without writing them out one by one.
    std::filesystem::resize_file(path, size);
    // Opened for reading as well as writing, since opening for output alone would truncate the
    // file and lose the head.
    std::fstream end(path, std::ios::binary | std::ios::in | std::ios::out);
    end.seekp(std::streamoff(size - tail.size()));
    end.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
}

// Gzip data whose gunzipped form is `head` and zeros up to `size` bytes.
void writeGzip(const std::string& path, const std::vector<uint8_t>& head, uint64_t size) {
    // Level 1 is zlib's fastest compression, which is enough for a long run of zeros.
    gzFile gz = gzopen(path.c_str(), "wb1");
    gzwrite(gz, head.data(), unsigned(head.size()));
    const std::vector<char> zeros(kMiB, 0);
    // Subtracting the smaller of the two values brings the count to exactly 0 instead of wrapping
    // below it. With the 88-byte EMF head, 200 MiB takes 199 full blocks and one of 1048488 bytes.
    for (uint64_t left = size - head.size(); left > 0; left -= std::min(left, kMiB))
        gzwrite(gz, zeros.data(), unsigned(std::min(left, kMiB)));
    // The close writes out what zlib still buffers and the gzip trailer, so the file is complete
    // only after it.
    gzclose(gz);
}

// Writes the file, checks one untimed load, then times the loads.
void Probe(benchmark::State& state, const Sample& sample, uint64_t size) {
    const auto dir = std::filesystem::temp_directory_path() / ("kvo-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (std::string("p") + sample.ext)).string();
    if (sample.gzip)
        writeGzip(path, sample.head(size), size);
    else
        writeSparse(path, sample.head(size), sample.tail(size), size);
    const UnicodeString name = UnicodeString::fromUTF8(path);
    KVGraphicLoader loader;
    const KVGraphicLoader::ImagePtr image = loader.loadFromFile(name, nullptr);
    // A picture passes with the expected type and a width in either pixels or points. After
    // SkipWithError the timed loop runs no rounds, and the folder is still removed.
    if (image->getGraphicType() != sample.type || (image->getPixelX() == 0 && image->getLengthX(KvoCommon::KV_UNIT_PT) == 0))
        state.SkipWithError("the picture was not read as its format");
    // Drops the image of the check, so that the first timed load reads the file too.
    loader.clear(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader.loadFromFile(name, nullptr));
        loader.clear(false);
    }
    std::filesystem::remove_all(dir);
}

// Runs during static initialisation, before main, and gives names such as Probe/BMP/1MiB and
// Probe/BMP/200MiB. The sample is captured by reference, but the size by value because the loop
// variable is gone when the benchmark runs.
const bool registered = [] {
    for (const Sample& sample : samples())
        for (const uint64_t mib : {uint64_t{1}, uint64_t{200}})
            benchmark::RegisterBenchmark((std::string("Probe/") + sample.name + "/" + std::to_string(mib) + "MiB").c_str(),
                                         [&sample, mib](benchmark::State& state) { Probe(state, sample, mib * kMiB); });
    return true;
}();

}  // namespace
