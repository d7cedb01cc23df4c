/*
 * Exercises the graphic loader from its entry points (file names, URIs, base64 text, streams,
 * memory, document nodes) down to the format tests that pick an image class. Many tests turn on
 * state that the loader keeps between calls: images, remembered failures and fetched data, each
 * dropped at a different moment. The usual pattern is therefore to load, change or release
 * something, and load again, comparing pointers, sizes or error codes. A first failure throws a
 * KVError, whereas a repeated one mostly returns the broken-image picture, so the order of calls
 * within a test matters. The last tests compare the autodetection shortcut for compound files with
 * a run of all format tests in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "GraphicTestSupport.h"
#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicFormats.h"
#include "KvoGraphic/KVGraphicRaster.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"
#include "common/KVUri.h"
#include "common/KVUtil.h"

using namespace KvoGraphic;
using namespace graphictest;
using KvoCommon::KVError;
using KvoCommon::KVPtr;
using KvoCommon::KVRCObject;

namespace {

// A file of `bytes` in a fresh temporary folder, removed with the fixture.
class LoaderTest : public ::testing::Test {
protected:
    // Process id and test name together make the folder unique, so test processes running side by
    // side do not see each other's files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kvo-loader-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the full path. Some tests call it twice with one name to change the file behind a
    // cached image.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        kvotest::writeFile(path, bytes);
        return path;
    }

    std::filesystem::path dir_;
    // The fixture is built anew for each test, so each starts with empty caches and no remembered
    // failures.
    KVGraphicLoader loader;
};

// Gives 0 when the load succeeds, so a test expecting a code also fails if nothing was thrown.
// Exceptions other than KVError pass through and end the test.
uint16_t codeOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const KVError& e) {
        return e.getCode();
    }
    return 0;
}

// Makes an owned copy in the form that loadFromBase64 takes, a pointer and a length; the vector
// has to live until the call returns.
std::vector<uint16_t> utf16(const UnicodeString& s) { return std::vector<uint16_t>(s.getBuffer(), s.getBuffer() + s.length()); }

UnicodeString dataUriOf(const std::string& bytes, const char* mediaType) {
    std::istringstream in(bytes);
    return KvoCommon::KVUtil::encodeBase64(in, -1, UnicodeString(mediaType, -1, US_INV), UnicodeString());
}

// Encodes to a whole data URI and cuts it behind the first comma, which leaves the bare base64
// text.
UnicodeString base64Of(const std::vector<uint8_t>& bytes) {
    std::istringstream in(kvotest::toString(bytes));
    const UnicodeString uri = KvoCommon::KVUtil::encodeBase64(in, -1, UNICODE_STRING_SIMPLE("image/bmp"), UnicodeString());
    return UnicodeString(uri, uri.indexOf(u',') + 1);
}

// The usual sample, 40 by 30; other pictures in these tests have other sizes, so a size tells
// which data was read.
const std::vector<uint8_t> kBmp = bmpHeader(40, 30, 24, 3780, 3780);

}  // namespace

TEST_F(LoaderTest, SameFileTwiceIsOneImageUntilAbandoned) {
    const std::string a = write("a.bmp", kBmp);
    const std::string b = write("b.bmp", bmpHeader(2, 2, 8, 0, 0));
    KVGraphicImage* first = loader.loadFromFile(u(a), nullptr).get();  // only the cache holds it now
    EXPECT_EQ(loader.loadFromFile(u(a), nullptr).get(), first);
    EXPECT_EQ(first->getOrgFileName(), u(a));
    // The base URI is the folder with its closing slash, without the file name.
    EXPECT_EQ(first->getBaseUri(), u(dir_.string() + "/"));

    // A load of another name drops the images that only the cache holds; the file is read again.
    auto other = loader.loadFromFile(u(b), nullptr);
    write("a.bmp", bmpHeader(9, 9, 8, 0, 0));
    auto again = loader.loadFromFile(u(a), nullptr);
    // The new width proves the second read. Comparing with the old pointer would prove nothing,
    // since a new image may get the freed address.
    EXPECT_EQ(again->getPixelX(), 9);
    // This image is still held by the test, so loading the other name in between did not drop it
    // from the cache.
    auto held = loader.loadFromFile(u(b), nullptr);
    EXPECT_EQ(held.get(), other.get());
}

TEST_F(LoaderTest, CachedImageKeepsFirstParameters) {
    const std::string a = write("a.bmp", kBmp);
    KVOParameters p1;
    p1.pixelWidth = KVLength(0.75f);
    KVOParameters p2;
    p2.pixelWidth = KVLength(2.0f);
    auto first = loader.loadFromFile(u(a), &p1);
    auto second = loader.loadFromFile(u(a), &p2);
    EXPECT_EQ(first.get(), second.get());
    // The parameters belong to the cached image: the second load finds it by name and its 2.0 has
    // no effect.
    EXPECT_EQ(second->getPxUnitSizeX().pt(), 0.75f);
}

TEST_F(LoaderTest, FailuresAreRememberedAndAnsweredWithTheBrokenImage) {
    const std::string missing = (dir_ / "missing.bmp").string();
    // The first attempt throws and records the name; the second, with the same name, returns the
    // broken picture instead of throwing. A missing file and unrecognised data differ in their
    // codes, 0x4E04 and 0x4E06.
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(u(missing), nullptr); }), 0x4E04);
    auto broken = loader.loadFromFile(u(missing), nullptr);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(loader.isBrokenImage(broken.get()));
    EXPECT_FALSE(loader.isBrokenImage(nullptr));
    // The broken picture itself reports no error: code 0 and a first integer of -1 are the empty
    // record.
    EXPECT_EQ(broken->getError().getCode(), 0);
    EXPECT_EQ(broken->getError().getInt1(), -1);

    const std::string junk = write("junk.bmp", kvotest::toBytes("not a picture at all"));
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(u(junk), nullptr); }), 0x4E06);
    EXPECT_TRUE(loader.isBrokenImage(loader.loadFromFile(u(junk), nullptr).get()));

    // clear(false) forgets the failures: the source is read again.
    loader.clear(false);
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(u(junk), nullptr); }), 0x4E06);
    // An empty name throws both times, so callers never get the broken picture for it.
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(UnicodeString(), nullptr); }), 0x4E02);
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(UnicodeString(), nullptr); }), 0x4E02);  // never recorded
}

TEST_F(LoaderTest, FragmentFailureIsRecordedUnderTheLocalPath) {
    // The name the host wrote and the requested name differ only when a URI maps to another
    // local path; a file: URI does.
    const std::string junk = write("junk.bin", kvotest::toBytes("????????"));
    const UnicodeString uri = u("file://" + junk);
    // The URI and its local path are two names for one file. The second load uses the URI again
    // and must find the failure, whichever of the two names it was recorded under.
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(uri, nullptr); }), 0x4E06);
    auto second = loader.loadFromFile(uri, nullptr);
    EXPECT_TRUE(loader.isBrokenImage(second.get()));
}

// A file: URI with an escaped "#" names the file with the "#" in it, and loads it.
TEST_F(LoaderTest, FileUriWithEscapedNumberSign) {
    write("a#b.bmp", kBmp);
    // %23 is unescaped only after the fragment has been split off; done earlier, the name would
    // break at the "#" and the file would not be found.
    const UnicodeString uri = u("file://" + dir_.string() + "/a%23b.bmp");
    auto image = loader.loadFromFile(uri, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixelX(), 40);
    EXPECT_EQ(image->getError().getCode(), 0);
    EXPECT_EQ(loader.loadFromFile(uri, nullptr).get(), image.get());
    EXPECT_EQ(loader.checkFromFile(uri, KVGRAPHIC_NONE), KVGRAPHIC_BMP);
    // A literal "#" after the escaped one does start a fragment, and the image reports it
    // including the sign.
    EXPECT_EQ(loader.loadFromFile(uri + u"#page=2", nullptr)->getFragment(), UNICODE_STRING_SIMPLE("#page=2"));
}

TEST(Loader, BuiltInFallbackPictures) {
    // No file is involved: these pictures come from the loader itself.
    KVGraphicLoader loader;
    for (bool broken : {true, false}) {
        auto image = broken ? loader.getBrokenImage(nullptr) : loader.getNoPreviewImage(nullptr);
        ASSERT_TRUE(image);
        auto* bmp = static_cast<KVGraphicRaster*>(image.get());
        EXPECT_EQ(bmp->getGraphicType(), KVGRAPHIC_BMP);
        EXPECT_EQ(bmp->getPixelX(), 32);
        EXPECT_EQ(bmp->getPixelY(), 32);
        EXPECT_EQ(bmp->getBitsPerPixel(), 4);
        // 3780 pixels per metre times 0.0254 gives 96.012, the nearest a BMP's whole number comes
        // to 96.
        EXPECT_FLOAT_EQ(bmp->getXDpi(), 96.012f);
        EXPECT_TRUE(bmp->getOrgFileName().isEmpty());
        std::istream* data = bmp->getLocalStream();
        ASSERT_NE(data, nullptr);
        data->seekg(0, std::ios::end);
        // 54 bytes of headers, 64 of palette for 16 colours, and 32 rows of 16 bytes at 4 bits per
        // pixel: 54 + 64 + 512 = 630.
        EXPECT_EQ(data->tellg(), 630);
    }
    // Repeated calls share one image per kind, which is what lets isBrokenImage recognise it by
    // identity.
    EXPECT_EQ(loader.getBrokenImage(nullptr).get(), loader.getBrokenImage(nullptr).get());
    EXPECT_NE(loader.getBrokenImage(nullptr).get(), loader.getNoPreviewImage(nullptr).get());
}

TEST_F(LoaderTest, EnvironmentReplacesFallbackPictures) {
    ::setenv("ZUL_BROKENIMG", (dir_ / "none.bmp").c_str(), 1);
    // The variable names a file that does not exist, so the built-in picture, 32 wide, has to step
    // in.
    auto builtIn = loader.getBrokenImage(nullptr);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->getPixelX(), 32);

    ::setenv("ZUL_NOPREVIMG", write("nopreview.bmp", kBmp).c_str(), 1);
    auto replaced = loader.getNoPreviewImage(nullptr);
    ASSERT_TRUE(replaced);
    // 40 is the width of the file named by the variable. Both variables are removed afterwards
    // because the environment belongs to the process and would reach later tests.
    EXPECT_EQ(replaced->getPixelX(), 40);
    ::unsetenv("ZUL_BROKENIMG");
    ::unsetenv("ZUL_NOPREVIMG");
}

TEST_F(LoaderTest, MediaTypesAndHints) {
    // A mimeType comes from the call and a hint from the parameters' contentType. A warning of 0
    // expects a clean record, and argument is the type that the message must name.
    struct Case {
        const char* mimeType;
        const char* hint;
        uint16_t warning;
        const char* argument;
    };
    const Case cases[] = {
        {"image/bmp", "", 0, ""},
        {"IMAGE/BMP", "", 0, ""},
        {"image/jpeg", "", 0x4F02, "image/jpeg"},          // its test fails: autodetect, warning
        {"text/plain", "", 0x4F02, "text/plain"},          // BMP is no text format
        {"application/xml", "", 0x4F02, "application/xml"},  // no row: warning
        {"", "content-type: image/bmp ", 0, ""},
        {"", " image/bmp", 0, ""},
        {"", "image/png", 0x4F02, "image/png"},
        {"", "content-type:x/y", 0x4F02, "x/y"},
        {"", "auto", 0, ""},                                 // the automatic hint counts as none
        {"", "namespace-uri: urn:other", 0, ""},             // other namespaces give no hint
        {"image/png", "image/png", 0x4F02, "image/png"},   // the failed type is not tested again
        {"image/png", "image/gif", 0x4F02, "image/gif"},   // both failed: the hint's text
        {"image/png", "image/bmp", 0x4F02, "image/png"},   // the hint's test accepts; the type conflicts
    };
    for (const Case& c : cases) {
        KVOParameters params;
        params.contentType = u(c.hint);
        const auto text = utf16(base64Of(kBmp));
        // The data is a BMP in each case, so the labels can change the warning but never the type
        // found.
        auto image = loader.loadFromBase64(text.data(), static_cast<int>(text.size()), UnicodeString(), &params,
                                           u(c.mimeType), 0);
        // The cache goes by the text and not by the labels; without this the next case would get
        // this image along with its warning.
        loader.clear(false);  // the next case loads the same text again
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_BMP);
        EXPECT_EQ(image->getError().getCode(), c.warning) << c.mimeType << " | " << c.hint;
        // For example, image/png with the hint image/gif expects "Conflict media-type:
        // image/gif.", and no warning expects an empty message.
        const std::string expected = c.warning ? "Conflict media-type: " + std::string(c.argument) + "." : "";
        EXPECT_EQ(narrow(image->getError().getMessage()), expected) << c.mimeType << " | " << c.hint;
    }
}

// A text picture labelled with any "text/" type or hint raises no warning; other types still do.
TEST_F(LoaderTest, TextPictureTakesTextTypes) {
    // The smallest picture that a text format accepts: one empty root element in the SVG
    // namespace.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"10pt\"/>";
    struct Case {
        const char* mimeType;
        const char* hint;
        uint16_t warning;
    };
    // Only a "text/" label is excused for a text format. application/xml still warns, and so does
    // the MathML namespace, which names a different format from the one found.
    const Case cases[] = {
        {"text/xml", "", 0},
        {"application/xml", "", 0x4F02},
        {"", "text/plain", 0},
        {"", "namespace-uri: http://www.w3.org/2000/svg", 0},
        {"", "namespace-uri: http://www.w3.org/1998/Math/MathML", 0x4F02},
    };
    for (const Case& c : cases) {
        KVOParameters params;
        params.contentType = u(c.hint);
        const auto text = utf16(base64Of(kvotest::toBytes(svg)));
        auto image = loader.loadFromBase64(text.data(), static_cast<int>(text.size()), UnicodeString(), &params,
                                           u(c.mimeType), 0);
        // Drops the cached image so that the next label is judged afresh on the same text.
        loader.clear(false);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_SVG);
        EXPECT_EQ(image->getError().getCode(), c.warning) << c.mimeType << " | " << c.hint;
    }
}

TEST_F(LoaderTest, GzipDataOfNoGzipFormatIsUnknown) {
    // The bitmap would load if unpacked, but no BMP is looked for inside gzip data here. Empty
    // input ends with the same code.
    EXPECT_EQ(codeOf([&] { loadBytes(loader, kvotest::gzip(kBmp)); }), 0x4E06);
    EXPECT_EQ(codeOf([&] { loadBytes(loader, {}); }), 0x4E06);
}

// A hint of a gzip-capable format switches the buffer to the unpacked bytes; a picture found
// there whose class does not unpack its data itself reads those bytes, so its toString loads again.
TEST_F(LoaderTest, PictureFoundInUnpackedDataReadsItsOwnBytes) {
    const std::vector<uint8_t> png = kvotest::readFile(kvotest::dataPath("pixel/sample.png"));
    for (const char* hint : {"image/svg+xml", "application/mathml+xml"}) {
        SCOPED_TRACE(hint);
        // A loader of its own for each hint keeps the second round from finding the image of the
        // first.
        KVGraphicLoader fresh;
        KVOParameters params;
        params.contentType = UnicodeString(hint, -1, US_INV);
        auto image = loadBytes(fresh, kvotest::gzip(png), &params);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_PNG);
        // The hint led to the unpacking, but the picture is not of that format, hence the conflict
        // warning beside a successful load.
        EXPECT_EQ(image->getError().getCode(), 0x4F02);
        std::istream* data = image->getLocalStream();
        ASSERT_TRUE(data);
        std::ostringstream bytes;
        bytes << data->rdbuf();
        // The stream holds the plain PNG, not the gzip data that was handed in.
        EXPECT_EQ(bytes.str(), kvotest::toString(png));
        // The text form must carry the unpacked bytes under the right type: the reload finds the
        // PNG again, this time without a warning.
        auto again = fresh.loadFromString(image->toString(), UnicodeString(), nullptr);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getGraphicType(), KVGRAPHIC_PNG);
        EXPECT_EQ(again->getPixelX(), image->getPixelX());
        EXPECT_EQ(again->getError().getCode(), 0);
    }
}

TEST_F(LoaderTest, Base64IsCachedAndRecordedUnderItsText) {
    const auto text = utf16(base64Of(kBmp));
    auto first = loader.loadFromBase64(text.data(), static_cast<int>(text.size()), UnicodeString(), nullptr,
                                       UnicodeString(), 3);
    auto second = loader.loadFromBase64(text.data(), static_cast<int>(text.size()), UnicodeString(), nullptr,
                                        UnicodeString(), 0);
    // The page is not part of the key: the second call asks for page 0 and still gets the image
    // loaded with page 3.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->getFragment(), UNICODE_STRING_SIMPLE("#page=3"));

    // Valid base64 for six zero bytes, so it decodes but no format takes it: unknown data rather
    // than a decoding error.
    const auto junk = utf16(UNICODE_STRING_SIMPLE("AAAAAAAA"));
    EXPECT_EQ(codeOf([&] {
                  loader.loadFromBase64(junk.data(), static_cast<int>(junk.size()), UnicodeString(), nullptr,
                                        UnicodeString(), 0);
              }),
              0x4E06);
    auto broken = loader.loadFromBase64(junk.data(), static_cast<int>(junk.size()), UnicodeString(), nullptr,
                                        UnicodeString(), 0);
    EXPECT_TRUE(loader.isBrokenImage(broken.get()));
}

TEST_F(LoaderTest, StringsDataUrisAndToString) {
    // Text without a "data:" prefix is taken as bare base64.
    auto fromBare = loader.loadFromString(base64Of(kBmp), UnicodeString(), nullptr);
    ASSERT_TRUE(fromBare);
    const UnicodeString text = fromBare->toString();
    EXPECT_TRUE(text.startsWith(UNICODE_STRING_SIMPLE("data:image/bmp"))) << narrow(text);
    // What toString writes, loadFromString reads back, through the same cache key.
    auto fromUri = loader.loadFromString(text, UnicodeString(), nullptr);
    ASSERT_TRUE(fromUri);
    EXPECT_EQ(fromUri->getPixelX(), 40);
    // The media type that toString wrote matches the data, so the round trip leaves no warning.
    EXPECT_EQ(fromUri->getError().getCode(), 0);

    // A data URI by name goes through the memory-stream cache, which clear(false) keeps.
    auto byName = loader.loadFromFile(text, nullptr);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->getPixelY(), 30);
    // The stream is found under the full URI text, the same string the load was given.
    EXPECT_NE(loader.getMemStreamFromMap(text), nullptr);
    loader.clear(false);
    EXPECT_NE(loader.getMemStreamFromMap(text), nullptr);
    EXPECT_EQ(loader.loadFromFile(text, nullptr)->getPixelX(), 40);
    // Only the full clear also empties the stream cache; the plain one above leaves it alone.
    loader.clear(true);
    EXPECT_EQ(loader.getMemStreamFromMap(text), nullptr);
    EXPECT_EQ(byName->getPixelX(), 40);  // the image keeps its data alive
    EXPECT_FALSE(byName->toString().isEmpty());
}

// Base64 text that does not decode fails as a data URI that does not: 0x4E03, recorded.
TEST_F(LoaderTest, BadBase64FailsLikeABadDataUri) {
    const std::string png = kvotest::toString(kvotest::readFile(kvotest::dataPath("pixel/sample.png")));
    const UnicodeString uri = dataUriOf(png, "image/png");
    // The signature and the whole IHDR chunk, then characters outside the alphabet.
    const UnicodeString bad = UnicodeString(uri, uri.indexOf(u',') + 1, 60) + UNICODE_STRING_SIMPLE("@@@@@");
    // The vector is named here because the lambda below reads it by reference at each call.
    const auto text = utf16(bad);
    const auto load = [&] {
        return loader.loadFromBase64(text.data(), int(text.size()), UnicodeString(), nullptr, UnicodeString(), 0);
    };
    // The 60 good characters decode to 45 bytes, more than the 33 of signature and IHDR chunk. A
    // format could thus be recognised from the start, but the broken tail has to win with 0x4E03.
    EXPECT_EQ(codeOf(load), 0x4E03);
    EXPECT_TRUE(loader.isBrokenImage(load().get()));
    // The string forms share the base64 text's key, so each gets a loader of its own.
    const UnicodeString dataUri = UNICODE_STRING_SIMPLE("data:image/png;base64,") + bad;
    const std::function<void(KVGraphicLoader&)> forms[] = {
        [&](KVGraphicLoader& l) { l.loadFromString(bad, UnicodeString(), nullptr); },
        [&](KVGraphicLoader& l) { l.loadFromString(dataUri, UnicodeString(), nullptr); },
        [&](KVGraphicLoader& l) { l.loadFromFile(dataUri, nullptr); },
    };
    for (const auto& form : forms) {
        // A shared loader would answer the second form with the broken picture remembered from the
        // first, and nothing would be thrown.
        KVGraphicLoader fresh;
        EXPECT_EQ(codeOf([&] { form(fresh); }), 0x4E03);
    }
}

// A long data URI is named in messages by its media type and length and kept in the caches by
// its digest; a failed one keeps no data.
TEST_F(LoaderTest, LongDataUrisAreNamedShortAndKeptByDigest) {
    const UnicodeString bad = dataUriOf(std::string(90000, 'Q'), "image/png");
    // 90000 bytes encode to 120000 characters, and "data:image/png;base64," adds 22; the message
    // further down quotes this total.
    ASSERT_EQ(bad.length(), 120022);
    try {
        loader.loadFromFile(bad, nullptr);
        FAIL() << "loaded";
    } catch (const KVError& e) {
        // The text decodes well but yields only the letter Q, so the code is that of unknown data,
        // not of a failed decoding.
        EXPECT_EQ(e.getCode(), 0x4E06);
        EXPECT_EQ(e.getMessage(), UNICODE_STRING_SIMPLE("Unknown or unsupported graphic file format: "
                                                        "\"data:image/png, 120022 characters\""));
    }
    EXPECT_TRUE(loader.isBrokenImage(loader.loadFromFile(bad, nullptr).get()));
    // The failure is remembered, as the line above shows, but the data fetched for it is not kept.
    EXPECT_EQ(loader.getMemStreamFromMap(bad), nullptr);

    const UnicodeString good = dataUriOf(kvotest::toString(bmpHeader(7, 8, 1, 0, 0, 0, 3000)), "image/bmp");
    auto first = loader.loadFromFile(good, nullptr);
    EXPECT_EQ(first->getPixelX(), 7);
    EXPECT_EQ(loader.loadFromFile(good, nullptr).get(), first.get());
    // A successful load does keep its data, still found by the full text.
    EXPECT_NE(loader.getMemStreamFromMap(good), nullptr);
    const auto text = utf16(UnicodeString(good, good.indexOf(u',') + 1));
    const auto fromBase64 = [&] {
        return loader.loadFromBase64(text.data(), int(text.size()), UnicodeString(), nullptr, UnicodeString(), 0);
    };
    // Holding the first result keeps it from being dropped, so the equal pointer must come from
    // the cache.
    auto held = fromBase64();
    EXPECT_EQ(fromBase64().get(), held.get());
}

TEST_F(LoaderTest, Streams) {
    auto* owned = new std::istringstream(kvotest::toString(kBmp));
    EXPECT_EQ(loader.loadLocalFile(*owned, nullptr)->getPixelX(), 40);

    std::istringstream borrowed(kvotest::toString(bmpHeader(5, 6, 8, 0, 0)));
    auto image = loader.loadFromStream(&borrowed, nullptr);
    // The image works on the caller's own stream without copying, so that stream has to outlive
    // the image's use of it.
    EXPECT_EQ(image->getLocalStream(), &borrowed);

    auto temp = std::make_unique<std::istringstream>(kvotest::toString(bmpHeader(7, 8, 1, 0, 0, 0, 3000)));
    auto fromTemp = loader.loadFromTempStream(temp.get(), nullptr);
    temp.reset();  // the host closes its stream: the image still has all the data
    std::istream* data = fromTemp->getLocalStream();
    data->seekg(0, std::ios::end);
    // 54 bytes of headers and the 3000 that follow. The source stream is gone by now, so this is
    // data the image holds itself.
    EXPECT_EQ(data->tellg(), 3054);
    EXPECT_EQ(fromTemp->getPixelX(), 7);

    // The bytes of a memory load are read in place, and the image keeps a copy of its own: the
    // caller may change and free them once the load returns.
    auto bytes = std::make_unique<std::vector<uint8_t>>(bmpHeader(9, 4, 8, 0, 0, 0, 20000));
    const std::string original = kvotest::toString(*bytes);
    auto fromMemory = loadBytes(loader, *bytes);
    // Overwriting before freeing matters: freed memory might still show the old bytes, and a stale
    // pointer would go unnoticed.
    std::fill(bytes->begin(), bytes->end(), uint8_t{0xEE});
    bytes.reset();
    std::istream* copy = fromMemory->getLocalStream();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*copy), {}), original);
    EXPECT_EQ(fromMemory->getPixelX(), 9);
}

TEST_F(LoaderTest, ResolverStreamsAndFailures) {
    const std::string data = kvotest::toString(kBmp);
    // The resolver is shared by the whole process, so the previous one is kept and put back at the
    // end. A null stream means it could not supply the source.
    auto previous = KvoCommon::KVUri::setResolver([&](const KvoCommon::KVUri& uri, UnicodeString&) -> std::istream* {
        return uri.toString().endsWith(UNICODE_STRING_SIMPLE(".bmp")) ? new std::istringstream(data) : nullptr;
    });
    auto image = loader.loadFromFile(UNICODE_STRING_SIMPLE("http://example.invalid/p.bmp"), nullptr);
    EXPECT_EQ(image->getPixelX(), 40);
    EXPECT_EQ(codeOf([&] { loader.loadFromFile(UNICODE_STRING_SIMPLE("http://example.invalid/p.gif"), nullptr); }),
              0x4E03);
    // The failed fetch is remembered like a failed file: the second request returns the broken
    // picture.
    EXPECT_TRUE(loader.isBrokenImage(
        loader.loadFromFile(UNICODE_STRING_SIMPLE("http://example.invalid/p.gif"), nullptr).get()));
    KvoCommon::KVUri::setResolver(previous);
}

// The memory-stream cache: a remote source is fetched once while its data is cached (clear(false)
// keeps it), and abandoning its image drops the data with it.
TEST_F(LoaderTest, RemoteDataIsCachedUntilItsImageIsAbandoned) {
    // Captured by reference, so changing this string later changes what the server "delivers".
    std::string served = kvotest::toString(kBmp);
    int fetches = 0;
    auto previous = KvoCommon::KVUri::setResolver([&](const KvoCommon::KVUri& uri, UnicodeString&) -> std::istream* {
        if (!uri.toString().startsWith(UNICODE_STRING_SIMPLE("http:")))
            return nullptr;
        ++fetches;
        return new std::istringstream(served);
    });
    const UnicodeString remote = UNICODE_STRING_SIMPLE("http://example.invalid/p.bmp");
    auto first = loader.loadFromFile(remote, nullptr);
    EXPECT_EQ(first->getPixelX(), 40);
    // From here on a real read would give a width of 5, which tells cached data from fetched data.
    served = kvotest::toString(bmpHeader(5, 5, 8, 0, 0));
    loader.clear(false);
    auto cached = loader.loadFromFile(remote, nullptr);  // the resolver is asked, its data not read
    // The first image is still held, so a different address proves that a new image was built,
    // though from the old data.
    EXPECT_NE(cached.get(), first.get());
    EXPECT_EQ(cached->getPixelX(), 40);

    // Both handles must go, or the load of another file would not count the remote image as
    // abandoned.
    first.reset();
    cached.reset();
    loader.loadFromFile(u(write("other.bmp", kBmp)), nullptr);  // abandons the remote image and its data
    EXPECT_EQ(loader.getMemStreamFromMap(remote), nullptr);
    EXPECT_EQ(loader.loadFromFile(remote, nullptr)->getPixelX(), 5);
    // One for each load of the remote name, including the one answered with cached data; the local
    // file is not counted.
    EXPECT_EQ(fetches, 3);
    KvoCommon::KVUri::setResolver(previous);
}

// Every road to the broken-image picture empties its error record.
TEST_F(LoaderTest, BrokenImageComesWithAnEmptyErrorRecord) {
    const std::string junk = write("junk.bin", kvotest::toBytes("????????"));
    const auto base64 = utf16(UNICODE_STRING_SIMPLE("AAAAAAAA"));
    const std::function<KVGraphicLoader::ImagePtr()> loads[] = {
        [&] { return loader.loadFromFile(u((dir_ / "missing.bmp").string()), nullptr); },  // by the host's name
        [&] { return loader.loadFromFile(u("file://" + junk), nullptr); },  // by the requested name
        [&] {
            const UnicodeString none;
            return loader.loadFromBase64(base64.data(), int(base64.size()), none, nullptr, none, 0);
        },
    };
    // For each way: the first call fails and records, the second returns the broken picture, and
    // the third must find it reset.
    for (const auto& load : loads) {
        EXPECT_NE(codeOf([&] { load(); }), 0);
        auto broken = load();
        ASSERT_TRUE(loader.isBrokenImage(broken.get()));
        // Marks the shared picture as a careless caller might; without a reset on return, the mark
        // would turn up in later loads.
        broken->setError(KVError(0x4F02, UNICODE_STRING_SIMPLE("left by the host")));
        EXPECT_EQ(load()->getError().getCode(), 0);
        EXPECT_TRUE(load()->getError().getMessage().isEmpty());
    }
}

// loadFromString hands on the data URI's media type (tested first, a conflict warns) and page.
TEST_F(LoaderTest, StringKeepsTheDataUrisMediaTypeAndPage) {
    const UnicodeString bmp = base64Of(kBmp);
    // The label says PNG and the data is a BMP, so the conflict warning shows that the media type
    // was passed on, while the fragment shows the same for the page.
    auto image = loader.loadFromString(UNICODE_STRING_SIMPLE("data:image/png;page=3;base64,") + bmp, UnicodeString(),
                                       nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_BMP);
    EXPECT_EQ(image->getError().getCode(), 0x4F02);
    EXPECT_NE(image->getError().getMessage().indexOf(UNICODE_STRING_SIMPLE("image/png")), -1);
    EXPECT_EQ(image->getFragment(), UNICODE_STRING_SIMPLE("#page=3"));
}

// checkFromFile tests the fetched media type's format first: data that is both EPS and PDF is
// PDF under its PDF media type and EPS (first in the autodetect order) without one.
TEST_F(LoaderTest, CheckFromFileTestsTheFetchedMediaTypeFirst) {
    // Has the EPS header on its first line and the PDF mark further down, so both format tests can
    // accept it and the order decides.
    const std::string both = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%PDF-1.4\n";
    EXPECT_EQ(loader.checkFromFile(dataUriOf(both, "application/pdf"), KVGRAPHIC_NONE), KVGRAPHIC_PDF);
    // A general type that points to no picture format, so the autodetect order applies.
    EXPECT_EQ(loader.checkFromFile(dataUriOf(both, "application/octet-stream"), KVGRAPHIC_NONE), KVGRAPHIC_EPS);
}

TEST_F(LoaderTest, CheckFromFile) {
    const std::string a = write("a.bmp", kBmp);
    EXPECT_EQ(loader.checkFromFile(u(a), KVGRAPHIC_NONE), KVGRAPHIC_BMP);
    EXPECT_EQ(loader.checkFromFile(u(a), KVGRAPHIC_BMP), KVGRAPHIC_BMP);
    EXPECT_EQ(loader.checkFromFile(u(a), KVGRAPHIC_PNG), KVGRAPHIC_NONE);  // no autodetect after a named test
    // A value that matches no known type does not count as a named test: autodetection runs and
    // finds the BMP.
    EXPECT_EQ(loader.checkFromFile(u(a), static_cast<KVGraphicType>(77)), KVGRAPHIC_BMP);
    // Unlike a load, a check reports a missing file or an empty name as "no format" instead of
    // throwing.
    EXPECT_EQ(loader.checkFromFile(u((dir_ / "none.bmp").string()), KVGRAPHIC_NONE), KVGRAPHIC_NONE);
    EXPECT_EQ(loader.checkFromFile(UnicodeString(), KVGRAPHIC_NONE), KVGRAPHIC_NONE);

    // A cached name answers from the cache without reading.
    auto image = loader.loadFromFile(u(a), nullptr);
    // The file no longer holds a picture, so the BMP answer below can only come from the cached
    // image.
    write("a.bmp", kvotest::toBytes("no longer a bitmap"));
    EXPECT_EQ(loader.checkFromFile(u(a), KVGRAPHIC_NONE), KVGRAPHIC_BMP);

    std::istringstream stream(kvotest::toString(kBmp));
    EXPECT_EQ(loader.checkFromFile(stream, UNICODE_STRING_SIMPLE("s"), KVGRAPHIC_NONE), KVGRAPHIC_BMP);
}

TEST(Loader, MediaTypeAndExtensionTables) {
    struct Mime {
        const char* text;
        KVGraphicType type;
    };
    // The lookup ignores case but otherwise needs the exact text: a leading blank or a charset
    // parameter gives none, although the contentType hint tolerates a blank. The plain XML types
    // belong to no single format.
    for (const Mime& m : std::initializer_list<Mime>{{"image/bmp", KVGRAPHIC_BMP},
                                                     {"IMAGE/PNG", KVGRAPHIC_PNG},
                                                     {" image/png", KVGRAPHIC_NONE},
                                                     {"image/svg+xml;charset=utf-8", KVGRAPHIC_NONE},
                                                     {"image/tiff2", KVGRAPHIC_TIFF},
                                                     {"image/pipeg", KVGRAPHIC_JPEG},
                                                     {"image/x-wmz", KVGRAPHIC_WMF},
                                                     {"image/x-emz", KVGRAPHIC_EMF},
                                                     {"xml/mathml", KVGRAPHIC_MATHML},
                                                     {"application/x-msexcel", KVGRAPHIC_EXCEL},
                                                     {"application/x-vexum+xml", KVGRAPHIC_VEXUM},
                                                     {"image/x-autoshape", KVGRAPHIC_AUTOSHAPE},
                                                     {"text/xml", KVGRAPHIC_NONE},
                                                     {"application/xml", KVGRAPHIC_NONE}})
        EXPECT_EQ(KVGraphicLoader::getGraphicTypeByMime(u(m.text)), m.type) << m.text;
    struct File {
        const char* name;
        KVGraphicType type;
    };
    // Only what follows the last dot counts, so "drawing.svg.gz" is looked up as "gz". The tables
    // are separate: image/x-wmz is known as a media type, but "wmz" is no known extension.
    for (const File& f : std::initializer_list<File>{{"photo.JPEG", KVGRAPHIC_JPEG},
                                                     {"a.b/pic.j2k", KVGRAPHIC_JPX},
                                                     {"drawing.svg.gz", KVGRAPHIC_NONE},
                                                     {"noextension", KVGRAPHIC_NONE},
                                                     {"x.mml", KVGRAPHIC_MATHML},
                                                     {"x.epsf", KVGRAPHIC_EPS},
                                                     {"x.wmz", KVGRAPHIC_NONE}})
        EXPECT_EQ(KVGraphicLoader::getGraphicTypeByFile(f.name), f.type) << f.name;
    // The extension is passed with its dot, and a null pointer is answered with none.
    EXPECT_EQ(KVGraphicLoader::getGraphicTypeByExt(".Bmp"), KVGRAPHIC_BMP);
    EXPECT_EQ(KVGraphicLoader::getGraphicTypeByExt(nullptr), KVGRAPHIC_NONE);
}

namespace {
// An empty reference-counted object: the caches are tested on identity alone, so no real PDF
// object is needed.
struct Token : KVRCObject {};
}  // namespace

TEST(Loader, PdfCachesKeepFiveByUse) {
    KVGraphicLoader loader;
    std::vector<KVPtr<Token>> tokens;
    for (int i = 0; i < 7; ++i)
        tokens.emplace_back(new Token());
    const auto path = [](int i) { return u("/docs/" + std::to_string(i) + ".pdf"); };
    // Stored with a page fragment but asked for without one below, so the fragment cannot be part
    // of the key.
    for (int i = 0; i < 5; ++i)
        loader.setPdfExplorer(path(i) + UNICODE_STRING_SIMPLE("#page=2"), tokens[i].get());
    EXPECT_EQ(loader.getPdfExplorer(path(0)), tokens[0].get());  // saves the oldest
    // The sixth entry exceeds the limit of five. Path 0 was just used, which makes path 1 the
    // oldest and the one to go.
    loader.setPdfExplorer(path(5), tokens[5].get());
    EXPECT_EQ(loader.getPdfExplorer(path(0)), tokens[0].get());
    EXPECT_EQ(loader.getPdfExplorer(path(1)), nullptr);  // the next oldest went instead
    loader.setPdfExplorer(path(2), tokens[6].get());    // the first object stays, the path queues twice
    // Storing a second object under a known path does not replace the first, so callers keep
    // seeing tokens[2] and not tokens[6].
    EXPECT_EQ(loader.getPdfExplorer(path(2)), tokens[2].get());

    loader.setPdfToolPage(path(0), tokens[0].get());
    loader.clear(false);
    // The plain clear empties the tool page cache but leaves the explorers; they go only with the
    // full clear below.
    EXPECT_EQ(loader.getPdfToolPage(path(0)), nullptr);
    EXPECT_EQ(loader.getPdfExplorer(path(0)), tokens[0].get());
    loader.clear(true);
    EXPECT_EQ(loader.getPdfExplorer(path(0)), nullptr);
}

TEST(Loader, PrinterMarksAndFontManager) {
    KVPtr<KvoFont::KVFontManager> fonts(new KvoFont::KVFontManager());
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader(fonts.get()));
    EXPECT_EQ(loader->getFontManager(), fonts.get());
    // One reference is the test's own and one the loader's.
    EXPECT_EQ(fonts->getRefCount(), 2);
    auto image = loader->getBrokenImage(nullptr);
    loader->setPrinterMarksImage(UNICODE_STRING_SIMPLE("marks.pdf"), image.get());
    EXPECT_EQ(loader->getPrinterMarksImage(UNICODE_STRING_SIMPLE("marks.pdf")), image.get());
    EXPECT_EQ(loader->getPrinterMarksImage(UNICODE_STRING_SIMPLE("other.pdf")), nullptr);
    // The full clear also forgets the printer marks image, even though the test still holds it.
    loader->clear(true);
    EXPECT_EQ(loader->getPrinterMarksImage(UNICODE_STRING_SIMPLE("marks.pdf")), nullptr);
    loader.reset();
    // The loader gives its reference back when it is destroyed; a count of 2 here would mean a
    // leak.
    EXPECT_EQ(fonts->getRefCount(), 1);
}

TEST(Loader, SetLoaderTypeByName) {
    using R = ExternalLoaderRegistry;
    KVGraphicLoader loader;
    R& registry = *loader.getRegistry();
    // The lists are compared in order: for JPEG the graphic service comes before OLE, and EPS has
    // no external loader by default.
    EXPECT_EQ(registry.getLoaders(KVGRAPHIC_JPEG), (R::LoaderList{&R::graphicServiceLoader, &R::oleLoader}));
    EXPECT_TRUE(registry.getLoaders(KVGRAPHIC_EPS).empty());
    EXPECT_EQ(registry.getDisplay().logPixelsX, 96);

    const UnicodeString names[] = {UNICODE_STRING_SIMPLE("ie_loader"), UNICODE_STRING_SIMPLE("GS"),
                                   UNICODE_STRING_SIMPLE("oleLoader")};
    loader.setLoaderType(KVGRAPHIC_PNG, 3, names);
    // The given order is kept, and "GS" adds no entry here, so three names yield two loaders.
    EXPECT_EQ(registry.getLoaders(KVGRAPHIC_PNG), (R::LoaderList{&R::ieLoader, &R::oleLoader}));
    // The count decides, not the array: zero empties the list although names are passed.
    loader.setLoaderType(KVGRAPHIC_PNG, 0, names);
    EXPECT_TRUE(registry.getLoaders(KVGRAPHIC_PNG).empty());
}

TEST(Loader, FromNodes) {
    KVGraphicLoader loader;
    KVPtr<KvoCommon::KVDocument> document(new KvoCommon::KVDocument());
    const UnicodeString encoded = base64Of(kBmp);
    // A text node's text reaches the format tests from its first non-blank character, so the BMP
    // test sees the signature.
    KVPtr<KvoCommon::KVNode> text = document->createTextNode(UNICODE_STRING_SIMPLE("\n  BM") + encoded);
    // The node's text is taken as it stands and not decoded as base64, so the letters BM in front
    // of the encoded text are what the BMP test reads.
    auto image = loader.loadFromNode(text.get(), UnicodeString(), nullptr);
    ASSERT_TRUE(image);
    std::istream* data = image->getLocalStream();
    std::string head(2, '\0');
    data->read(head.data(), 2);
    // Blank characters before the text are gone from the stream as well, not just skipped during
    // the test.
    EXPECT_EQ(head, "BM");

    KVPtr<KvoCommon::KVNode> empty = document->createTextNode(UnicodeString());
    // An empty text node gives empty data, which ends like other data that no format takes.
    EXPECT_EQ(codeOf([&] { loader.loadFromNode(empty.get(), UnicodeString(), nullptr); }), 0x4E06);

    // An element is saved as XML: no reader of this suite takes it.
    KVPtr<KvoCommon::KVNode> element = document->createElement(KvoCommon::KVNameTable::getSharedNameEnum(u("root")));
    EXPECT_EQ(codeOf([&] { loader.loadFromNode(element.get(), UnicodeString(), nullptr); }), 0x4E06);
}

TEST(Loader, MediaConflictWinsOverMissingEoi) {
    std::vector<uint8_t> jpeg = kvotest::readFile(kvotest::dataPath("pixel/sample.jpg"));
    // Drops the last two bytes, the end-of-image marker, so that two warnings compete for the one
    // error record.
    jpeg.resize(jpeg.size() - 2);
    KVGraphicLoader loader;
    KVOParameters params;
    params.contentType = UNICODE_STRING_SIMPLE("image/png");
    auto image = loadBytes(loader, jpeg, &params);
    EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_JPEG);
    // The picture still loads as JPEG, and the conflict with the PNG label is the warning that
    // remains.
    EXPECT_EQ(image->getError().getCode(), 0x4F02);
}

// Autodetection tests data that begins with a compound file's signature only by the formats that
// may take it: the format it finds is the one that running every test in order finds, since each
// test it passes over refuses such data, whatever follows the signature.
TEST(Loader, EveryAutodetectedTypeAndNoOtherValueHasAFormatRow) {
    const auto order = autodetectOrder();
    // Runs well past both ends of the type values so that negative and large numbers are tried
    // too; a lookup must return null for them.
    for (int value = -40; value <= 300; ++value) {
        const auto type = static_cast<KVGraphicType>(value);
        // The order may contain KVGRAPHIC_NONE as a step that is not a format, so that value must
        // not count as detected.
        const bool detected = type != KVGRAPHIC_NONE && std::find(order.begin(), order.end(), type) != order.end();
        const KVGraphicFormat* format = findGraphicFormat(type);
        EXPECT_EQ(format != nullptr, detected) << value;
        if (format) {
            EXPECT_EQ(format->type, type);
        }
    }
}

TEST(Loader, CompoundFilesAreTestedByTheFormatsThatMayTakeThem) {
    const std::string signature(kCompoundFileSignature);
    const std::string workbook = kvotest::toString(kvotest::readFile(kvotest::dataPath("xls/chart-one.xls")));
    // A real workbook, the bare signature, the signature with a PDF start right behind it, and the
    // workbook with a PDF start inserted at offset 512.
    std::vector<std::string> inputs = {workbook, signature, signature + "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n",
                                       workbook.substr(0, 512) + "%PDF-1.7\n" + workbook.substr(512)};
    // Each other format's own start after the signature, and in place of what follows it.
    for (const char* start : {"BM", "\xFF\xD8\xFF\xE0", "\x89PNG\r\n\x1a\n", "GIF89a", "II*", "MM\0*",
                              "%!PS-Adobe-3.0 EPSF-3.0\n", "\x1F\x8B", "\xD7\xCD\xC6\x9A", "<svg", "<math", "<chart"}) {
        inputs.push_back(signature + start + std::string(64, '\0'));
        // Overwrites instead of inserting: the 8 signature bytes stay and the total length does
        // not change, so the rest of the workbook keeps its offsets.
        inputs.push_back(workbook.substr(0, 8) + start + workbook.substr(8 + std::string_view(start).size()));
    }
    for (const std::string& bytes : inputs) {
        // Each input gets its own file info and buffer, since a gzip check may change what the
        // buffer shows to later tests.
        KVPtr<KVGraphicFileInfo> every(new KVGraphicFileInfo(UNICODE_STRING_SIMPLE("every")));
        every->setLocalStream(new std::istringstream(bytes), true);
        KVGraphicCheckBuff everyBuffer(every.get());
        KVGraphicType inOrder = KVGRAPHIC_NONE;
        for (const KVGraphicType t : autodetectOrder()) {
            // In the order list this value marks the point at which the buffer is checked for gzip
            // data; it is not a format to test.
            if (t == KVGRAPHIC_NONE) {
                everyBuffer.checkGzip();
                continue;
            }
            const KVGraphicFormat* format = findGraphicFormat(t);
            if (!format)
                continue;
            if (format->gzipFirst)
                everyBuffer.checkGzip();
            const KVGraphicType found = format->checkFormat(everyBuffer);
            // The loop goes on after a match so that each format without the flag is seen to
            // refuse the data. A format that began to take compound files without setting
            // takesCompoundFiles would fail here.
            EXPECT_TRUE(found == KVGRAPHIC_NONE || format->takesCompoundFiles) << t << " takes a compound file";
            // Keeps the first match only, which is what autodetection in this order must return.
            if (inOrder == KVGRAPHIC_NONE)
                inOrder = found;
        }
        KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(UNICODE_STRING_SIMPLE("detected")));
        info->setLocalStream(new std::istringstream(bytes), true);
        KVGraphicCheckBuff buffer(info.get());
        // Uses a fresh buffer on the same bytes, untouched by the loop above, and must reach the
        // same type by the shorter way.
        EXPECT_EQ(KVGraphicLoader::checkFormatByType(buffer, KVGRAPHIC_NONE), inOrder);
    }
}
