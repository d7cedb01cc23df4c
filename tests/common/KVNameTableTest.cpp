/*
 * Checks the shared name table, which turns texts into numbers and back, and the colours that can
 * be given or printed by name. Some numbers are fixed in advance; other texts get one when first
 * asked for and keep it, whichever thread asks. The tests share that table, so texts meant to be
 * new must not be used elsewhere.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/KVColor.h"
#include "common/KVNameTable.h"

using namespace KvoCommon;

TEST(KVNameTable, FixedNumbersStandForTheirTexts) {
    const struct {
        int32_t number;
        const char16_t* text;
    } fixed[] = {
        {0, u""}, {251, u"auto"}, {410, u"chart"}, {474, u"cursive"}, {567, u"false"}, {713, u"height"},
        {813, u"italic"}, {978, u"math"}, {1056, u"normal"}, {1124, u"page"}, {1281, u"sans-serif"},
        {1299, u"serif"}, {1301, u"sheet"}, {1381, u"svg"}, {1463, u"true"}, {1506, u"white"}, {1513, u"width"},
    };
    // Looks each pair up in both directions, so a number with the wrong text or a text with the
    // wrong number fails.
    for (const auto& f : fixed) {
        EXPECT_EQ(KVNameTable::getSharedNameString(f.number), UnicodeString(f.text));
        EXPECT_EQ(KVNameTable::getSharedNameEnum(UnicodeString(f.text)).getEnum(), f.number);
    }
    // A number without a text gives an empty string, the same as number 0.
    EXPECT_TRUE(KVNameTable::getSharedNameString(5).isEmpty());
    EXPECT_EQ(KVNameTable::getSharedNameUtf8(5), "");
    EXPECT_EQ(KVNameTable::getSharedNameUtf8(KV_NAME_SANS_SERIF), "sans-serif");
}

TEST(KVNameTable, InternsNewTextsAboveTheFixedNumbers) {
    const UnicodeString svg(u"urn:kvographic:test:interned-once");
    // Must come before the text is interned below; finding a name does not add it, as the range
    // check on the new number then relies on.
    EXPECT_TRUE(KVNameTable::findSharedName(svg).isEmpty());
    const KVName name = KVNameTable::getSharedNameEnum(svg);
    EXPECT_GE(name.getEnum(), KVNameTable::FIRST_INTERNED);
    EXPECT_EQ(KVNameTable::getSharedNameEnum(svg), name);
    EXPECT_EQ(KVNameTable::findSharedName(svg), name);
    EXPECT_EQ(name.toString(), svg);
    // The UTF-8 form stays where it is while the table grows.
    const KVName accented = KVNameTable::getSharedNameEnum(UnicodeString(u"caf\u00e9-\U0001F600"));
    // Held by reference on purpose: the 1000 additions below would leave it dangling if growth
    // moved the strings, and its address is compared again at the end.
    const std::string& utf8 = KVNameTable::getSharedNameUtf8(accented.getEnum());
    std::vector<KVName> grown;
    for (int i = 0; i < 1000; ++i)
        grown.push_back(KVNameTable::getSharedNameEnum(UnicodeString(u"urn:kvographic:test:growth-") +
                                                       UnicodeString::fromUTF8(std::to_string(i))));
    EXPECT_EQ(utf8, "caf\xC3\xA9-\xF0\x9F\x98\x80");
    // Texts asked for again, in another order, are each their own (the table's texts are
    // remembered per thread, many numbers to a slot).
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 1000; ++i) {
            // The second pass runs from 999 down to 0, so texts are asked for in a different
            // sequence than they were added.
            const int at = pass == 0 ? i : 999 - i;
            EXPECT_EQ(KVNameTable::getSharedNameUtf8(grown[size_t(at)].getEnum()),
                      "urn:kvographic:test:growth-" + std::to_string(at));
        }
    EXPECT_EQ(&utf8, &KVNameTable::getSharedNameUtf8(accented.getEnum()));
    // Lookup is case-sensitive: "Width" is not the fixed name "width".
    EXPECT_NE(KVNameTable::getSharedNameEnum(UNICODE_STRING_SIMPLE("Width")).getEnum(), KV_NAME_WIDTH);
}

TEST(KVNameTable, ThreadsAgreeOnNumbers) {
    // Sized up front, so the threads write to separate elements and the vector does not reallocate
    // under them.
    std::vector<int32_t> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            // 200 rounds over 26 texts make the threads compete both to add names and to find ones
            // already there.
            for (int n = 0; n < 200; ++n)
                KVNameTable::getSharedNameEnum(UnicodeString("t") + UnicodeString(char16_t(u'a' + n % 26)));
            // The index is captured by value, because the loop variable changes while the threads
            // run.
            seen[i] = KVNameTable::getSharedNameEnum(UNICODE_STRING_SIMPLE("shared-by-threads")).getEnum();
        });
    // Joining first makes the results complete before they are compared.
    for (std::thread& t : threads)
        t.join();
    for (int32_t number : seen)
        EXPECT_EQ(number, seen[0]);
}

TEST(KVColor, NamesNumbersAndText) {
    const KVColor white{KVName(KV_NAME_WHITE)};
    EXPECT_EQ(white.getRGB(), 0xFFFFFFu);
    EXPECT_EQ(white.toString(), UNICODE_STRING_SIMPLE("#FFFFFF"));
    // With true, a colour that has a name prints as that name; otherwise the hex form is used.
    EXPECT_EQ(white.toString(true), UNICODE_STRING_SIMPLE("white"));

    // A Windows colour word 0x00BBGGRR: 255 is pure red.
    EXPECT_EQ(KVColor::fromBGR(255).getRGB(), 0xFF0000u);
    // The top byte is dropped and the other three are reversed: 0x12, 0x34, 0x56 become 0x56,
    // 0x34, 0x12.
    EXPECT_EQ(KVColor::fromBGR(0xFF123456u).getRGB(), 0x563412u);
    EXPECT_EQ(KVColor(0xFFFFE1u).toString(true), UNICODE_STRING_SIMPLE("#FFFFE1"));  // no name to use
    // Lower-case digits are accepted; a character that is not a hex digit gives no colour.
    EXPECT_EQ(KVColor(0x0000FFu), *KVColor::fromHex(UNICODE_STRING_SIMPLE("#0000ff")));
    EXPECT_FALSE(KVColor::fromHex(UNICODE_STRING_SIMPLE("#00GG00")));
}
