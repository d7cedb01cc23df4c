#include <gtest/gtest.h>

#include "common/KVCStr.h"

using namespace KvoCommon;

namespace {

// Counts conversions by seeding a cache that a real conversion would overwrite.
class SeededCStr : public KVCStr {
public:
    using KVCStr::KVCStr;
    void seed(const std::string& bytes, const char* encoding) { setNarrowCache(bytes, encoding); }
};

}  // namespace

TEST(KVCStr, ConvertsIntoTheNamedEncoding) {
    const KVCStr text(UnicodeString::fromUTF8("\xC3\xA9t\xC3\xA9"));  // "été"
    EXPECT_EQ(text.c_str("UTF-8"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(text.c_str("ISO-8859-1"), "\xE9t\xE9");
    EXPECT_EQ(KVCStr().c_str("UTF-8"), "");
}

TEST(KVCStr, ConvertsAgainOnlyWhenTextOrEncodingChanges) {
    SeededCStr s(UNICODE_STRING_SIMPLE("abc"));
    s.seed("seeded", "UTF-8");
    EXPECT_EQ(s.c_str("UTF-8"), "seeded");        // same text, same encoding: the cache
    EXPECT_EQ(s.c_str("ISO-8859-1"), "abc");      // another encoding converts
    s.seed("seeded", nullptr);
    EXPECT_EQ(s.c_str(nullptr), "seeded");
    s.append(u'd');
    EXPECT_EQ(s.c_str(nullptr), "abcd");          // a changed text converts

    SeededCStr copy(s);
    copy.seed("copy", "UTF-8");
    KVCStr assigned;
    assigned = copy;
    EXPECT_EQ(assigned.c_str("UTF-8"), "copy");  // copies carry the cache and its encoding
    EXPECT_EQ(s.c_str(nullptr), "abcd");
}
