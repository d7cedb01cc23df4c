/*
 * Checks base64 in both directions and the header of data URIs. The round trip joins the two
 * classes: KVUtil writes a complete data URI, KVDataUri finds where its data begins, and KVUtil
 * decodes from that offset. A KVDataUri has to be initialised with init() before its parts are
 * read, and the result of init() tells whether the text was a data URI at all.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/KVDataUri.h"
#include "common/KVUtil.h"

using namespace KvoCommon;
using namespace std::string_literals;

namespace {

UnicodeString u(const char* s) { return UnicodeString::fromUTF8(s); }

}  // namespace

TEST(KVUtil, DecodesBase64) {
    const struct {
        const char* text;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"aGVsbG8=", "hello", true},
        {"aGVsbG8", "hello", true},  // padding is optional
        {"aGVs\r\nbG8h", "hello!", true},
        {"  YQ==  ", "a", true},
        {"", "", true},
        {"/+8A", "\xFF\xEF\x00"s, true},
        {"aGVs*bG8=", "hel", false},  // stops at a foreign character
        {"aGVsb", "hel", false},      // one dangling digit holds no byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        EXPECT_EQ(KVUtil::decodeBase64(u(c.text), out), c.ok);
        // Bytes decoded before an error stay in the output: "aGVsb" yields "hel" from its first
        // four digits, then fails on the fifth, which carries only six bits.
        EXPECT_EQ(out.str(), c.bytes);
    }
}

TEST(KVUtil, EncodesADataUriThatReadsBack) {
    // Lengths 0 to 3 cover the endings with and without padding; 20003 leaves a remainder of two
    // bytes after many full groups.
    for (const std::string& data : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                    std::string(20000, '\xFE') + "xyz"}) {
        SCOPED_TRACE(data.size());
        // The extra text shows that the length limits what is encoded, although the stream goes
        // on.
        std::istringstream in(data + "not encoded");
        const UnicodeString uri = KVUtil::encodeBase64(in, static_cast<int64_t>(data.size()), u("application/pdf"), u("page=3"));
        KVDataUri parsed{KVUri(uri)};
        ASSERT_TRUE(parsed.init());
        EXPECT_EQ(parsed.getMediaType(), u("application/pdf"));
        EXPECT_EQ(parsed.getPage(), 3);
        EXPECT_TRUE(parsed.isBase64());
        std::ostringstream out;
        // Takes the tail of the URI from the data offset, so the header never reaches the decoder.
        EXPECT_TRUE(KVUtil::decodeBase64(UnicodeString(uri, parsed.getDataOffset()), out));
        EXPECT_EQ(out.str(), data);
    }
    std::istringstream rest("whole stream");
    // A length of -1 reads to the end of the stream, and empty parameters add nothing between
    // media type and ";base64".
    EXPECT_EQ(KVUtil::encodeBase64(rest, -1, u("text/plain"), UnicodeString()), u("data:text/plain;base64,d2hvbGUgc3RyZWFt"));
    EXPECT_EQ(KVUtil::toString(-42), u("-42"));
}

TEST(KVDataUri, SplitsTheHeader) {
    const struct {
        const char* text;
        // Index of the first character after the comma, 22 for "data:image/png;base64,", or -1
        // when init() fails.
        int32_t offset;
        const char* mediaType;
        int32_t page;
        bool base64;
    } cases[] = {
        {"data:image/png;base64,AAAA", 22, "image/png", 0, true},
        {"DATA:application/pdf;page=2;BASE64,AA", 35, "application/pdf", 2, true},
        {"data:,hello", 6, "", 0, false},
        {"data:;page=5;base64,", 20, "", 5, true},
        {"data:image/svg+xml;charset=utf-8,%3Csvg%3E", 33, "image/svg+xml", 0, false},
        {"data:image/png;base64", -1, "", 0, false},  // no comma
        {"/pics/x.png", -1, "", 0, false},
        {"dat", -1, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KVDataUri d{KVUri(u(c.text))};
        EXPECT_EQ(d.init(), c.offset >= 0);
        EXPECT_EQ(d.getDataOffset(), c.offset);
        // After a failed init() the parts are empty, even if the text names a media type, as
        // "data:image/png;base64" does.
        EXPECT_EQ(d.getMediaType(), u(c.mediaType));
        EXPECT_EQ(d.getPage(), c.page);
        EXPECT_EQ(d.isBase64(), c.base64);
    }
}
