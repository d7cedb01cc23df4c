/*
 * Checks the attribute store of the chart code together with the text, number and payload helpers
 * used around it. The store keeps values by C++ type and by name: they enter through set, replace
 * or addReal, come back through get or iteration, and leave as attributes of a document element
 * through writeAttributes. Writer tests save a single element and compare the whole text, which
 * fixes the order of the attributes and their text forms at once. Interned names and the numbers
 * of shared names belong to no single store, so they carry over from one to the next.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"

using namespace Vexum;
using namespace KvoCommon;

namespace {

std::string utf8(const UnicodeString& text) {
    std::string s;
    return text.toUTF8String(s);
}

// The element's start tag as the document writes it, after the store's attributes were set.
std::string written(const CMultiTypeContainers& store) {
    // The element is not inserted into the document; save receives it as the node to write, so the
    // result is the bare tag, closed at once because it has no children.
    KVPtr<KVDocument> doc(new KVDocument);
    KVPtr<KVNode> element = doc->createElement(KVNameTable::getSharedNameEnum(Utf8String("e")));
    store.writeAttributes(element);
    std::ostringstream out;
    doc->save(out, element.get());
    return out.str();
}

// Passes only when the call throws this exception type with code 2. The message contains the
// source path and line of the throw, which shift with edits there, so it is matched by a pattern
// that must cover the entire text.
template <class Call>
void expectNotFound(Call call) {
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const CVexumConvertException& e) {
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_THAT(e.getMessage(), testing::MatchesRegex("CVexumConvertException info:\n1: error position: "
                                                          ".*CMultiTypeContainers.cpp\nline num =  [0-9]+\n"
                                                          "2: error cause: not found\n"));
    }
}

}  // namespace

TEST(Utf8String, KeepsTheGivenBytesAsItsNarrowForm) {
    // The byte FF occurs in no valid UTF-8, so decoding and encoding again could not give it back;
    // equal bytes show that the original text was kept.
    const std::string notUtf8 = "axis\xFF";
    const Utf8String name(notUtf8);
    EXPECT_EQ(name.c_str("UTF-8"), notUtf8) << "no conversion back";
    EXPECT_EQ(Utf8String(std::string("\xC3\xA9")), UnicodeString(char16_t(0xE9)));
    // The same byte as a complete Latin-1 character: the second argument names the encoding it is
    // read in.
    EXPECT_EQ(Utf8String(std::string("\xE9"), "ISO-8859-1"), UnicodeString(char16_t(0xE9)));
    EXPECT_EQ(Utf8String(std::string("\xE9"), "ISO-8859-1").c_str("ISO-8859-1"), "\xE9");
    EXPECT_TRUE(Utf8String(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(Utf8String, TextValuesOwnTheirText) {
    EXPECT_EQ(textValue(0u).toString(), u"0");
    EXPECT_EQ(textValue(4294967295u).toString(), u"4294967295");
    // The largest 64-bit unsigned number has 20 digits, more than a double can hold, so it would
    // come out changed if it passed through one.
    EXPECT_EQ(textValue(18446744073709551615ul).toString(), u"18446744073709551615");
    EXPECT_EQ(textValue(std::string("\xC3\xA9t\xC3\xA9")).toString(), u"\u00E9t\u00E9");
    EXPECT_EQ(textValue(std::string("12")).getKind(), KV_VALUE_TEXT) << "a text, not a number";
}

TEST(PayloadReader, NormalisesDoubles) {
    // Each case gives the two 32-bit halves of an IEEE double, the low one first: 0 and 0x3FF00000
    // are 1.0. A NaN is expected as an infinity. With a mantissa bit in the high half the result
    // is positive even though the sign bit is set; with one in the low half only, as in 1 and
    // 0xFFF00000, it is negative like the plain infinity.
    struct Case {
        uint32_t low, high;
        double value;
    } cases[] = {
        {0, 0x3FF00000, 1.0},
        {0, 0x80000000, 0.0},
        {0, 0x7FF00000, HUGE_VAL},
        {0, 0xFFF00000, -HUGE_VAL},
        {0, 0xFFF80000, HUGE_VAL},  // a NaN with a high mantissa bit
        {1, 0xFFF00000, -HUGE_VAL},
        {1, 0, std::numeric_limits<double>::denorm_min()},
        {0x9999999A, 0xBFB99999, -0.1},
        {0xFFFFFFFF, 0x7FEFFFFF, std::numeric_limits<double>::max()},
        {0, 0x000FFFFF, 0x0.FFFFFp-1022},
    };
    for (const Case& c : cases) {
        const double v = PayloadReader::normaliseDouble(c.low, c.high);
        EXPECT_EQ(v, c.value) << std::hex << c.high << " " << c.low;
        // Negative zero compares equal to zero, so the check above cannot see its sign.
        EXPECT_FALSE(std::signbit(v) && v == 0) << "zero loses its sign";
    }
    // The explicit length is needed because a C string would end at the first zero byte. The
    // number starts at offset 1, so it is read from an unaligned place.
    const std::string payload("\xFF\0\0\0\0\0\0\xF0\x3F", 9);
    EXPECT_EQ(PayloadReader::getInstance().readDouble(payload, 1), 1.0);
}

TEST(PayloadReader, ReadsStayInsideThePayload) {
    const PayloadReader& r = PayloadReader::getInstance();
    // Nine bytes, so that reads of two, four and eight bytes can run over the end. Numbers are
    // little-endian and missing bytes count as zero: at offset 6 the bytes 43 00 44 give
    // 0x00440043.
    const std::string payload("\x41\x00\x42\x00\x00\x00\x43\x00\x44", 9);
    EXPECT_EQ(r.readU16(payload, 0), 0x41u);
    EXPECT_EQ(r.readU32(payload, 6), 0x440043u) << "the byte past the end reads as zero";
    EXPECT_EQ(r.readU32(payload, 8), 0x44u);
    EXPECT_EQ(r.readU8(payload, 9), 0u);
    // The missing byte before the start is the low one and 41 the high one, hence 0x4100.
    EXPECT_EQ(r.readU16(payload, -1), 0x4100u) << "a negative offset reads zero before the start";
    EXPECT_EQ(r.readDouble(payload, 32767), 0.0);
    EXPECT_EQ(r.readUtf16Text(payload, 0), u"AB") << "up to the first zero unit";
    EXPECT_EQ(r.readUtf16Text(payload, 6), u"CD") << "an odd last byte is a unit of its own";
    // The limit counts bytes: two of them make one UTF-16 unit, while two units would have given
    // CD.
    EXPECT_EQ(r.readUtf16Text(payload, 6, 2), u"C");
    EXPECT_EQ(r.readUtf16Text(payload, 100), u"");

    std::string out = "tail";
    r.readBytes(out, payload, 6, 2);
    EXPECT_EQ(out, std::string("\x43\x00tail", 6)) << "inserted in front";
    out.clear();
    // Without a count the read goes up to the end of the payload, and at offset 9 there is nothing
    // left.
    r.readBytes(out, payload, 9);
    EXPECT_EQ(out, "") << "from the end: nothing";
    r.readBytes(out, payload, 7, 100);
    EXPECT_EQ(out, std::string("\x00\x44", 2)) << "a count past the end is cut";
}

TEST(CMultiTypeContainers, SetKeepsTheFirstValueReplaceOverwrites) {
    CMultiTypeContainers store;
    EXPECT_TRUE(store.set(1, "a"));
    // The second set returns false and leaves the value 1 in place.
    EXPECT_FALSE(store.set(2, "a"));
    int i = 0;
    store.get(i, "a");
    EXPECT_EQ(i, 1);
    store.replace(3, "a");
    // replace also adds a name that is not there yet, provided the store already holds a value of
    // that type; the next test shows the call failing on an empty store.
    store.replace(4, "b");
    store.get(i, "a");
    EXPECT_EQ(i, 3);
    store.get(i, "b");
    EXPECT_EQ(i, 4);

    // Names are kept separately for each type, so the int called a and the text called a exist
    // side by side.
    EXPECT_TRUE(store.set("text", "a")) << "the same name under another type";
    std::string s;
    store.get(s, "a");
    EXPECT_EQ(s, "text");
    // Set twice, lower tag first: the document keeps the later value in the first one's place.
    EXPECT_EQ(written(store), "<e a=\"text\" b=\"4\"/>");

    // A held text is a copy: replacing it, or changing the text it came from, leaves the other alone.
    std::string source(40, 'x');
    // Forty characters do not fit the inline buffer of the usual std::string implementations, so a
    // store that kept a pointer to them would show the change made to the source below.
    store.replace(source, "a");
    store.set(UnicodeString(u"first"), "u");
    store.replace(UnicodeString(u"second"), "u");
    source.assign(40, 'y');
    store.get(s, "a");
    EXPECT_EQ(s, std::string(40, 'x'));
    UnicodeString u;
    store.get(u, "u");
    EXPECT_EQ(u, u"second");
}

TEST(CMultiTypeContainers, MissingTypesAndNamesAreNotFound) {
    CMultiTypeContainers store;
    // No uint16_t has been stored so far, and replace does not create the first value of a type.
    expectNotFound([&] { store.replace(uint16_t(1), "x"); });
    expectNotFound([&] {
        float f;
        store.get(f, "x");
    });
    store.set(uint16_t(7), "y");
    expectNotFound([&] {
        uint16_t u;
        store.get(u, "x");
    });
    // Iterating over a type without values counts as not found too, instead of giving an empty
    // range.
    expectNotFound([&] { (void)store.begin<double>(); });
    // Taken after the failed calls, so a leftover x from one of them would appear here.
    const std::string before = written(store);
    // The same call as at the start of the test, which works now because y has brought the type
    // into the store.
    store.replace(uint16_t(8), "x");
    EXPECT_EQ(before, "<e y=\"7\"/>") << "a failed call changes nothing";
}

TEST(CMultiTypeContainers, IteratesNamesInByteOrder) {
    CMultiTypeContainers store;
    // Names that share their first eight bytes are ordered by the rest.
    for (const char* name : {"x", "dx", "longname-b", "a", "longname", "B", "\xC3\xA9", "longname-a"})
        store.set(true, name);
    std::vector<std::string> names;
    for (auto it = store.begin<bool>(); it != store.end<bool>(); ++it)
        names.push_back(it->first);
    // The order is by unsigned byte value: capital B (42) comes before a (61), and the letter
    // whose first byte is C3 comes after x.
    EXPECT_THAT(names, testing::ElementsAre("B", "a", "dx", "longname", "longname-a", "longname-b", "x", "\xC3\xA9"));

    // A name is its text, not where the text lies: a buffer changed in place gives another name.
    CMultiTypeContainers reused;
    std::string buffer = "ka";
    reused.set(1, buffer);
    buffer[1] = 'b';
    reused.set(2, buffer);
    int a = 0, b = 0;
    reused.get(a, "ka");
    reused.get(b, "kb");
    // Both values in one check: 1 under ka and 2 under kb make 12, while any mix-up gives another
    // number.
    EXPECT_EQ(a * 10 + b, 12);
}

TEST(CMultiTypeContainers, KVValuesComeBackWhole) {
    KVValue withItem(2.5f, KV_UNIT_PT);
    // A value can carry named items of its own, and these have to survive storing as well.
    withItem.setNamedItem(KVNameTable::getSharedNameEnum(Utf8String("n")), KVValue(7));
    const KVValue values[] = {KVValue(12.5f, KV_UNIT_PERCENT), KVValue(-0.0f, KV_UNIT_PT), withItem,
                              KVValue(int32_t(3)), KVValue(UnicodeString(u"t")), KVValue(KVColor(0x102030))};
    CMultiTypeContainers store;
    for (size_t i = 0; i < std::size(values); ++i)
        store.set(values[i], "v" + std::to_string(i));
    // NaN is not equal to itself, so it is kept out of the array compared with EXPECT_EQ and
    // examined with isnan. replace can add it because the loop has already stored values of this
    // type.
    store.replace(KVValue(std::nanf(""), KV_UNIT_PT), "nan");
    for (size_t i = 0; i < std::size(values); ++i) {
        KVValue out;
        store.get(out, "v" + std::to_string(i));
        EXPECT_EQ(out, values[i]) << i;
    }
    KVValue nan;
    store.get(nan, "nan");
    EXPECT_TRUE(std::isnan(nan.getRealValue()));
    std::vector<std::string> texts;
    for (auto it = store.begin<KVValue>(); it != store.end<KVValue>(); ++it)
        texts.push_back(it->first + "=" + utf8(it->second.toString()));
    EXPECT_THAT(texts, testing::ElementsAre("nan=nanpt", "v0=12.5%", "v1=-0pt", "v2=2.5pt", "v3=3", "v4=t", "v5=#102030"));
}

TEST(CMultiTypeContainers, InternTellsApartTextsThatDifferInOneByteAtTheSameAddress) {
    // A text at an address interned before is found again only when every byte is the same.
    for (size_t size = 1; size <= 20; ++size)
        for (size_t at = 0; at < size; ++at) {
            std::string text(size, 'n');
            const CMultiTypeContainers::Name& before = CMultiTypeContainers::intern(text);
            // The change in place keeps both address and length, so nothing but the bytes can tell
            // the two texts apart.
            text[at] = 'm';
            const CMultiTypeContainers::Name& after = CMultiTypeContainers::intern(text);
            ASSERT_EQ(after.text, text) << size << " " << at;
            ASSERT_NE(&after, &before) << size << " " << at;
            text[at] = 'n';
            // With the first spelling restored, the very same entry has to come back. This also
            // needs entries to stay where they are while others are added, since the earlier
            // reference is still in use.
            ASSERT_EQ(&CMultiTypeContainers::intern(text), &before) << size << " " << at;
        }
}

TEST(CMultiTypeContainers, RealNumbersAddedWithTheirUnitComeBackAsTheirValue) {
    CMultiTypeContainers store;
    const std::pair<float, KvoCommon::KVValueUnitType> reals[] = {
        {12.5f, KV_UNIT_PERCENT}, {-0.0f, KV_UNIT_PT}, {std::nanf(""), KV_UNIT_PT}};
    // The number and its unit are passed separately under an interned name, and get still returns
    // them as one KVValue. Unlike replace, addReal works on a store that is empty.
    for (size_t i = 0; i < std::size(reals); ++i)
        store.addReal(reals[i].first, reals[i].second, CMultiTypeContainers::intern("r" + std::to_string(i)));
    for (size_t i = 0; i < std::size(reals); ++i) {
        KVValue out;
        store.get(out, "r" + std::to_string(i));
        const KVValue expected(reals[i].first, reals[i].second);
        EXPECT_EQ(out.getUnit(), expected.getUnit()) << i;
        if (std::isnan(reals[i].first))
            EXPECT_TRUE(std::isnan(out.getRealValue())) << i;
        else
            EXPECT_EQ(out, expected) << i;
    }
    KVValue negativeZero;
    store.get(negativeZero, "r1");
    // The sign of zero is checked separately, as -0.0 and 0.0 are equal in floating-point
    // comparison.
    EXPECT_TRUE(std::signbit(negativeZero.getRealValue()));
}

TEST(AttributeWriter, SetsTagByTagNameByNameInTheirTextForms) {
    CMultiTypeContainers store;
    store.set(KVValue(100.0f, KV_UNIT_PERCENT), "k11");
    store.set(KVLength(10.0f, KV_UNIT_CM), "k10");  // 283.46...pt: the number is written with pt
    store.set(UnicodeString(u"\u00E9<"), "k09");
    store.set(KVColor(0x336699), "k08");
    store.set(std::string("100%stacked"), "k07");
    store.set(false, "k06");
    store.set(true, "k06b");
    store.set(0.25f, "k05");
    store.set(1234567.89, "k04");
    store.set(uint16_t(65535), "k03");
    store.set(int16_t(-2), "k02");
    store.set(4294967295u, "k01");
    store.set(-1, "b");
    store.set(5, "a");
    store.set(uint16_t(3), "c");
    const float cm10 = KVLength(10.0f, KV_UNIT_CM).getValue();
    char points[32];
    // Nine significant digits are enough to identify any float, so reading them back must give
    // exactly the same number.
    snprintf(points, sizeof points, "%.9g", cm10);
    ASSERT_EQ(std::stof(points), cm10);
    // Attributes are grouped by the type of their value and sorted by name within a type. So c
    // stands between k02 and k03: it is a uint16_t like k03, although it was added last.
    EXPECT_EQ(written(store), "<e a=\"5\" b=\"-1\" k01=\"4294967295\" k02=\"-2\" c=\"3\" k03=\"65535\" "
                              "k04=\"1234568\" k05=\"0.25\" k06=\"false\" k06b=\"true\" k07=\"100%stacked\" "
                              "k08=\"#336699\" k09=\"\xC3\xA9&lt;\" k10=\"" +
                                  utf8(KVValue(cm10, KV_UNIT_PT).toString()) + "\" k11=\"100%\"/>");

    KVPtr<KVDocument> doc(new KVDocument);
    KVPtr<KVNode> element = doc->createElement(KVNameTable::getSharedNameEnum(Utf8String("e")));
    CMultiTypeContainers lengths;
    lengths.set(KVLength(10.0f), "x");
    lengths.set(true, "on");
    // The address comparison shows that the call hands back the very pointer object it was given,
    // not a copy of it.
    EXPECT_EQ(&lengths.writeAttributes(element), &element);
    EXPECT_EQ(element->getAttribute(KVNameTable::getSharedNameEnum(Utf8String("x"))), u"10pt");
    // The first attribute is the boolean, although x was set before it, because booleans are
    // written ahead of lengths.
    EXPECT_EQ(element->getAttributes()[0].second, KVNameTable::getSharedNameString(KV_NAME_TRUE));
}

// An entry keeps its name's shared number in 16 bits where it fits; names numbered at and past
// that bound are written under their own names all the same.
TEST(AttributeWriter, WritesNamesNumberedPastSixteenBits) {
    std::vector<std::string> edge;  // the names numbered 32767, 32768 and 32769
    // New names are registered until their numbers reach INT16_MAX, 32767, and the first three
    // from there on are kept. How many rounds this takes depends on the names already registered
    // in this process.
    for (int i = 0; edge.size() < 3; ++i) {
        const std::string text = "far" + std::to_string(i);
        const int32_t number = KVNameTable::getSharedNameEnum(Utf8String(text)).getEnum();
        if (number >= INT16_MAX)
            edge.push_back(text);
    }
    CMultiTypeContainers store;
    for (const std::string& name : edge)
        store.set(1, name);
    store.set(2, "a");
    // Attributes of one type come out in byte order, which can differ from the order of the
    // numbers: far10000 sorts before far9999.
    std::sort(edge.begin(), edge.end());
    EXPECT_EQ(written(store), "<e a=\"2\" " + edge[0] + "=\"1\" " + edge[1] + "=\"1\" " + edge[2] + "=\"1\"/>");
}

// Reals are written in their shortest form, whether they are whole numbers of thousandths below
// 10^4 (which are written without the general algorithm) or not.
TEST(AttributeWriter, WritesRealsInTheirShortestForm) {
    const double reals[] = {0,      -0.0,    0.001,     0.0005, 0.075,   90.075, 9999.999,  10000, 100000,
                            -227,   227,     1e-7,      123.4567, 0.1 + 0.2, 1e6,  -0.5,   4095.5,    -9999.999,
                            8191.999, 0.1,  1.0 / 3.0, HUGE_VAL, -HUGE_VAL};
    // Without a precision, to_chars gives the shortest text that reads back as the same value. The
    // parameter is generic because a float and a double of the same number can need different
    // digits.
    const auto shortest = [](auto v) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    for (const double real : reals) {
        const auto f = static_cast<float>(real);
        CMultiTypeContainers store;
        store.set(f, "a");
        store.set(KVLength(f), "b");
        store.set(KVValue(real, KV_UNIT_PERCENT), "c");
        // The number is taken back out of a KVValue, so the expected digits are those of the
        // precision the value keeps and not of the original double.
        const std::string percent = shortest(KVValue(real, KV_UNIT_PERCENT).getRealValue());
        EXPECT_EQ(written(store), "<e a=\"" + shortest(f) + "\" b=\"" + shortest(f) + "pt\" c=\"" + percent + "%\"/>")
            << real;
    }
}

TEST(FormatDouble, SixDigitsWithoutExponents) {
    // The table fixes six significant digits: 123.456789 gives 123.457. A longer whole part keeps
    // its digits, as in 1234568, and tiny numbers are written out with leading zeros instead of an
    // exponent. Infinity and NaN become 0, while negative infinity is written as -inf.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {123.456789, "123.457"},
        {100000, "100000"},
        {1234567.89, "1234568"},
        {-1234567, "-1234567"},
        {0.0001, "0.0001"},
        {0.00001234, "0.00001234"},
        {1.5e-7, "0.00000015"},
        {1e20, "100000000000000000000"},
        {HUGE_VAL, "0"},
        {std::nan(""), "0"},
        {-HUGE_VAL, "-inf"},
        {0, "0"},
        {-0.0, "-0"},
        {0.075, "0.075"},
        {-0.001, "-0.001"},
        {999.999, "999.999"},
        {9999.99, "9999.99"},
        {1234.567, "1234.57"},
        {-9999.999, "-10000"},
        {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDoubleText(c.value), c.text) << c.value;
    EXPECT_EQ(formatDouble(0.5).toString(), u"0.5");
    EXPECT_EQ(formatDouble(0.5).getKind(), KV_VALUE_TEXT);
    // The largest double has 309 digits before the point, and they are all written out; the
    // negative one is longer by its minus sign.
    const std::string largest = formatDoubleText(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
    EXPECT_EQ(formatDoubleText(-std::numeric_limits<double>::max()).size(), 310u);
    // This value is about 4.94e-324, so its first nonzero digit is decimal 324. After the leading
    // 0 and the point that is index 325, and the sixteen digits from there end the text at 341
    // characters.
    const std::string smallest = formatDoubleText(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(smallest.size(), 341u) << "0. and 339 decimals";
    EXPECT_EQ(smallest.substr(325), "4940656458412465") << "the digits of the full double";
}
