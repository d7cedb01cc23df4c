// The OLE and graphic-service loaders on their own, and the lists of loaders that the host
// assigns per graphic type, as the conversion runs them.
#include <gtest/gtest.h>

#include <sstream>
#include <zlib.h>

#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "WindowsTestSupport.h"
#include "common/KVUri.h"
#include "support/MetafileBuilder.h"
#include "support/PictureBuilder.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace windowstest;
using wintest::factsOf;
using wintest::PicturePtr;

namespace {

// Builds a picture of 1440 by 720 units at 1440 units to the inch, so 1 by 0.5 inch.
std::vector<uint8_t> placeable() {
    return kvotest::placeableWmf(0, 0, 1440, 720, 1440, kvotest::wmfMetafile({{0x020C, {720, 1440}}}));
}

// A gzip stream of `metafile` followed by `zeros` zero bytes, written in pieces.
std::vector<uint8_t> gzipPadded(const std::vector<uint8_t>& metafile, size_t zeros) {
    // The zeroed allocator fields make zlib use its own allocation functions.
    z_stream z{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own format.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out;
    // One block of 1 MiB serves for all the padding, so memory grows with the compressed output
    // and not with `zeros`.
    const std::vector<uint8_t> chunk(1 << 20, 0);
    // Compresses one piece and appends what comes out. A completely filled buffer means that
    // deflate may hold more output, so the loop goes on until a call leaves room in it.
    const auto feed = [&](const uint8_t* data, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        do {
            uint8_t buffer[1 << 16];
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(metafile.data(), metafile.size(), Z_NO_FLUSH);
    // The body and the step take the same minimum of the same `left`, so the last piece is the
    // remainder: 2.5 MiB goes in as 1, 1 and 0.5 MiB.
    for (size_t left = zeros; left > 0; left -= std::min(left, chunk.size()))
        feed(chunk.data(), std::min(left, chunk.size()), Z_NO_FLUSH);
    // Finishing flushes what deflate still holds and writes the gzip trailer; without it the
    // stream would be cut short.
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

}  // namespace

class ExternalLoaders : public PictureFolder {
protected:
    ExternalLoaderRegistry& registry() { return *loader->getRegistry(); }
    // Puts the named loaders in place of the type's current list, in the order given. No names at
    // all means a count of 0 and leaves the type without a loader, as the JPEG case below expects.
    void assign(KVGraphicType type, std::initializer_list<const char*> names) {
        std::vector<icu::UnicodeString> list;
        for (const char* name : names)
            list.emplace_back(icu::UnicodeString::fromUTF8(name));
        loader->setLoaderType(type, int(list.size()), list.data());
    }
};

// Each image is converted twice, first with the default list and then with the assigned one. The
// first conversion shows that the file itself is good, so a placeholder after it comes from the
// assigned list.
TEST_F(ExternalLoaders, AssignedListsRunInTheirOrderUntilOneGivesAPicture) {
    const struct {
        const char* file;
        std::vector<uint8_t> data;
        KVGraphicType type;
        std::initializer_list<const char*> names;
        bool picture;
    } cases[] = {
        // The browser loader gives nothing here; OLE picture loading, named after it, does.
        {"a.bmp", wintest::bitmapFile(4, 4), KVGRAPHIC_BMP, {"ie_loader", "oleloader"}, true},
        // OLE picture loading does not read TIFF, which the default list leaves to the graphic service.
        {"a.tiff", sample("pixel/sample-lzw-le.tiff"), KVGRAPHIC_TIFF, {"OLELOADER"}, false},
        // A name that is none of the five appends nothing.
        {"a.png", sample("pixel/sample.png"), KVGRAPHIC_PNG, {"GS"}, false},
        {"a.jpg", sample("pixel/sample.jpg"), KVGRAPHIC_JPEG, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const KVPtr<KVGraphicImage> image = load(write(c.file, c.data));
        EXPECT_TRUE(convert(image.get())->getError().getCode() == 0);  // the default list converts it
        assign(c.type, c.names);
        const KVPtr<KVGraphicWinGDI> converted = convert(image.get());
        // A loaded bitmap is re-recorded by the conversion and arrives as an enhanced metafile;
        // when the list gives nothing, the placeholder icon arrives with the broken-file warning.
        EXPECT_EQ(factsOf(converted->getIPicture()).type, c.picture ? PICTYPE_ENHMETAFILE : PICTYPE_ICON);
        EXPECT_EQ(converted->getError().getCode(), c.picture ? 0 : KVERR_BROKEN);
    }
}

// The two loaders are called directly first, to show that one declines the file and the other
// takes it. The conversion with the default list then has to get from the one to the other without
// leaving a warning.
TEST_F(ExternalLoaders, AJpegTheGraphicServiceKeepsInCmykGoesOnToOlePictureLoading) {
    const KVPtr<KVGraphicImage> image = load(write("cmyk.jpg", kvotest::cmykJpeg(8, 8, 0, 255, 0, 0)));
    EXPECT_FALSE(registry().graphicServiceLoader(image.get()));
    EXPECT_EQ(factsOf(registry().oleLoader(image.get()).get()).type, PICTYPE_BITMAP);
    const KVPtr<KVGraphicWinGDI> converted = convert(image.get());
    EXPECT_EQ(factsOf(converted->getIPicture()).type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(converted->getError().getCode(), 0);
}

TEST_F(ExternalLoaders, TheGraphicServiceGivesBitmapsOfThePicturesSize) {
    for (const char* file : {"pixel/sample.png", "pixel/sample-packbits-be.tiff", "pixel/sample.jp2", "pixel/sample.gif"}) {
        SCOPED_TRACE(file);
        // The name has no extension, so the type has to be found from the data.
        const KVPtr<KVGraphicImage> image = load(write("x", sample(file)));
        const wintest::PictureFacts facts = factsOf(registry().graphicServiceLoader(image.get()).get());
        EXPECT_EQ(facts.type, PICTYPE_BITMAP);
        // HIMETRIC at 96 dpi: 64 pixels give 1693 and 48 pixels give 1270.
        EXPECT_EQ(facts.width, MulDiv(64, 2540, 96));
        EXPECT_EQ(facts.height, MulDiv(48, 2540, 96));
        // Each round writes its file under the same name, so the loader is cleared before the next
        // one.
        loader->clear(true);
    }
    // The graphic service loader declines a BMP.
    const KVPtr<KVGraphicImage> bmp = load(write("y.bmp", wintest::bitmapFile(4, 4)));
    EXPECT_FALSE(registry().graphicServiceLoader(bmp.get()));
}

TEST_F(ExternalLoaders, OleLoadingTakesFilesPathsStreamsAndDecompressedMetafiles) {
    const std::string wmf = write("a.wmf", placeable());
    // A local file, also one named with a fragment, is loaded by its path.
    for (const std::string& name : {wmf, wmf + "#frame"}) {
        const KVPtr<KVGraphicImage> image = load(name);
        EXPECT_EQ(factsOf(registry().oleLoader(image.get()).get()).type, PICTYPE_METAFILE) << name;
    }
    // Data in memory, and data a resolver gives, go through a stream.
    const std::vector<uint8_t> bmp = wintest::bitmapFile(5, 5);
    const KVPtr<KVGraphicImage> inMemory = graphictest::loadBytes(*loader, bmp);
    EXPECT_EQ(factsOf(registry().oleLoader(inMemory.get()).get()).type, PICTYPE_BITMAP);
    const std::vector<uint8_t> wmz = kvotest::gzip(placeable());
    // The resolver reads `wmz` by reference and hands out a new stream on each call, so `wmz` has
    // to live as long as the resolver is set.
    const auto previous = KvoCommon::KVUri::setResolver([&](const KvoCommon::KVUri&, icu::UnicodeString&) {
        return static_cast<std::istream*>(new std::istringstream(kvotest::toString(wmz)));
    });
    const KVPtr<KVGraphicImage> remote = load("http://pictures.example/a.wmz");
    // Restored before the assertion, which would leave the test on failure and keep a resolver
    // that refers to a dead local. The OLE loader below therefore works without this resolver.
    KvoCommon::KVUri::setResolver(previous);
    ASSERT_EQ(remote->getGraphicType(), KVGRAPHIC_WMF);
    EXPECT_EQ(factsOf(registry().oleLoader(remote.get()).get()).type, PICTYPE_METAFILE);
}

TEST_F(ExternalLoaders, ASourceWhoseDataIsGoneGivesNoPicture) {
    const std::string path = write("gone.jpg", sample("pixel/sample.jpg"));
    const KVPtr<KVGraphicImage> image = load(path);
    // The stream goes first, because Windows can refuse to delete a file that is still open. After
    // both steps neither the stream nor the path gives data.
    image->releaseLocalStream();
    std::filesystem::remove(path);
    EXPECT_FALSE(registry().graphicServiceLoader(image.get()));
    EXPECT_FALSE(registry().oleLoader(image.get()));
    EXPECT_EQ(convert(image.get())->getError().getCode(), KVERR_BROKEN);
}

// The decompressed copy stops at kMaxDecompressedMetafileBytes: a metafile padded beyond it is
// not loaded, one padded within it is.
TEST_F(ExternalLoaders, ADecompressedMetafileIsReadUpToTheMetafileLimitOnly) {
    const KVPtr<KVGraphicImage> bomb = load(write("bomb.wmz", gzipPadded(placeable(), kMaxDecompressedMetafileBytes + 1)));
    // The type is still recognised, so the empty result below comes from the loader and not from a
    // failed detection.
    ASSERT_EQ(bomb->getGraphicType(), KVGRAPHIC_WMF);
    EXPECT_FALSE(registry().oleLoader(bomb.get()));
    // 1 MiB of zeros after the metafile stays within the limit, and the trailing bytes do not
    // hinder loading.
    const KVPtr<KVGraphicImage> padded = load(write("padded.wmz", gzipPadded(placeable(), size_t(1) << 20)));
    EXPECT_TRUE(registry().oleLoader(padded.get()));
}
