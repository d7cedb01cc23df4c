// Every prefix of every committed sample, read by every header reader: a reader answers its own
// type or 0, reads without error (TIFF may raise only its documented 0x4E05), and a size it
// reports from a prefix is the sample's own size or 0, never a value made of bytes past the data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicAutoShape.h"
#include "KvoGraphic/KVGraphicCGM.h"
#include "KvoGraphic/KVGraphicGIF.h"
#include "KvoGraphic/KVGraphicJP2.h"
#include "KvoGraphic/KVGraphicJPEG.h"
#include "KvoGraphic/KVGraphicJPX.h"
#include "KvoGraphic/KVGraphicPNG.h"
#include "KvoGraphic/KVGraphicTIFF.h"
#include "common/KVError.h"
#include "support/ByteBuilder.h"
#include "support/HeaderReader.h"

using namespace KvoGraphic;

namespace {

// The zeros mean "no size known", which the test accepts from a shortened file.
struct Size {
    int x = 0;
    int y = 0;
};

// Hides the class of a reader behind two functions, so that one loop can run readers of different
// classes.
struct ReaderRow {
    const char* name;
    KVGraphicType type;
    std::function<KVGraphicType(const std::string&)> check;
    std::function<Size(const std::string&)> read;
};

// The two lambdas hold nothing but the type T. The read function copies the size out before its
// image is released.
template <class T>
ReaderRow reader(const char* name, KVGraphicType type) {
    return {name, type, [](const std::string& b) { return kvotest::HeaderReader<T>::check(b); },
            [](const std::string& b) {
                auto image = kvotest::HeaderReader<T>::read(b);
                return Size{image->getPixelX(), image->getPixelY()};
            }};
}

std::vector<ReaderRow> readers() {
    return {reader<KVGraphicPNG>("PNG", KVGRAPHIC_PNG),       reader<KVGraphicGIF>("GIF", KVGRAPHIC_GIF),
            reader<KVGraphicJPEG>("JPEG", KVGRAPHIC_JPEG),    reader<KVGraphicTIFF>("TIFF", KVGRAPHIC_TIFF),
            reader<KVGraphicJP2>("JP2", KVGRAPHIC_JP2),       reader<KVGraphicJPX>("JPX", KVGRAPHIC_JPX),
            reader<KVGraphicAutoShape>("AutoShape", KVGRAPHIC_AUTOSHAPE),
            reader<KVGraphicCGM>("CGM", KVGRAPHIC_CGM)};
}

}  // namespace

// Every reader also gets the samples of the other formats, since read does not ask the format test
// first. That covers data whose first bytes make no sense to the reader.
TEST(PixelReaderTruncation, EveryPrefixOfEverySample) {
    const std::vector<ReaderRow> rows = readers();
    for (const char* sample : {"sample.png", "stencil.png", "sample.jpg", "sample.gif", "sample-lzw-le.tiff",
                               "sample-packbits-be.tiff", "sample.jp2", "sample.autoshape"}) {
        const std::string path = kvotest::dataPath(std::string("pixel/") + sample);
        const std::string whole = kvotest::toString(kvotest::readFile(path));
        for (const ReaderRow& r : rows) {
            Size full;
            try {
                // The size read from the whole file is the reference for its prefixes, even when
                // the reader does not know the format and reports 0.
                full = r.read(whole);
            } catch (const KvoCommon::KVError& e) {
                ADD_FAILURE() << r.name << " on " << sample << ": " << e.what();
                // Without a reference size the prefixes cannot be judged, so this pair of reader
                // and sample is left out after the failure is noted.
                continue;
            }
            // Starts with the empty prefix and stops one byte short of the whole file, which has
            // been read above.
            for (size_t n = 0; n < whole.size(); ++n) {
                const std::string prefix = whole.substr(0, n);
                const KVGraphicType found = r.check(prefix);
                ASSERT_TRUE(found == r.type || found == KVGRAPHIC_NONE) << r.name << " " << sample << " " << n;
                // Called even if the format test has just said no. An error thrown here is not
                // caught and fails the test.
                const Size got = r.read(prefix);
                // Width and height are judged apart, because a cut may fall between the two
                // fields. The first wrong value ends the test, which keeps one faulty reader from
                // reporting thousands of prefixes.
                ASSERT_TRUE(got.x == 0 || got.x == full.x) << r.name << " " << sample << " " << n << ": " << got.x;
                ASSERT_TRUE(got.y == 0 || got.y == full.y) << r.name << " " << sample << " " << n << ": " << got.y;
            }
        }
    }
}
