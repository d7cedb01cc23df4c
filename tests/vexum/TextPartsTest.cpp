/*
 * Checks how chart text is cut at its breaks and written as XML, and how a series text is read
 * from its record payload. LineTokenizer yields the pieces between separators, TextPartList writes
 * a text into an element with seperator and linebreak elements between the pieces, and CSeriesText
 * decodes the payload and gives its text the same form. The tests take these in turn, with very
 * long lines as a case of their own, and compare serialized elements or the pieces themselves.
 */
#include <gtest/gtest.h>
#include <sstream>

#include "KvoGraphic/Vexum/chart/handlers/text/CSeriesText.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/HandlerRegistry.h"
#include "KvoGraphic/Vexum/chart/handlers/text/LineTokenizer.h"
#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"
#include "ElementXml.h"
#include "support/BiffBuilder.h"

using namespace Vexum;
using KvoCommon::KVDocument;
using KvoCommon::KVNode;
using KvoCommon::KVPtr;

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string save(const KVDocument& document) {
    std::ostringstream out;
    document.save(out);
    const std::string text = out.str();
    // sizeof counts the terminating null, so sizeof - 1 is the length of the declaration and the
    // start of the element. The shorter count also leaves out the one character that ends the
    // saved document.
    return text.substr(sizeof kDeclaration - 1, text.size() - sizeof kDeclaration);
}

// The element "e" holding the text written as text parts.
std::string written(const icu::UnicodeString& text) {
    KVPtr<KVDocument> document(new KVDocument);
    KVPtr<KVNode> element = document->createElement(KvoCommon::KVNameTable::getSharedNameEnum(Utf8String("e")));
    // The parts are written into the element before it joins the document, but the document
    // already has to exist, since it creates the element and is passed to the list.
    TextPartList(document.get(), text).write(*element);
    document->appendChild(element);
    return save(*document);
}

}  // namespace

// A CR LF pair gives a seperator element, a single LF a linebreak, and a CR without LF stays in
// the text as &#13;. A break at the very end gives no element, and this holds at both levels:
// "a\n\r\n" first loses its CR LF, then the LF that ends the remaining group, and leaves just "a".
// Breaks at the start or in a row each give their element.
TEST(TextParts, BreaksBecomeSeparatorAndLineBreakElements) {
    const struct {
        const char16_t* text;
        const char* xml;
    } cases[] = {
        {u"", "<e/>"},
        {u"a\r\nb", "<e>a<seperator/>b</e>"},
        {u"a\nb", "<e>a<linebreak/>b</e>"},
        {u"a\r\n", "<e>a</e>"},
        {u"\r\n", "<e/>"},
        {u"a\r\r\n", "<e>a&#13;</e>"},
        {u"a\n\r\n", "<e>a</e>"},
        {u"a\r\nb\r\n", "<e>a<seperator/>b</e>"},
        {u"\r\na", "<e><seperator/>a</e>"},
        {u"a\r\n\r\nb", "<e>a<seperator/><seperator/>b</e>"},
        {u"a\n\nb", "<e>a<linebreak/><linebreak/>b</e>"},
        {u"a\rb", "<e>a&#13;b</e>"},
        {u"x\ny\r\nz", "<e>x<linebreak/>y<seperator/>z</e>"},
        {u"a\n", "<e>a</e>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(icu::UnicodeString(c.text)), c.xml) << icu::UnicodeString(c.text).length();
}

// A separator at the end closes the last piece and opens no further one: "ab--c----" gives "ab",
// "c" and the empty piece between the last two separators, not a fourth. A tokenizer over an empty
// text serves as the end of the loop.
TEST(TextParts, TokenizerYieldsPiecesBetweenSeparators) {
    const icu::UnicodeString text(u"ab--c----");
    std::vector<icu::UnicodeString> pieces;
    const icu::UnicodeString none;
    for (LineTokenizer t(u"--", &text); t != LineTokenizer(u"--", &none); ++t)
        pieces.push_back(*t);
    EXPECT_EQ(pieces, (std::vector<icu::UnicodeString>{u"ab", u"c", u""}));
    // With an empty separator there is nothing to split at, so the whole text is one piece and a
    // single step reaches the end.
    LineTokenizer whole(icu::UnicodeString(), &text);
    EXPECT_EQ(*whole, text);
    EXPECT_TRUE((++whole).atEnd());
}

TEST(TextParts, LineBeyondSixteenBitLengthIsCutWithoutLosingCharacters) {
    icu::UnicodeString text;
    // The letters run through the alphabet, so a character lost or doubled at the cut would shift
    // the rest and show in the joined text.
    for (int i = 0; i < LineTokenizer::kMaxPieceLength + 10; ++i)
        text.append(char16_t(u'a' + i % 26));
    text.append(u"\nz");
    std::vector<int32_t> lengths;
    icu::UnicodeString joined;
    const icu::UnicodeString none;
    for (LineTokenizer t(u"\n", &text); t != LineTokenizer(u"\n", &none); ++t) {
        lengths.push_back((*t).length());
        joined.append(*t);
    }
    // The long line is cut into a full piece and its 10 remaining characters, without a break at
    // the cut. The 1 is the "z" after the real line feed.
    EXPECT_EQ(lengths, (std::vector<int32_t>{LineTokenizer::kMaxPieceLength, 10, 1}));
    // findAndReplace changes the string it is called on, so it works on a copy.
    icu::UnicodeString expected(text);
    EXPECT_EQ(joined, expected.findAndReplace(u"\n", u""));
}

// A text without a break is one text up to a 16-bit length; a longer one goes on in a group of its own.
TEST(TextParts, TextWithoutBreakIsCutOnlyPastSixteenBitLength) {
    // Exactly kMaxPieceLength characters stay whole, even with a CR LF after them. With two more,
    // the rest "bc" follows a seperator element although the text has no break there.
    const std::string most(LineTokenizer::kMaxPieceLength, 'a');
    EXPECT_EQ(written(icu::UnicodeString::fromUTF8(most)), "<e>" + most + "</e>");
    EXPECT_EQ(written(icu::UnicodeString::fromUTF8(most + "\r\n")), "<e>" + most + "</e>");
    EXPECT_EQ(written(icu::UnicodeString::fromUTF8(most + "bc")), "<e>" + most + "<seperator/>bc</e>");
}

// The text at 4 has the character count at 2 and, in bit 0 of the flags at 3, 16-bit characters
// (1) or 8-bit ones (0), as other writers than LibreOffice store them.
TEST(SeriesText, PayloadTextFromOffsetFourByItsCountAndWidth) {
    // The count is an upper limit: 9 with two characters present gives those two, and 2 with three
    // present drops the third. A null character ends the text early. An 8-bit 0xE9 is taken as
    // U+00E9 and comes out as the two UTF-8 bytes C3 A9. A payload that ends before any text gives
    // an empty element.
    const struct {
        std::vector<uint8_t> payload;
        const char* xml;
    } cases[] = {
        {{0, 0}, "<seriestext/>"},
        {{0, 0, 5, 1}, "<seriestext/>"},
        {{0, 0, 5, 1, 'S', 0, 'a', 0, 'l', 0, 'e', 0, 's', 0}, "<seriestext>Sales</seriestext>"},
        {{0, 0, 5, 0, 'S', 'a', 'l', 'e', 's'}, "<seriestext>Sales</seriestext>"},
        {{0, 0, 3, 0, 'C', 'a', 'f', 0xE9}, "<seriestext>Caf</seriestext>"},
        {{0, 0, 4, 0, 'C', 'a', 'f', 0xE9}, "<seriestext>Caf\xC3\xA9</seriestext>"},
        {{0, 0, 9, 0, 'Q', '1'}, "<seriestext>Q1</seriestext>"},
        {{0, 0, 2, 1, 'Q', 0, '1', 0, 'x', 0}, "<seriestext>Q1</seriestext>"},
        {{0, 0, 4, 1, 'a', 0, '\r', 0, '\n', 0, 'b', 0}, "<seriestext>a<seperator/>b</seriestext>"},
        {{0, 0, 3, 0, 'a', '\n', 'b'}, "<seriestext>a<linebreak/>b</seriestext>"},
        {{0, 0, 3, 1, 'a', 0, 0, 0, 'b', 0}, "<seriestext>a</seriestext>"},
    };
    for (const auto& c : cases) {
        RecordReader reader(kvotest::toString(kvotest::BiffBuilder().record(0x100D, c.payload).data()));
        RecordNode node(reader);
        ConversionContext context;
        // Both parents must lead to the same handler class. They share one node, so reading the
        // payload for the first must leave it intact for the second.
        for (const char* parent : {"seriesformat", "text"}) {
            std::unique_ptr<CVexumBase> handler =
                HandlerRegistry::getHandlerRegistry().createHandler(parent, "seriestext", node, nullptr, &context);
            // An assertion, not an expectation, because the handler is dereferenced next. A
            // failure here ends the whole test.
            ASSERT_NE(dynamic_cast<CSeriesText*>(handler.get()), nullptr) << parent;
            EXPECT_EQ(vexumtest::writtenXml(*handler), c.xml) << parent << " " << c.payload.size();
        }
    }
}
