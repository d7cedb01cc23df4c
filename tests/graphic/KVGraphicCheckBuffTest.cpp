/*
 * Checks the buffer through which format tests look at the start of a stream. A test wraps a
 * string in a Source, builds the buffer over its file info, calls fill to make bytes available and
 * then reads by absolute offset. The data is chosen so that values and matches cross offset 1024
 * or run past the end, where the buffer must report failure, zero or -1.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "common/KVPtr.h"
#include "support/ByteBuilder.h"

using namespace KvoGraphic;
using KvoCommon::KVPtr;

namespace {

// A file info over a borrowed string stream of `data`.
struct Source {
    // The info holds a pointer to the stream, so the stream is declared first: it is built before
    // the info and destroyed after it.
    explicit Source(const std::string& data) : stream(data), info(new KVGraphicFileInfo()) {
        info->setLocalStream(&stream, false);
    }
    std::istringstream stream;
    KVPtr<KVGraphicFileInfo> info;
};

// A byte equals its offset modulo 256, so expected values can be worked out from the offsets
// alone.
std::string counting(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i & 0xFF);
    return s;
}

}  // namespace

TEST(KVGraphicCheckBuff, ExactBlockThenShortRead) {
    Source src(counting(1024));
    KVGraphicCheckBuff buf(src.info.get());
    EXPECT_TRUE(buf.fill(1024));
    EXPECT_EQ(buf.getAvailable(), 1024u);
    // One byte more than exists: the call fails but keeps the 1024 bytes already read.
    EXPECT_FALSE(buf.fill(1025));
    EXPECT_EQ(buf.getAvailable(), 1024u);
    EXPECT_FALSE(buf.fill(1025));  // the data has ended: no further read
}

TEST(KVGraphicCheckBuff, IntegersStraddleBlocks) {
    Source src(counting(2048));
    KVGraphicCheckBuff buf(src.info.get());
    ASSERT_TRUE(buf.fill(1026));
    // Offsets 1022 to 1025 hold FE FF 00 01, two bytes on either side of 1024.
    EXPECT_EQ(buf.getLE32(1022), 0x0100FFFEu);
    EXPECT_EQ(buf.getBE32(1022), 0xFEFF0001u);
    EXPECT_EQ(buf.getLE16(1023), 0x00FFu);
    EXPECT_EQ(buf.getBE16(1023), 0xFF00u);
    EXPECT_EQ(buf.getByte(1025), 1u);
}

TEST(KVGraphicCheckBuff, RangesPastTheDataAreShort) {
    Source src(counting(10));
    KVGraphicCheckBuff buf(src.info.get());
    ASSERT_TRUE(buf.fill(10));
    struct Case {
        uint64_t offset;
        uint64_t length;
    };
    // Adding offset and length would wrap in some of these: UINT64_MAX - 1 plus 4 gives 2, which
    // looks like a range inside the ten bytes. 0xFFFFFFFF plus 2 does the same in 32 bits.
    for (const Case c : {Case{8, 4}, Case{10, 1}, Case{UINT64_MAX - 1, 4}, Case{UINT64_MAX, UINT64_MAX},
                         Case{0xFFFFFFFFull, 2}}) {
        EXPECT_FALSE(buf.has(c.offset, c.length)) << c.offset << "+" << c.length;
    }
    // Bytes 8 and 9 exist, yet a value that does not fit whole reads as zero, not as a partial
    // number.
    EXPECT_EQ(buf.getLE32(8), 0u);
    EXPECT_EQ(buf.getBE16(9), 0u);
    EXPECT_EQ(buf.getByte(10), 0u);
    EXPECT_EQ(buf.getLE32(UINT64_MAX - 1), 0u);
    EXPECT_EQ(buf.getByte(9), 9u);
    unsigned char out[4] = {};
    EXPECT_FALSE(buf.copyBytes(8, 4, out));
    EXPECT_TRUE(buf.copyBytes(6, 4, out));
    EXPECT_EQ(out[3], 9u);
}

TEST(KVGraphicCheckBuff, FindAcrossBlocksAndLimit) {
    std::string data(3000, 'x');
    // The first match occupies offsets 1022 to 1025 and so crosses 1024; the second lies wholly
    // beyond it.
    data.replace(1022, 4, "ABCD");
    data.replace(2000, 4, "ABCD");
    Source src(data);
    KVGraphicCheckBuff buf(src.info.get());
    const auto* pat = reinterpret_cast<const unsigned char*>("ABCD");
    EXPECT_EQ(buf.find(0, 4, pat), 1022);
    // Starting one byte into the first match skips it.
    EXPECT_EQ(buf.find(1023, 4, pat), 2000);
    EXPECT_EQ(buf.find(1023, 4, pat, 1024), -1);  // a match at or past the limit is not reported
    EXPECT_EQ(buf.find(2001, 4, pat), -1);
    EXPECT_EQ(buf.find(0, 0, pat), -1);
    // The pattern is the single letter C, found at 1024; the result stops before it.
    EXPECT_EQ(buf.readUntil(1020, 1, pat + 2), std::string("xxAB"));
    EXPECT_EQ(buf.readUntil(2990, 1, pat).size(), 10u);  // no match: up to the end of the data
}

// No stream is set on the info here.
TEST(KVGraphicCheckBuff, WithoutStreamEveryTestFails) {
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    KVGraphicCheckBuff buf(info.get());
    EXPECT_FALSE(buf.fill(1));
    EXPECT_EQ(buf.getStream(), nullptr);
}

TEST(KVGraphicCheckBuff, GetStreamRewindsAndEmptiesBlocks) {
    Source src("hello world");
    KVGraphicCheckBuff buf(src.info.get());
    ASSERT_TRUE(buf.fill(5));
    std::istream* s = buf.getStream();
    ASSERT_NE(s, nullptr);
    // Asking for the stream drops the five bytes buffered before and puts the stream back at its
    // start, so the caller sees the whole text.
    EXPECT_EQ(buf.getAvailable(), 0u);
    std::string all((std::istreambuf_iterator<char>(*s)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "hello world");
    // Closing twice is allowed, and afterwards fill fails although the string still holds data.
    buf.close();
    buf.close();
    EXPECT_FALSE(buf.fill(1));
}
