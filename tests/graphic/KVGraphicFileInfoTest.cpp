/*
 * Checks how the data behind a picture is held and handed out. A file info owns or borrows a
 * stream, rewinds it for each reader, and can keep a temporary copy on disk that it removes
 * itself. The check buffer reads through a file info and switches to unpacked data when it meets
 * gzip. The picture tests build on the same file info to encode its data as a data URI, and also
 * cover the reference-counted cache of render objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GraphicTestSupport.h"
#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "common/KVDataUri.h"
#include "common/KVGzipStream.h"
#include "common/KVPtr.h"
#include "common/KVUtil.h"

using namespace KvoGraphic;
using namespace graphictest;
using KvoCommon::KVError;
using KvoCommon::KVPtr;

namespace {

// Counts its deletions, to tell owned streams from borrowed ones.
struct CountedStream : std::istringstream {
    CountedStream(const std::string& s, int* deleted) : std::istringstream(s), deleted_(deleted) {}
    // The counter must outlive the stream, which is why the test declares it outside the block.
    ~CountedStream() override { ++*deleted_; }
    int* deleted_;
};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(KVGraphicFileInfo, NameFragmentAndUri) {
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(u("dir/x.pdf#page=3")));
    EXPECT_EQ(info->getOrgFileName(), u("dir/x.pdf#page=3"));
    EXPECT_EQ(info->getFileName().toString(), u("dir/x.pdf"));
    // The fragment keeps its "#", and joining the file name and the fragment gives the original
    // name back.
    EXPECT_EQ(info->getFragment(), u("#page=3"));
}

TEST(KVGraphicFileInfo, StreamOwnership) {
    int deleted = 0;
    {
        KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
        CountedStream borrowed("abc", &deleted);
        info->setLocalStream(&borrowed, false);
        info->setLocalStream(new CountedStream("owned", &deleted), true);  // the borrowed one stays
        EXPECT_EQ(deleted, 0);
        info->releaseLocalStream();  // no name: the stream cannot be opened again, so it stays
        ASSERT_NE(info->getLocalStream(), nullptr);
        // Setting null deletes the owned stream, which brings the count from 0 to 1. It is also
        // how a stream is dropped when there is no name to reopen it by.
        info->setLocalStream(nullptr, false);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(info->getLocalStream(), nullptr);
        // Borrowed once more, so that the file info ends its life with a stream it must not
        // delete.
        info->setLocalStream(&borrowed, false);
    }
    EXPECT_EQ(deleted, 2);  // the borrowed stream, at the end of its scope
}

TEST(KVGraphicFileInfo, NamedStreamIsReleasedAndReopened) {
    // The process id keeps test runs at the same time from sharing a file.
    const std::string path = std::filesystem::temp_directory_path() / ("kvo-fi-" + std::to_string(::getpid()));
    kvotest::writeFile(path, kvotest::toBytes("0123456789"));
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(u(path)));
    std::istream* first = info->getLocalStream();
    ASSERT_NE(first, nullptr);
    char c = 0;
    first->get(c);
    // Reading past the end sets the end and fail flags, and a stream in that state refuses further
    // reads. The next getLocalStream must clear the flags as well as go back to the start.
    first->seekg(0, std::ios::end);
    first->get(c);  // ends the stream
    std::istream* again = info->getLocalStream();
    EXPECT_EQ(again, first);
    ASSERT_TRUE(again->get(c));
    EXPECT_EQ(c, '0');
    // This stream has a file name, so it can be given up here and opened again by the next call.
    // The earlier pointers are not used after this point.
    info->releaseLocalStream();
    std::istream* reopened = info->getLocalStream();
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->get(c));
    EXPECT_EQ(c, '0');
    std::filesystem::remove(path);
}

TEST(KVGraphicFileInfo, TemporaryCopyLifetime) {
    std::istringstream data("picture bytes");
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(&data, false);
    // The first call writes the stream's data to a new file with the given suffix; later calls
    // return that file's name until it is released.
    const KVCStr first = info->getTempFile(UnicodeString(), u("kvo"), ".bin");
    ASSERT_FALSE(first.isEmpty());
    const std::string firstPath = narrow(first);
    EXPECT_TRUE(firstPath.ends_with(".bin"));
    EXPECT_EQ(contents(firstPath), "picture bytes");
    // The mask leaves out bits that are not permissions. Only the owner may read or write the
    // copy.
    EXPECT_EQ(std::filesystem::status(firstPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(info->getTempFile(UnicodeString(), u("kvo"), ".bin"), first);
    EXPECT_EQ(info->getTempFileName(), first);

    info->releaseTempFile();
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_TRUE(info->getTempFileName().isEmpty());
    // The first copy has already read the stream to its end, so a complete second copy shows that
    // the stream is rewound before copying. The name must be a new one.
    const KVCStr second = info->getTempFile(UnicodeString(), u("kvo"), ".bin");
    EXPECT_NE(second, first);
    EXPECT_EQ(contents(narrow(second)), "picture bytes");

    // Adopting another file removes the copy and reads the adopted one.
    const std::string adopted = std::filesystem::temp_directory_path() / ("kvo-adopt-" + std::to_string(::getpid()));
    kvotest::writeFile(adopted, kvotest::toBytes("adopted"));
    // The file info now owns this file: it reads from it instead of the borrowed stream and
    // deletes it at the end of its life.
    info->setTempFile(u(adopted));
    EXPECT_FALSE(std::filesystem::exists(narrow(second)));
    std::string read;
    std::getline(*info->getLocalStream(), read);
    EXPECT_EQ(read, "adopted");
    // Drops the only reference, so the destructor runs now and not at the end of the test.
    info.reset();
    EXPECT_FALSE(std::filesystem::exists(adopted));  // the destructor removes it
}

TEST(KVGraphicFileInfo, FailedRemovalRaises4801) {
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(u("a.tif")));
    try {
        // The folder does not exist, so removal fails, and the system's reason becomes the second
        // line of the message.
        info->removeTempFile(u("/nonexistent-dir/kvo-temp"));
        FAIL();
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4801);
        EXPECT_EQ(narrow(e.getMessage()),
                  "Cannot remove temporary file: /nonexistent-dir/kvo-temp\nNo such file or directory: \"a.tif\"");
    }
    // A directory that cannot hold the copy gives an empty name.
    EXPECT_TRUE(info->getTempFile(u("/nonexistent-dir"), u("p"), ".x").isEmpty());
}

TEST(KVGraphicCheckBuff, GzipSwitch) {
    const std::vector<uint8_t> plain = kvotest::toBytes("decompressed text of the picture");
    std::istringstream stream(kvotest::toString(kvotest::gzip(plain)));
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(&stream, false);
    KVGraphicCheckBuff buffer(info.get());
    // Filled before the gzip check, so byte 0 is still the raw 0x1F that opens gzip data.
    ASSERT_TRUE(buffer.fill(2));
    EXPECT_EQ(buffer.getByte(0), 0x1F);
    // The switch replaces the raw bytes with unpacked ones. The buffer is filled again afterwards,
    // and offsets then count in the unpacked text.
    buffer.checkGzip();
    EXPECT_TRUE(buffer.isGzip());
    ASSERT_TRUE(buffer.fill(4));
    EXPECT_EQ(buffer.getByte(0), 'd');
    buffer.checkGzip();  // once only
    // Reads from offset 0 up to the one stop byte, a space, which is not part of the result.
    EXPECT_EQ(buffer.readUntil(0, 1, reinterpret_cast<const unsigned char*>(" ")), "decompressed");

    // Empties the buffer and hands out the unpacked stream from its start, so the reader also gets
    // the bytes that the buffer had already taken.
    std::istream* whole = buffer.getStream();
    EXPECT_EQ(buffer.getAvailable(), 0u);
    // The extra parentheses keep this line from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(*whole)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, kvotest::toString(plain));

    std::istringstream raw("no gzip here");
    KVPtr<KVGraphicFileInfo> rawInfo(new KVGraphicFileInfo());
    rawInfo->setLocalStream(&raw, false);
    KVGraphicCheckBuff rawBuffer(rawInfo.get());
    // Nothing was filled before this call, so it fetches the bytes it looks at, and they stay in
    // the buffer for getByte.
    rawBuffer.checkGzip();
    EXPECT_FALSE(rawBuffer.isGzip());
    EXPECT_EQ(rawBuffer.getByte(0), 'n');
}

namespace {

// A vector picture whose format allows gzip, over a given file info.
class GzipPicture : public KVGraphicVector {
public:
    // The picture keeps the file info, so callers may pass a new one without holding it
    // themselves.
    explicit GzipPicture(KVGraphicFileInfo* info) : KVGraphicVector("image/x-test") { setFileInfo(info); }
    KVGraphicType getGraphicType() const override { return KVGRAPHIC_SVG; }
    bool isGzipPossible() const override { return true; }
    int getPageNumber() const override { return 2; }
};

// The number is the type id, which is also the key under which the render object cache finds the
// marker.
struct Marker : KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(Marker, KvoCommon::KVRCObject, 0x12345678u)
};

std::string decodeDataUri(const UnicodeString& text, UnicodeString* mediaType, int* page) {
    // The braces keep this from declaring a function. init() has to come first, because it parses
    // the text that the getters and decode() rely on.
    KvoCommon::KVDataUri uri{KvoCommon::KVUri(text)};
    EXPECT_TRUE(uri.init());
    *mediaType = uri.getMediaType();
    *page = uri.getPage();
    std::ostringstream out;
    EXPECT_TRUE(uri.decode(out));
    return out.str();
}

}  // namespace

TEST(KVGraphicImage, ToStringCompressesWhereTheFormatAllows) {
    std::istringstream data("<svg/>");
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(&data, false);
    KVPtr<GzipPicture> image(new GzipPicture(info.get()));
    UnicodeString mediaType;
    int page = 0;
    const std::string packed = decodeDataUri(image->toString(), &mediaType, &page);
    EXPECT_EQ(mediaType, u("image/x-test"));
    EXPECT_EQ(page, 2);
    std::istringstream packedStream(packed);
    // The result is unpacked before it is compared, so the test does not depend on the exact bytes
    // that the compressor writes.
    KvoCommon::KVGzipStream unpacked(packedStream);
    std::string text((std::istreambuf_iterator<char>(unpacked)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<svg/>");

    // Data that is gzip already is encoded as it stands.
    std::istringstream gz(packed);
    KVPtr<KVGraphicFileInfo> gzInfo(new KVGraphicFileInfo());
    gzInfo->setLocalStream(&gz, false);
    KVPtr<GzipPicture> gzImage(new GzipPicture(gzInfo.get()));
    // Equal bytes show that the data was not compressed a second time.
    EXPECT_EQ(decodeDataUri(gzImage->toString(), &mediaType, &page), packed);

    // With neither a name nor a stream there is nothing to encode, and the result is an empty
    // string.
    KVPtr<GzipPicture> none(new GzipPicture(new KVGraphicFileInfo()));
    EXPECT_TRUE(none->toString().isEmpty());
}

TEST(KVGraphicImage, RenderObjectCache) {
    KVPtr<GzipPicture> image(new GzipPicture(new KVGraphicFileInfo()));
    EXPECT_EQ(image->getRenderObject(0x12345678u), nullptr);
    KVPtr<Marker> marker(new Marker());
    image->setRenderObject(marker.get());
    EXPECT_EQ(image->getRenderObject(0x12345678u), marker.get());
    EXPECT_EQ(marker->getRefCount(), 2);  // the cache holds one
    // The marker is still cached here, but a lookup by another type id must not return it.
    EXPECT_EQ(image->getRenderObject(KVGraphicFileInfo::getStaticTypeID()), nullptr);
    image->clearRenderObject(0x12345678u);
    EXPECT_EQ(image->getRenderObject(0x12345678u), nullptr);
    // Clearing gives back the cache's reference and leaves the one held by marker.
    EXPECT_EQ(marker->getRefCount(), 1);
}
