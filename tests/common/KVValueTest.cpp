/*
 * Covers KVValue, a variant that holds a number with a unit, a colour, a name, text, a counted
 * object or a set of named items. Text is parsed into values, values are written as text and
 * parsed again, and numbers are converted and combined. The tests on named items watch reference
 * counts to show when shared objects die. KVTokenizer is checked last, since it reads the same
 * numbers out of a longer list. The locale test changes state of the whole process and restores it
 * at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

#include "common/KVNameTable.h"
#include "common/KVTokenizer.h"
#include "common/KVValue.h"

using namespace KvoCommon;

namespace {

UnicodeString u(const char* s) { return UnicodeString::fromUTF8(s); }

// toUTF8String appends to out and returns a reference to it; returning by value makes a copy that
// outlives the local string.
std::string utf8(const char16_t* s) {
    std::string out;
    return UnicodeString(s).toUTF8String(out);
}

// One text and what parsing it must give. The number is 0 for kinds that aren't numeric, because
// getRealValue returns 0 for them.
struct ParseCase {
    const char* text;
    KVValueKind kind;
    KVValueUnitType unit;
    float number;
};

// Adds one to an outside counter when it is deleted, so a test can tell one release from two. The
// counter must outlive the object.
class Counted : public KVRCObject {
public:
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }

private:
    int* deleted_;
};

}  // namespace

TEST(KVValue, ParseReadsNumbersUnitsAndWords) {
    const ParseCase cases[] = {
        {"12", KV_VALUE_INTEGER, KV_UNIT_NUMBER, 12},
        {" -7 ", KV_VALUE_INTEGER, KV_UNIT_NUMBER, -7},
        {"+3", KV_VALUE_INTEGER, KV_UNIT_NUMBER, 3},
        {"340pt", KV_VALUE_INTEGER, KV_UNIT_PT, 340},
        {"2.5cm", KV_VALUE_REAL, KV_UNIT_CM, 2.5f},
        {".5in", KV_VALUE_REAL, KV_UNIT_IN, 0.5f},
        {"50%", KV_VALUE_INTEGER, KV_UNIT_PERCENT, 50},
        {"2em", KV_VALUE_INTEGER, KV_UNIT_EM, 2},  // "e" without digits is no exponent
        {"3EX", KV_VALUE_INTEGER, KV_UNIT_EX, 3},
        {"283Pt", KV_VALUE_INTEGER, KV_UNIT_PT, 283},
        {"\t1.25TeXpt\n", KV_VALUE_REAL, KV_UNIT_TEXPT, 1.25f},
        {"1e3", KV_VALUE_REAL, KV_UNIT_NUMBER, 1000},
        {"1.5E-2mm", KV_VALUE_REAL, KV_UNIT_MM, 0.015f},
        {"4pc", KV_VALUE_INTEGER, KV_UNIT_PC, 4},
        {"8Q", KV_VALUE_INTEGER, KV_UNIT_Q, 8},
        {"240twip", KV_VALUE_INTEGER, KV_UNIT_TWIP, 240},
        {"3000000000", KV_VALUE_REAL, KV_UNIT_NUMBER, 3e9f},  // beyond 32 bits
        {"1e39", KV_VALUE_TEXT, KV_UNIT_NONE, 0},             // beyond a float
        {"10foo", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {"1 2", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {".", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {"-", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {"#ff0080", KV_VALUE_COLOR, KV_UNIT_NONE, 0},
        {"#ff008", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {"auto", KV_VALUE_NAME, KV_UNIT_IDENT, 0},
        {"no-such-name-ever", KV_VALUE_TEXT, KV_UNIT_NONE, 0},
        {"", KV_VALUE_EMPTY, KV_UNIT_NONE, 0},
        {"  ", KV_VALUE_EMPTY, KV_UNIT_NONE, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const KVValue v = KVValue::parse(u(c.text));
        EXPECT_EQ(v.getKind(), c.kind);
        EXPECT_EQ(v.getUnit(), c.unit);
        // Compared with a tolerance of a few float steps, since a decimal such as 0.015 has no
        // exact float.
        EXPECT_FLOAT_EQ(v.getRealValue(), c.number);
        EXPECT_EQ(KVValue::parse(std::string_view(c.text)), v);  // UTF-8 text reads alike
    }
    // UTF-8 text outside ASCII: around, inside and after a number.
    for (const char* text : {"12\xC2\xA0", "\xC2\xA0" "12", "5\xC3\xA9m", "1\xE2\x80\x83pt", "3p\xC3\xBC", "\xEF\xBC\x91"}) {
        SCOPED_TRACE(text);
        // The two overloads are compared with each other, not with a fixed kind: UTF-8 bytes and
        // UTF-16 units must lead to the same value.
        EXPECT_EQ(KVValue::parse(std::string_view(text)), KVValue::parse(u(text)));
    }
    EXPECT_EQ(KVValue::parse(u("#ff0080")).getColor().getRGB(), 0xFF0080u);
    EXPECT_EQ(KVValue::parse(u("true")).getName().getEnum(), KV_NAME_TRUE);
    // Parsing a word never interns it.
    EXPECT_TRUE(KVNameTable::findSharedName(u("no-such-name-ever")).isEmpty());
}

TEST(KVValue, TextFormsReadBackInTheCLocaleWhateverTheProcessLocale) {
    // Comma-decimal locales, where one is installed, and a comma-decimal stream locale always.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet and deletes it. Combined with a custom facet it has no name,
    // so global() leaves the C library's locale alone, and setlocale has to change that one
    // separately.
    const std::locale savedStreams = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;

    // Chosen for the edges: the smallest 32-bit integer, written as a subtraction because
    // 2147483648 doesn't fit an int, the smallest normal float, and 33.333332, which needs its
    // last digits to read back exactly.
    const KVValue values[] = {
        KVValue(0), KVValue(-2147483647 - 1), KVValue(340, KV_UNIT_PT), KVValue(2.5f, KV_UNIT_CM),
        KVValue(0.1f), KVValue(1e20f, KV_UNIT_MM), KVValue(-1.17549435e-38f), KVValue(33.333332f, KV_UNIT_PERCENT),
        KVValue(12.0f, KV_UNIT_TWIP), KVValue(KVColor(0x0A0B0Cu)), KVValue(KVName(KV_NAME_ITALIC)),
        KVValue(u("some text")),
    };
    for (const KVValue& v : values) {
        const UnicodeString text = v.toString();
        std::string narrow;
        SCOPED_TRACE(text.toUTF8String(narrow));
        EXPECT_EQ(text.indexOf(u','), -1);
        const KVValue back = KVValue::parse(text);
        if (v.isNumber()) {  // the number and unit read back exactly; "12" may come back an integer
            // EXPECT_EQ and not EXPECT_FLOAT_EQ: the text must carry enough digits to restore the
            // very same float.
            EXPECT_EQ(back.getRealValue(), v.getRealValue());
            EXPECT_EQ(back.getUnit(), v.getUnit());
        } else {
            EXPECT_TRUE(back == v);
        }
    }
    EXPECT_EQ(KVValue(2.5f, KV_UNIT_CM).toString(), u("2.5cm"));
    EXPECT_EQ(KVValue(50, KV_UNIT_PERCENT).toString(), u("50%"));
    EXPECT_EQ(KVValue(KVColor(0xFF0080u)).toString(), u("#FF0080"));

    // Both locales are process-wide; left as they are, later tests would run with decimal commas.
    std::setlocale(LC_ALL, "C");
    std::locale::global(savedStreams);
}

TEST(KVValue, ConvertsNumbers) {
    EXPECT_FLOAT_EQ(KVValue(2.0f, KV_UNIT_IN).getRealValue(KV_UNIT_PT), 144.0f);
    // 72 points are one inch, which is 2.54 cm.
    EXPECT_FLOAT_EQ(KVValue(72, KV_UNIT_PT).getRealValue(KV_UNIT_CM), 2.54f);
    EXPECT_FLOAT_EQ(KVValue(50, KV_UNIT_PERCENT).getRealValue(KV_UNIT_PT), 50.0f);  // no factor
    // A length value is in points: 10 / 2.54 * 72 = 283.46457. A pixel counts as one point, so 7px
    // below stays 7.
    EXPECT_FLOAT_EQ(KVValue(10.0f, KV_UNIT_CM).getLengthValue().getValue(), 283.46457f);
    EXPECT_FLOAT_EQ(KVValue(7, KV_UNIT_PX).getLengthValue().getValue(), 7.0f);

    const struct {
        KVValue value;
        // Fractions are cut towards zero, values out of range stop at the nearest 32-bit limit,
        // and NaN, text and empty values give 0.
        int32_t integer;
    } integers[] = {
        {KVValue(2.9f), 2}, {KVValue(-2.9f), -2}, {KVValue(1e20f), 2147483647}, {KVValue(-1e20f), -2147483647 - 1},
        {KVValue(std::nanf("")), 0}, {KVValue(u("5")), 0}, {KVValue(), 0},
    };
    for (const auto& c : integers)
        EXPECT_EQ(c.value.getIntegerValue(), c.integer);
}

TEST(KVValue, Arithmetic) {
    // Characters of a 1000-point-wide cell in a 200-twip font: width * 40 / font height.
    const KVValue characters = KVValue(1000.0f) * KVValue(40) / KVValue(200);
    // 1000 * 40 / 200 = 200. The first operand is real, so the result stays real although it is a
    // whole number.
    EXPECT_EQ(characters.getKind(), KV_VALUE_REAL);
    EXPECT_FLOAT_EQ(characters.getRealValue(), 200.0f);

    EXPECT_EQ(KVValue(6) * KVValue(7), KVValue(42));
    // The product is 4294967296, one more than 32 bits can hold, so it becomes real; 6 * 7 above
    // fits and stays an integer.
    EXPECT_EQ((KVValue(65536) * KVValue(65536)).getKind(), KV_VALUE_REAL);  // would wrap as 32 bits
    // A plain number takes over the unit of the other operand.
    EXPECT_EQ((KVValue(3) * KVValue(2, KV_UNIT_PT)).getUnit(), KV_UNIT_PT);
    // Division by zero gives an infinite real value and doesn't trap as an integer division could.
    EXPECT_TRUE(std::isinf((KVValue(1) / KVValue(0)).getRealValue()));
    // An operand that isn't a number makes the result empty.
    EXPECT_TRUE((KVValue(u("x")) * KVValue(2)).isEmpty());
}

TEST(KVValue, NamedItemsHoldObjects) {
    int deleted = 0;
    // The key is the decimal text of 0x1234, "4660", interned as a shared name.
    const KVName key = KVNameTable::getSharedNameEnum(KVValue(0x1234).toString());
    {
        KVValue cache;
        Counted* object = new Counted(&deleted);
        cache.setNamedItem(key, KVValue(object));
        EXPECT_EQ(cache.getKind(), KV_VALUE_ITEMS);
        EXPECT_EQ(cache.getNamedItem(key).getRCObject(), object);
        // The temporary values that stored and fetched the object are gone by now, so the one
        // reference left is the cache's.
        EXPECT_EQ(object->getRefCount(), 1);
        EXPECT_EQ(cache.getNamedItem(KVName(KV_NAME_PAGE)).getRCObject(), nullptr);

        KVValue copy = cache;  // copies share the object
        EXPECT_EQ(object->getRefCount(), 2);
        // Storing the null value removes the item, and a value without items is empty again. Only
        // the copy changes: the cache still holds the object, so nothing is deleted.
        copy.setNamedItem(key, KVValue::NULL_VALUE);
        EXPECT_TRUE(copy.isEmpty());
        EXPECT_EQ(deleted, 0);

        cache.setNamedItem(key, KVValue(new Counted(&deleted)));  // replaces and releases the first
        EXPECT_EQ(deleted, 1);
    }
    // The second object was held by the cache alone and dies with it at the end of the block.
    EXPECT_EQ(deleted, 2);
}

TEST(KVValue, OpenParameters) {
    const KVValue pdf = KVValue::parsePDFOpenParameters(u("dir/x.pdf#page=3"));
    EXPECT_EQ(pdf.getNamedItem(KVName(KV_NAME_PAGE)).getIntegerValue(), 3);

    // The Excel parser takes the fragment with or without "#", splits at "&" or ";" and ignores
    // spaces around names and values. "junk" has no "=" and "=4" has no name, so both are skipped.
    for (const char* fragment : {"sheet=2&chart=1", "#sheet=2;chart=1", " sheet = 2 & chart=1&junk&=4"}) {
        SCOPED_TRACE(fragment);
        const KVValue excel = KVValue::parseExcelOpenParameters(u(fragment));
        EXPECT_EQ(excel.getKind(), KV_VALUE_ITEMS);
        EXPECT_EQ(excel.getNamedItem(KVName(KV_NAME_SHEET)).getIntegerValue(), 2);
        EXPECT_EQ(excel.getNamedItem(KVName(KV_NAME_CHART)).getIntegerValue(), 1);
    }
    // Parameters count only after a "#": the "=" in "dir/a=b.pdf" is part of the file name.
    for (const char* none : {"dir/x.pdf", "dir/x.pdf#", "dir/a=b.pdf"})
        EXPECT_TRUE(KVValue::parsePDFOpenParameters(u(none)).isEmpty()) << none;
    EXPECT_TRUE(KVValue::parseExcelOpenParameters(u("")).isEmpty());
}

// Suffixes match in any ASCII letter case and only whole; other characters match none.
TEST(KVValue, UnitSuffixes) {
    const struct {
        const char16_t* suffix;
        KVValueUnitType unit;
    } cases[] = {
        {u"%", KV_UNIT_PERCENT},   {u"Em", KV_UNIT_EM},     {u"cM", KV_UNIT_CM}, {u"q", KV_UNIT_Q},
        {u"TEXPT", KV_UNIT_TEXPT}, {u"Twip", KV_UNIT_TWIP}, {u"", KV_UNIT_NONE}, {u"p", KV_UNIT_NONE},
        {u"ptx", KV_UNIT_NONE},
        {u"\uFF50\uFF54", KV_UNIT_NONE},  // full-width "pt"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findUnitBySuffix(UnicodeString(c.suffix)), c.unit) << utf8(c.suffix);
        // The string behind the view is a temporary that lives until the end of the full
        // expression, long enough for the call.
        EXPECT_EQ(findUnitBySuffix(std::string_view(utf8(c.suffix))), c.unit) << utf8(c.suffix);
    }
}

TEST(KVTokenizer, ReadsSeparatedValues) {
    // Mixes separators on purpose: comma and space, a space alone, a comma alone. "-1.5e1cm" is
    // -15 with a unit, and the comma in "10,5" separates two numbers.
    KVTokenizer t(u(" 0, -1.5e1cm 10,5 x"));
    const float expected[] = {0, -15, 10, 5};
    for (float e : expected) {
        const KVValue v = t.nextTokenValueExp();
        EXPECT_TRUE(v.isNumber());
        EXPECT_FLOAT_EQ(v.getRealValue(), e);
        // The result is ignored because the comma is optional: after "-1.5e1cm" only a space
        // follows.
        t.skipSeparator(u',');
    }
    EXPECT_TRUE(t.hasMoreTokens());
    const int32_t before = t.getPosition();
    EXPECT_TRUE(t.nextTokenValueExp().isEmpty());
    EXPECT_EQ(t.getPosition(), before);  // a failed read does not move
    // The next character is "x", so there is no comma to skip.
    EXPECT_FALSE(t.skipSeparator(u','));

    KVTokenizer cffReal(u("1.5"));
    EXPECT_FLOAT_EQ(cffReal.nextTokenValueExp().getRealValue(), 1.5f);
    // The number used up the text, so no token remains.
    EXPECT_FALSE(cffReal.hasMoreTokens());
}
