/*
 * Builds small compound files in memory and checks how they are recognised, opened and read. A
 * test turns bytes into an input stream and hands it either straight to the detector or to a
 * stream wrapper, which a compound-file object opens before named streams can be fetched from it.
 * Later tests damage sector chains, lie about the source's size or offer sources that are no
 * compound file at all. Tests share no state beyond the helpers, so each can run alone.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

#include "common/KWFileIOobj.h"
#include "common/KWStreamIOobj.h"
#include "common/OleCompFile.h"
#include "support/ByteBuilder.h"
#include "support/CompoundFile.h"
#include "support/StderrCapture.h"

using namespace KvoCommon;

namespace {

// The string stream keeps its own copy of the bytes, so a temporary vector may be passed.
std::istringstream streamOf(const std::vector<uint8_t>& bytes) {
    return std::istringstream(kvotest::toString(bytes));
}

// Byte i is the last decimal digit of i, which lets a test work out what any offset holds: offset
// 4999 gives '9'.
std::vector<uint8_t> digits(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t('0' + i % 10);
    return v;
}

}  // namespace

TEST(OleCompFile, DetectsWorkbooksOtherDocumentsAndNonCompoundData) {
    // Eight correct signature bytes and three zeros: enough to pass a check of the signature
    // alone, yet far short of the format's 512-byte header, so the answer has to come from more
    // than the signature.
    const std::vector<uint8_t> signatureOnly = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int answer;
    } cases[] = {
        {"workbook", kvotest::compoundFile({{"Workbook", digits(40)}}), OleCompFile::kWorkbook},
        {"biff5 book", kvotest::compoundFile({{"Book", digits(40)}}), OleCompFile::kWorkbook},
        {"name case ignored", kvotest::compoundFile({{"WORKBOOK", digits(40)}}), OleCompFile::kWorkbook},
        {"word document", kvotest::compoundFile({{"WordDocument", digits(40)}}), OleCompFile::kOtherDocument},
        {"workbook only in a storage", kvotest::compoundFile({{"Sub/Workbook", digits(40)}}),
         OleCompFile::kOtherDocument},
        {"signature, then nothing valid", signatureOnly, OleCompFile::kNotCompoundFile},
        {"short", {0xD0, 0xCF}, OleCompFile::kNotCompoundFile},
        {"empty", {}, OleCompFile::kNotCompoundFile},
        {"text", kvotest::toBytes("not a compound file at all"), OleCompFile::kNotCompoundFile},
    };
    for (const Case& c : cases) {
        std::istringstream in = streamOf(c.bytes);
        EXPECT_EQ(OleCompFile::detectOLEDocument(in), c.answer) << c.name;
        // The caller's stream is usable afterwards, at its start.
        EXPECT_TRUE(in.good()) << c.name;
        // On a failed stream tellg gives -1, so 0 means both rewound and readable.
        EXPECT_EQ(in.tellg(), 0) << c.name;
    }
}

TEST(OleCompFile, DetectClearsAFailedStreamAndRewindsIt) {
    std::istringstream in = streamOf(kvotest::compoundFile({{"Workbook", digits(40)}}));
    in.seekg(0, std::ios::end);
    // Seeking to the end alone sets no flag; it takes a read past the last byte to make the stream
    // fail.
    in.get();  // sets eof and fail
    ASSERT_TRUE(in.fail());
    EXPECT_EQ(OleCompFile::detectOLEDocument(in), OleCompFile::kWorkbook);
    EXPECT_TRUE(in.good());
    // The first signature byte comes back, which shows that the stream was rewound and not merely
    // cleared.
    EXPECT_EQ(in.get(), 0xD0);
}

TEST(OleCompFile, OpensStreamsByPathWithoutRegardToCase) {
    // The sizes differ on purpose: 5000 bytes lie above the format's 4096-byte limit for small
    // streams and "inner" lies below it, so both kinds of storage are read.
    std::istringstream in = streamOf(
        kvotest::compoundFile({{"Workbook", digits(5000)}, {"Store/Inner", kvotest::toBytes("inner")},
                               {"Gr\u00F6\u00DFe", kvotest::toBytes("sized")}}));
    KWStreamIOobj io(&in);
    OleCompFile file;
    ASSERT_TRUE(file.OLEopen(io));
    // A path is a list with one name per level, storages first and the stream last.
    auto workbook = file.OLEopenStream({"wOrKbOoK"});
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->size(), 5000u);
    auto inner = file.OLEopenStream({"store", "INNER"});
    ASSERT_TRUE(inner);
    // Zero-filled and longer than the five bytes read, so the text is terminated for the string
    // comparison.
    char text[8] = {};
    EXPECT_EQ(inner->read(text, sizeof text), 5u);
    EXPECT_STREQ(text, "inner");
    EXPECT_FALSE(file.OLEopenStream({"Store"})) << "a storage is not a stream";
    EXPECT_FALSE(file.OLEopenStream({"Workbook", "Inner"})) << "a stream has no children";
    EXPECT_FALSE(file.OLEopenStream({"Missing"}));
    // Names beyond ASCII compare under full case folding ("\u00DF" folds to "ss").
    EXPECT_TRUE(file.OLEopenStream({"GR\u00D6SSE"}));
}

// Hands out its bytes 100 at a time; seeking to its end tells `toldEnd` (-1: it cannot seek).
class TrickleBuffer : public std::streambuf {
public:
    // All three pointers start equal, which leaves nothing to read and sends the first read
    // through underflow.
    TrickleBuffer(std::string bytes, std::streamoff toldEnd) : bytes_(std::move(bytes)), toldEnd_(toldEnd) {
        setg(bytes_.data(), bytes_.data(), bytes_.data());
    }

protected:
    // Called once the current window is used up. It opens the next one in place without copying,
    // so 250 bytes would come as 100, 100 and 50.
    int_type underflow() override {
        char* end = bytes_.data() + bytes_.size();
        if (gptr() == end)
            return traits_type::eof();
        setg(gptr(), gptr(), std::min(gptr() + 100, end));
        return traits_type::to_int_type(*gptr());
    }
    // Answers position queries only: the end gives the told size, true or not, and other
    // directions give the real read position. The read pointer stays put, and a nonzero offset is
    // refused.
    pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) override {
        if (toldEnd_ < 0 || offset != 0)
            return pos_type(-1);
        return dir == std::ios::end ? pos_type(toldEnd_) : pos_type(gptr() - bytes_.data());
    }
    // Moves for real and leaves an empty window at the target, so the next read refills from
    // there. The told size plays no part.
    pos_type seekpos(pos_type at, std::ios::openmode) override {
        char* p = bytes_.data() + std::streamoff(at);
        setg(p, p, p);
        return at;
    }

private:
    std::string bytes_;
    std::streamoff toldEnd_;
};

TEST(KWStreamIOobj, TakesEveryByteFromThePositionOnWhateverTheStreamTellsOfItsSize) {
    const std::string file = kvotest::toString(kvotest::compoundFile({{"Workbook", digits(70000)}}));
    const std::streamoff size = std::streamoff(file.size());
    const std::string prefixed = "prefix" + file;
    struct Case {
        const char* what;
        std::streamoff toldEnd;
    } cases[] = {{"cannot seek", -1}, {"tells its size", size}, {"tells less than it holds", 1000},
                 {"tells nothing left", 0}};
    for (const Case& c : cases) {
        // Declared before the istream, which holds only a pointer to it and so must be destroyed
        // first.
        TrickleBuffer buffer(file, c.toldEnd);
        std::istream in(&buffer);
        KWStreamIOobj io(&in);
        OleCompFile compound;
        ASSERT_TRUE(compound.OLEopen(io)) << c.what;
        auto workbook = compound.OLEopenStream({"Workbook"});
        ASSERT_TRUE(workbook) << c.what;
        // A reader that relied on the told size would stop at 1000 bytes or at none, well before
        // the 70000 expected here.
        EXPECT_EQ(workbook->size(), 70000u) << c.what;
    }
    std::istringstream in(prefixed);
    // Skips the six characters of "prefix"; read from offset 0, the data would not begin with the
    // signature.
    in.seekg(6);
    KWStreamIOobj io(&in);
    OleCompFile compound;
    ASSERT_TRUE(compound.OLEopen(io)) << "read from the stream's position";
    EXPECT_TRUE(compound.OLEopenStream({"Workbook"}));
}

TEST(OleStream, ReadsAreClampedToWhatRemainsAndSeekRewinds) {
    std::istringstream in = streamOf(kvotest::compoundFile({{"Workbook", digits(5000)}}));
    KWStreamIOobj io(&in);
    OleCompFile file;
    ASSERT_TRUE(file.OLEopen(io));
    auto stream = file.OLEopenStream({"Workbook"});
    ASSERT_TRUE(stream);
    std::vector<uint8_t> buffer(8000);
    // Leaves 10 of the 5000 bytes, so the next request for 8000 yields 10, the last of them offset
    // 4999, and the one after that yields 0.
    EXPECT_EQ(stream->read(buffer.data(), 4990), 4990u);
    EXPECT_EQ(stream->read(buffer.data(), 8000), 10u);
    EXPECT_EQ(buffer[9], '9');
    EXPECT_EQ(stream->read(buffer.data(), 8000), 0u);
    // Offset 6000 lies past the 5000-byte end and is refused.
    EXPECT_FALSE(stream->seek(6000, 0));
    ASSERT_TRUE(stream->seek(0, 0));
    // The count shows the rewind took effect, since a stream still at its end would return 0.
    EXPECT_EQ(stream->read(buffer.data(), 3), 3u);
    EXPECT_EQ(buffer[2], '2');
    // An origin of 7 is refused even though offset 0 is in range.
    EXPECT_FALSE(stream->seek(0, 7));
}

// A chain that loops after three sectors: the bytes of those sectors are delivered, then
// nothing, and the stream says it is damaged.
TEST(OleStream, ReadAcrossABadSectorDeliversTheBytesBeforeIt) {
    std::istringstream in = streamOf(kvotest::loopSectorChain(kvotest::compoundFile({{"Data", digits(10000)}}), "Data", 3));
    KWStreamIOobj io(&in);
    OleCompFile file;
    ASSERT_TRUE(file.OLEopen(io));
    auto stream = file.OLEopenStream({"Data"});
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> buffer(10000);
    // Opening does not flag the loop; the flag is raised only once a read runs into it.
    EXPECT_FALSE(stream->isDamaged());
    // Three sectors of 512 bytes make 1536.
    EXPECT_EQ(stream->read(buffer.data(), 10000), 1536u);
    EXPECT_TRUE(stream->isDamaged());
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 1536),
              std::vector<uint8_t>(digits(1536)));
    EXPECT_EQ(stream->read(buffer.data(), 100), 0u);
}

// The compound-file library's messages of every domain, and those it logs without a domain
// (a small stream whose chain ends short of its size), stay off the host's standard error.
TEST(OleCompFile, LibraryMessagesStayOffStandardError) {
    const std::vector<uint8_t> looped = kvotest::loopSectorChain(kvotest::compoundFile({{"Data", digits(10000)}}), "Data", 3);
    // At 3000 bytes the stream falls under the 4096-byte limit and is kept in 64-byte mini
    // sectors, a different chain from the one the 10000-byte stream uses.
    const std::vector<uint8_t> cut = kvotest::endMiniSectorChain(kvotest::compoundFile({{"Data", digits(3000)}}), "Data", 2);
    for (const auto& damaged : {looped, cut}) {
        std::istringstream in = streamOf(damaged);
        kvotest::StderrCapture capture;
        {
            // The inner scope destroys the stream, the file and the wrapper before the captured
            // text is read, so messages logged while closing count too.
            KWStreamIOobj io(&in);
            OleCompFile file;
            // Whether damaged data opens is left unasserted, because only the output matters here.
            if (file.OLEopen(io)) {
                auto stream = file.OLEopenStream({"Data"});
                std::vector<uint8_t> buffer(10000);
                if (stream)
                    stream->read(buffer.data(), 10000);
            }
            kvotest::logInEveryCompoundFileDomain();
        }
        EXPECT_EQ(capture.text(), "");
    }
}

TEST(OleCompFile, RefusesSourcesThatAreNotCompoundFiles) {
    KWFileIOobj missing("/nonexistent/dir/book.xls");
    EXPECT_FALSE(missing.isOpen());
    // One object serves both refusals: after a failed open it yields no streams, and it can be
    // asked to open another source.
    OleCompFile file;
    EXPECT_FALSE(file.OLEopen(missing));
    EXPECT_FALSE(file.OLEopenStream({"Workbook"}));

    std::istringstream text("plain text, no compound file");
    KWStreamIOobj io(&text);
    // An open source only means there are bytes to read; whether they form a compound file is
    // decided by OLEopen.
    EXPECT_TRUE(io.isOpen());
    EXPECT_FALSE(file.OLEopen(io));

    std::istringstream empty;
    // A stream with no bytes counts as not open, just like a null pointer.
    EXPECT_FALSE(KWStreamIOobj(&empty).isOpen());
    EXPECT_FALSE(KWStreamIOobj(nullptr).isOpen());
}
