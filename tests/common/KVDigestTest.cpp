/*
 * Checks the digest against known SHA-256 results, however the input is cut up, and checks that
 * digesting a text equals digesting its UTF-16 units.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/KVDigest.h"

using namespace KvoCommon;

namespace {

std::string hex(const KVDigest::Value& value) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // High half first, so the byte 0xe3 becomes "e3".
    for (const uint8_t byte : value)
        out += {digits[byte >> 4], digits[byte & 15]};
    return out;
}

// `piece` must not be 0, or the loop would not advance. Empty data makes no update call, so
// finish() is then tested on a fresh digest.
std::string digestInPieces(const std::string& data, size_t piece) {
    KVDigest digest;
    for (size_t at = 0; at < data.size(); at += piece)
        digest.update(data.data() + at, std::min(piece, data.size() - at));
    return hex(digest.finish());
}

}  // namespace

// The standard's test vectors, fed whole and in pieces that straddle the 64-byte blocks.
TEST(KVDigest, Sha256TestVectors) {
    // The 56-byte text leaves too little room in its 64-byte block for the padding and length, so
    // a second block is needed.
    const struct {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // The first size exceeds the longest input and feeds it whole; 7 does not divide 64, and
        // 64 matches the block.
        for (const size_t piece : {size_t(1) << 20, size_t(7), size_t(64)})
            EXPECT_EQ(digestInPieces(c.data, piece), c.digest) << c.data.size() << " bytes in pieces of " << piece;
    }
}

TEST(KVDigest, HexOfATextDigestsItsUnits) {
    const UnicodeString text(u"data:image/png;base64,AAAA");
    KVDigest digest;
    // length() counts 16-bit units and update() takes bytes.
    digest.update(text.getBuffer(), size_t(text.length()) * 2);
    EXPECT_EQ(KVDigest::hexOf(text), UnicodeString::fromUTF8(hex(digest.finish())));
    EXPECT_NE(KVDigest::hexOf(text), KVDigest::hexOf(UnicodeString(u"data:image/png;base64,AAAB")));
}
