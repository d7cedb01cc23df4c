#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <utility>

#include "common/KVCommonErrors.h"
#include "common/KVDocument.h"
#include "common/KVEmptyString.h"
#include "common/KVError.h"
#include "common/KVMemStream.h"
#include "common/KVNameTable.h"
#include "common/KVOFileStream.h"
#include "common/KVTempFile.h"
#include "common/KVXmlUtil.h"
#include "support/CountingBuf.h"
#include "support/StderrCapture.h"

using namespace KvoCommon;

namespace {

UnicodeString u(const std::string& s) { return UnicodeString::fromUTF8(s); }
KVName name(const char* s) { return KVNameTable::getSharedNameEnum(u(s)); }
const KVName kSvg = KVNameTable::getSharedNameEnum(UnicodeString(KVNameTable::SVG_NAMESPACE));

std::string utf8(const UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// The text that the document writes of one of its nodes.
std::string saved(const KVDocument& doc, const KVNode* node) {
    std::ostringstream out;
    doc.save(out, node);
    return out.str();
}

// Steps through a whole document; the error's text, or "" when it is well formed.
std::string checkDocument(const std::string& xml) {
    std::istringstream in(xml);
    KVPtr<KVXmlParser> parser = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    parser->setOption(KVXmlParser::OPTION_CHECK_ONLY, 1);
    try {
        EXPECT_EQ(parser->step(), KVXmlParser::STEP_END);
        EXPECT_EQ(parser->step(), KVXmlParser::STEP_END);  // the end stays the end
        return "";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), KV_ERROR_XML_PARSE);
        EXPECT_THROW(parser->step(), KVError);  // damage stays damage
        return e.what();
    }
}

}  // namespace

TEST(KVXmlParser, ReportsDamageWithItsLine) {
    const struct {
        const char* xml;
        const char* reason;  // "" = well formed
    } cases[] = {
        {"<a><b/>text &amp; more<![CDATA[x<y]]></a>", ""},
        {"<?xml version=\"1.0\"?>\n<a>\n<b></a>", "line 3"},
        {"<a>", "line 1"},
        {"", "line 1"},
        {"not xml at all", "line 1"},
        {"<a x='1' x='2'/>", "line 1"},
        {"<a>&undeclared;</a>", "line 1"},
        {"<a/><b/>", "line 1"},
        {"<p:a/>", "line 1"},  // an undeclared prefix
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string reason = checkDocument(c.xml);
        if (*c.reason == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        }
    }
}

TEST(KVXmlParser, StepsThroughEvents) {
    std::istringstream in("<r xmlns='urn:x'><e a='1'>t<![CDATA[u]]></e><!-- c --><f/></r>");
    KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    const struct {
        int step;
        const char* localName;
        int depth;
    } expected[] = {
        {KVXmlParser::STEP_START_ELEMENT, "r", 0}, {KVXmlParser::STEP_START_ELEMENT, "e", 1},
        {KVXmlParser::STEP_TEXT, nullptr, 2},      {KVXmlParser::STEP_END_ELEMENT, nullptr, 1},
        {KVXmlParser::STEP_START_ELEMENT, "f", 1}, {KVXmlParser::STEP_END_ELEMENT, nullptr, 1},
        {KVXmlParser::STEP_END_ELEMENT, nullptr, 0}, {KVXmlParser::STEP_END, nullptr, 0},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(p->step(), e.step);
        if (e.localName) {
            EXPECT_EQ(p->getLocalName(), name(e.localName));
            EXPECT_EQ(p->getNamespace(), name("urn:x"));
        }
        if (e.step == KVXmlParser::STEP_TEXT) {
            EXPECT_EQ(p->getText(), u("tu"));  // text comes whole
        }
        if (e.step != KVXmlParser::STEP_END) {
            EXPECT_EQ(p->getDepth(), e.depth);
        }
    }
}

// Parsers one after another on a thread share nothing of a document: not its entities, not the
// namespaces and elements open where a reader stopped, not its damage.
TEST(KVXmlParser, EachDocumentReadsAsIfItWereTheFirst) {
    const std::string stopped = "<!DOCTYPE r [ <!ENTITY e \"x\"> ]><r xmlns=\"http://www.w3.org/2000/svg\" a=\"&e;\"><g><g>";
    const auto readStopped = [&] {
        std::istringstream in(stopped);
        const KVPtr<KVXmlParser> root = KVXmlUtil::getRootParser(&in, UnicodeString(), UnicodeString());
        EXPECT_EQ(root->getNamespace(), kSvg);
        EXPECT_EQ(root->getAttributeValue(KVName(), name("a")), u("x"));
    };
    const auto readPlain = [] {
        std::istringstream in("<r><s/></r>");
        const KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
        ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
        EXPECT_EQ(p->getNamespace(), KVName());
        EXPECT_EQ(p->getDepth(), 0);
        ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
        EXPECT_EQ(p->getDepth(), 1);
        EXPECT_EQ(p->step(), KVXmlParser::STEP_END_ELEMENT);
        EXPECT_EQ(p->step(), KVXmlParser::STEP_END_ELEMENT);
        EXPECT_EQ(p->step(), KVXmlParser::STEP_END);
    };
    readStopped();
    readPlain();
    readStopped();
    std::istringstream undeclared("<r a=\"&e;\"/>");
    EXPECT_THROW(KVXmlUtil::getRootParser(&undeclared, UnicodeString(), UnicodeString()), KVError);
    readPlain();
    readStopped();
}

TEST(KVXmlUtil, ReadsTheRootAndNoMoreThanItNeeds) {
    std::string svg =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [ <!ENTITY ns_svg \"http://www.w3.org/2000/svg\"> ]>\n"
        "<svg xmlns=\"&ns_svg;\" xmlns:k=\"urn:k\" width=\"10cm\" k:height=\"5&amp;6\">";
    svg += std::string(200000, ' ') + "<g></svg>";  // damaged far behind the root
    kvotest::CountingBuf buf(svg);
    std::istream in(&buf);
    KVName local;
    EXPECT_EQ(KVXmlUtil::getRootName(local, &in, KVEmptyString::EMPTY_VALUE, KVEmptyString::EMPTY_VALUE), kSvg);
    EXPECT_EQ(local, KVName(KV_NAME_SVG));
    EXPECT_LE(buf.taken, 512u);

    in.clear();
    in.seekg(0);
    KVPtr<KVXmlParser> root = KVXmlUtil::getRootParser(&in, UnicodeString(), UnicodeString());
    EXPECT_EQ(root->getAttributeValue(KVName(), KVName(KV_NAME_WIDTH)), u("10cm"));
    EXPECT_EQ(root->getAttributeValue(kSvg, KVName(KV_NAME_WIDTH)), u(""));  // attributes have no default namespace
    EXPECT_EQ(root->getAttributeValue(name("urn:k"), KVName(KV_NAME_HEIGHT)), u("5&6"));
    EXPECT_EQ(root->getAttributeValue(KVName(), KVName(KV_NAME_HEIGHT)), u(""));
    try {
        root->step();  // a root parser reads nothing after the root's start tag
        ADD_FAILURE() << "a step after the root";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), KV_ERROR_XML_PARSE);
    }

    in.clear();
    in.seekg(0);
    KVName ns;
    EXPECT_TRUE(KVXmlUtil::findRootName(ns, local, &in));
    EXPECT_EQ(ns, kSvg);
    EXPECT_EQ(local, KVName(KV_NAME_SVG));

    for (const char* noRoot : {"", "<!-- only a comment -->", "<?xml version=\"1.0\"?>", "<!-- damaged -- -->", "\x01<r/>"}) {
        std::istringstream empty(noRoot);
        EXPECT_THROW(KVXmlUtil::getRootName(local, &empty, UnicodeString(), UnicodeString()), KVError) << noRoot;
        empty.clear();
        empty.seekg(0);
        EXPECT_FALSE(KVXmlUtil::findRootName(ns, local, &empty)) << noRoot;
    }
    EXPECT_THROW(KVXmlUtil::getRootParser(nullptr, UnicodeString(), UnicodeString()), KVError);
    EXPECT_FALSE(KVXmlUtil::findRootName(ns, local, nullptr));

    std::istringstream plain("<math/>");
    EXPECT_TRUE(KVXmlUtil::getRootName(local, &plain, UnicodeString(), UnicodeString()).isEmpty());
    EXPECT_EQ(local, KVName(KV_NAME_MATH));
}

// What reading a document's root gives: its names and the values of the attributes of names
// "a" to "d" in no namespace, or the damage. A parser given an encoding leaves the whole read to
// libxml2; without one, it reads a plain start tag itself.
std::string rootAsRead(const std::string& xml, const char* encoding) {
    std::istringstream in(xml);
    try {
        const KVPtr<KVXmlParser> root = KVXmlUtil::getRootParser(&in, UnicodeString(), u(encoding));
        std::string read = std::to_string(root->getLocalName().getEnum()) + " " +
                           std::to_string(root->getNamespace().getEnum());
        for (const char* attribute : {"a", "b", "c", "d"})
            read += std::string(" ") + attribute + "=" + utf8(root->getAttributeValue(KVName(), name(attribute)));
        EXPECT_THROW(root->step(), KVError) << "a step after the root";
        return read;
    } catch (const KVError& e) {
        return std::string("error ") + e.what();
    }
}

// A root read without libxml2 gives what libxml2 gives, for plain start tags and for every form
// near them that libxml2 refuses, reports, changes or reads differently.
TEST(KVXmlParser, PlainRootsReadAsLibxml2ReadsThem) {
    name("r");
    const struct {
        std::string xml;
        bool read;
    } cases[] = {
        {"<r/>", true},
        {"<r>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\" b='x\"y' c = \"&#62;>\" d=''/>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><chart xmlns=\"urn:kvographic:vexum\" a=\"2cm\">", true},
        {" \t\r\n<r a=\"1\">", true},
        {"<r a=\"1\" b=\"x'y\"\n\t/>", true},
        {"<r-1._x a=\"1\"></r-1._x>", true},
        {"<r a=\"1\"b=\"2\"/>", false},
        {"<r a=\"1\" a=\"2\"/>", false},
        {"<r a=\"1\" xmlns=\"urn:kvographic:vexum\" xmlns=\"urn:kvographic:vexum\"/>", false},
        {"<r xmlns=\"http://www.w3.org/XML/1998/namespace\"/>", false},
        {"<r xmlns=\"http://www.w3.org/2000/xmlns/\"/>", false},
        {"<r xmlns=\"a b\"/>", false},
        {"<r xmlns=\"relative\" a=\"1\"/>", true},
        {"<r xmlns=\"\" a=\"1\"/>", true},
        {"<r a=\"x&amp;y\" b=\"&#x41;\"/>", true},
        {"<r a=\"x&y\"/>", false},
        {"<r a=\"x\ty\nz\"/>", true},
        {"<r a=\"x<y\"/>", false},
        {"<r a=\"\xC3\xA9\"/>", true},
        {"<r a=\"\xE9\"/>", false},
        {"<r a=1/>", false},
        {"<r a=\"1/>", false},
        {"<r a/>", false},
        {"<r/ >", false},
        {"<r /a=\"1\">", false},
        {"<1r/>", false},
        {"<-r/>", false},
        {"<p:r xmlns:p=\"urn:p\" p:a=\"1\"/>", true},
        {"<p:r/>", false},
        {"<r xml:lang=\"en\" a=\"1\"/>", true},
        {"<?xml version='1.0' encoding='UTF-8'?><r a=\"1\"/>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><r a=\"1\"/>", true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>", true},
        {"<?xml version=\"1.1\" encoding=\"UTF-8\"?><r a=\"1\"/>", true},
        {" <?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
        {"<!DOCTYPE r [<!ATTLIST r a CDATA \"fixed\">]><r b=\"1\"/>", true},
        {"<!-- c --><r a=\"1\"/>", true},
        {"\xEF\xBB\xBF<r a=\"1\"/>", true},
        {"<r a=\"1\" ", true},
        {"<r a=\"" + std::string(300, 'x') + "\"/>", true},
    };
    for (const auto& c : cases) {
        const std::string itself = rootAsRead(c.xml, "");
        EXPECT_EQ(itself, rootAsRead(c.xml, "UTF-8")) << c.xml;
        EXPECT_EQ(!itself.starts_with("error"), c.read) << c.xml << ": " << itself;
    }
}

// Data whose first byte begins no document in any encoding the parser detects is refused at the
// first step; the encoded forms and leading white space still read.
TEST(KVXmlParser, FirstByteOfADocument) {
    using namespace std::string_literals;
    // The root's name is used by no other test: names are interned for the whole process.
    const std::string root = "<firstbyteroot/>";
    std::string utf16le = "\xFF\xFE"s, utf16be = "\xFE\xFF"s;
    for (const char ch : root) {
        utf16le += {ch, '\0'};
        utf16be += {'\0', ch};
    }
    const struct {
        std::string data;
        bool root;
    } cases[] = {
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, false},
        {"abc" + root, false},
        {"\x80" + root, false},
        {" \t\r\n" + root, true},
        {"\xEF\xBB\xBF" + root, true},
        {utf16le, true},
        {utf16be, true},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.data);
        KVName local;
        if (c.root) {
            EXPECT_NO_THROW(KVXmlUtil::getRootName(local, &in, UnicodeString(), UnicodeString())) << c.data;
            EXPECT_EQ(utf8(local.toString()), "") << "a document name is not interned";
            continue;
        }
        try {
            KVXmlUtil::getRootName(local, &in, UnicodeString(), UnicodeString());
            ADD_FAILURE() << c.data;
        } catch (const KVError& e) {
            EXPECT_EQ(e.getCode(), KV_ERROR_XML_PARSE) << c.data;
        }
    }
}

TEST(KVXmlParser, LoadsNothingFromOutside) {
    const KVCStr secret = KVTempFile::getTempFile(UnicodeString(), u("kvsecret"), ".txt");
    { KVOFileStream(secret) << "SECRET"; }
    const KVCStr dtd = KVTempFile::getTempFile(UnicodeString(), u("kvdtd"), ".dtd");
    { KVOFileStream(dtd) << "<!ENTITY fromdtd \"SECRET\"><!ATTLIST a d CDATA \"SECRET\">"; }
    const std::string external =
        "<!DOCTYPE a [ <!ENTITY x SYSTEM \"file://" + utf8(secret) + "\"> ]><a>&x;</a>";
    const std::string externalDtd = "<!DOCTYPE a SYSTEM \"file://" + utf8(dtd) + "\"><a/>";
    const std::string internal = "<!DOCTYPE a [ <!ENTITY e \"<b>SECRET</b>\"> ]><a>&e;</a>";  // not expanded
    for (const std::string& xml : {external, externalDtd, internal}) {
        std::istringstream in(xml);
        KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
        std::string seen;
        try {
            for (int s = p->step(); s != KVXmlParser::STEP_END; s = p->step()) {
                seen += utf8(p->getText());
                if (s == KVXmlParser::STEP_START_ELEMENT)
                    seen += utf8(p->getAttributeValue(KVName(), name("d")));
            }
        } catch (const KVError&) {
        }
        EXPECT_EQ(seen.find("SECRET"), std::string::npos) << xml;
    }
    KVTempFile::removeTempFile(secret);
    KVTempFile::removeTempFile(dtd);

    // Entities that would grow beyond any bound are refused, not expanded.
    std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string("&l") + std::to_string(i - 1) + ";" +
                  std::string("&l") + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";&l" +
                  std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) +
                  ";&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) +
                  ";&l" + std::to_string(i - 1) + ";\">";
    laughs += "]><a v=\"&l9;\">&l9;</a>";
    std::istringstream in(laughs);
    KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    size_t text = 0;
    try {
        for (int s = p->step(); s != KVXmlParser::STEP_END; s = p->step())
            text += static_cast<size_t>(p->getText().length() + p->getAttributeValue(KVName(), name("v")).length());
    } catch (const KVError&) {
    }
    EXPECT_LT(text, 10000000u);
}

TEST(KVDocument, WritesEscapedTextAndReadsBack) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVPtr<KVNode> root = doc->createElement(name(utf8(UnicodeString(KVNameTable::VEXUM_NAMESPACE)).c_str()), KVName(), name("chart"));
    doc->appendChild(root);
    const UnicodeString tricky = u("a&b<c>d\"e\rf") + UnicodeString(char16_t(0x01)) + u("\xF0\x9F\x98\x80") +
                                 UnicodeString(char16_t(0xD800)) + u("\xC3\xA9");
    root->setAttribute(name("t"), KVValue(tricky));
    root->setAttribute(name("w"), KVValue(2.5f, KV_UNIT_CM));
    root->setAttribute(name("t2"), KVValue(u("first")));
    root->setAttribute(name("t2"), KVValue(u("second")));  // replaces
    KVNode* axis = root->appendChild(doc->createElement(name("axis")));
    axis->appendText(tricky);

    std::ostringstream out;
    doc->save(out);
    const std::string xml = out.str();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart xmlns=\"urn:kvographic:vexum\" t=\"a&amp;b&lt;c&gt;d&quot;e&#13;f\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\xC3\xA9\" w=\"2.5cm\" t2=\"second\">", 0), 0u) << xml;
    EXPECT_NE(xml.find("<axis>a&amp;b&lt;c&gt;d\"e&#13;f"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("xmlns", xml.find("<axis")), std::string::npos);  // the child inherits

    std::istringstream in(xml);
    KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
    const UnicodeString expected = u("a&b<c>d\"e\rf\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\xC3\xA9");
    EXPECT_EQ(p->getAttributeValue(KVName(), name("t")), expected);
    ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
    EXPECT_EQ(p->getNamespace(), name("urn:kvographic:vexum"));
    ASSERT_EQ(p->step(), KVXmlParser::STEP_TEXT);
    EXPECT_EQ(p->getText(), expected);
}

namespace {

// A root "r" with a value of `quotes` quotation marks and `items` children "item", each with a
// text "<number>".
KVPtr<KVDocument> quotedItems(int quotes, int items) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    root->setAttributeUtf8(name("q"), std::string(static_cast<size_t>(quotes), '"'));
    for (int i = 0; i < items; ++i)
        root->appendChild(doc->createElement(name("item")))->appendTextUtf8("<" + std::to_string(i) + ">");
    return doc;
}

}  // namespace

// A document larger than the writer's first room and than what it keeps before writing out: every
// piece arrives, in order, escaped at full length (each byte of the value grows sixfold).
TEST(KVDocument, WritesLargeDocumentsWhole) {
    const KVPtr<KVDocument> doc = quotedItems(20000, 3000);
    std::ostringstream out;
    doc->save(out, doc->getDocumentElement());
    std::string expected = "<r q=\"";
    for (int i = 0; i < 20000; ++i)
        expected += "&quot;";
    expected += "\">";
    for (int i = 0; i < 3000; ++i)
        expected += "<item>&lt;" + std::to_string(i) + "&gt;</item>";
    expected += "</r>";
    EXPECT_EQ(out.str(), expected);
}

// Into a memory stream the text is made in the stream's own blocks: whatever the block size and
// wherever the stream stands, the bytes are those written into any other stream, and a stream
// that has failed takes none.
TEST(KVDocument, WritesIntoAMemoryStreamAsIntoAnyStream) {
    const KVPtr<KVDocument> doc = quotedItems(300, 200);
    std::ostringstream plain;
    doc->save(plain);
    const std::string text = plain.str();
    const struct {
        size_t blockSize;
        std::string before;  // the stream's data before the document, which goes at its end
        std::streamoff at;   // where the document is written, from the end
    } cases[] = {{8192, "", 0}, {7, "", 0}, {64, "0123456789", 0}, {4096, "", 0}, {16, "012345678901234567890", -5}};
    for (const auto& c : cases) {
        KVMemStream out(nullptr, c.blockSize);
        out << c.before;
        out.seekp(c.at, std::ios_base::end);
        doc->save(out);
        const std::string kept = c.before.substr(0, c.before.size() - static_cast<size_t>(-c.at));
        std::string expected = kept + text;
        out.seekg(0);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), expected) << c.blockSize;
    }
    KVMemStream failed;
    failed.setstate(std::ios_base::failbit);
    doc->save(failed);
    failed.clear();
    EXPECT_EQ(failed.length(), 0u);
}

// Values of every short length, each byte distinct, are kept and written whole.
TEST(KVDocument, KeepsValuesOfEveryShortLength) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    std::string expected = "<r>";
    for (size_t length = 0; length <= 20; ++length) {
        std::string value;
        for (size_t i = 0; i < length; ++i)
            value += static_cast<char>('a' + i);
        KVNode* e = root->appendChild(doc->createElement(name("e")));
        e->setAttributeUtf8(name("v"), value);
        e->setAttributeUtf8(name("w"), e->getUtf8Attribute(0).second);
        EXPECT_EQ(e->getUtf8Attribute(1).second, value) << length;
        expected += "<e v=\"" + value + "\" w=\"" + value + "\"/>";
    }
    EXPECT_EQ(saved(*doc, root), expected + "</r>");
}

// An element's values share one text: a value replaced by a longer, a shorter, an empty one or by
// another attribute's own value leaves the others as they were, in the order first set.
TEST(KVDocument, ReplacedAttributesKeepTheOthers) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    root->setAttributeUtf8(name("a"), "1");
    root->setAttributeUtf8(name("b"), "22");
    root->setAttributeUtf8(name("c"), "");
    root->setAttributeUtf8(name("d"), "4444");
    root->setAttributeUtf8(name("b"), "x");
    root->setAttributeUtf8(name("a"), "longer");
    root->setAttributeUtf8(name("c"), "cc");
    root->setAttributeUtf8(name("d"), root->getUtf8Attribute(0).second);
    root->setAttributeUtf8(name("e"), root->getUtf8Attribute(2).second);
    std::ostringstream out;
    doc->save(out, root);
    EXPECT_EQ(out.str(), "<r a=\"longer\" b=\"x\" c=\"cc\" d=\"longer\" e=\"cc\"/>");
    EXPECT_EQ(root->getAttribute(name("d")), u("longer"));
    ASSERT_EQ(root->getAttributes().size(), 5u);
    EXPECT_EQ(root->getAttributes()[1], std::make_pair(name("b"), u("x")));

    // New attributes copied from the element's own values, past the room made so far.
    std::string expected = "<r a=\"longer\" b=\"x\" c=\"cc\" d=\"longer\" e=\"cc\"";
    for (int i = 0; i < 40; ++i) {
        const std::string key = "copy" + std::to_string(i);
        root->setAttributeUtf8(name(key.c_str()), root->getUtf8Attribute(static_cast<size_t>(i % 5)).second);
        expected += " " + key + "=\"" + utf8(root->getAttributes()[static_cast<size_t>(i % 5)].second) + "\"";
    }
    EXPECT_EQ(saved(*doc, root), expected + "/>");
}

// Names are escaped like attribute values, each time they are written, in whatever order names
// that need escapes and names that do not follow each other.
TEST(KVDocument, WritesNamesEscapedEachTime) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("a&b")));
    for (int i = 0; i < 2; ++i) {
        KVNode* child = root->appendChild(doc->createElement(name("c\"d")));
        child->setAttributeUtf8(name("plain"), "1");
        child->setAttributeUtf8(name("e<f"), "2");
    }
    std::ostringstream out;
    doc->save(out, root);
    EXPECT_EQ(out.str(), "<a&amp;b><c&quot;d plain=\"1\" e&lt;f=\"2\"/><c&quot;d plain=\"1\" e&lt;f=\"2\"/></a&amp;b>");
}

// UTF-8 values are written by runs: what needs no escape is copied, escapes and U+FFFD go between.
TEST(KVDocument, WritesUtf8ValuesWithBadBytesReplaced) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    root->setAttributeUtf8(name("a"), "x\xFFy\xC3\xA9\xEF\xBF\xBEz\t\"&");
    root->setAttributeUtf8(name("b"), std::string_view("\0<", 2));
    root->appendTextUtf8("\xF0\x9F\x98\x80\xE2\x82 >\"\r");
    std::ostringstream out;
    doc->save(out, root);
    EXPECT_EQ(out.str(), "<r a=\"x\xEF\xBF\xBDy\xC3\xA9\xEF\xBF\xBDz\t&quot;&amp;\" b=\"\xEF\xBF\xBD&lt;\">"
                         "\xF0\x9F\x98\x80\xEF\xBF\xBD &gt;\"&#13;</r>");
    EXPECT_EQ(root->getAttribute(name("a")), UnicodeString::fromUTF8("x\xEF\xBF\xBDy\xC3\xA9\xEF\xBF\xBEz\t\"&"));
    EXPECT_EQ(root->getTextValue(), UnicodeString::fromUTF8("\xF0\x9F\x98\x80\xEF\xBF\xBD >\"\r"));
}

// A byte that needs an escape is found at any place of a value of any length, whether the
// element's other values need none or some, and values that need none arrive whole.
TEST(KVDocument, EscapesEachByteThatNeedsItWhereverItLies) {
    const struct {
        char byte;
        const char* written;
    } specials[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\r', "&#13;"},
                    {'\x01', "\xEF\xBF\xBD"}, {'\x1F', "\xEF\xBF\xBD"}, {'\xE9', "\xEF\xBF\xBD"}};
    for (size_t length = 0; length <= 20; ++length) {
        const std::string plain(length, 'v');
        KVPtr<KVDocument> doc(new KVDocument);
        KVNode* root = doc->appendChild(doc->createElement(name("r")));
        root->setAttributeUtf8(name("p"), plain);
        root->setAttributeUtf8(name("q"), plain + "~");
        EXPECT_EQ(saved(*doc, root), "<r p=\"" + plain + "\" q=\"" + plain + "~\"/>");
        for (size_t at = 0; at < length; ++at) {
            for (const auto& special : specials) {
                std::string value = plain;
                value[at] = special.byte;
                KVNode* e = root->appendChild(doc->createElement(name("e")));
                e->setAttributeUtf8(name("p"), plain);
                e->setAttributeUtf8(name("q"), value);
                EXPECT_EQ(saved(*doc, e), "<e p=\"" + plain + "\" q=\"" + plain.substr(0, at) + special.written +
                                         plain.substr(at + 1) + "\"/>")
                    << "length " << length << ", byte " << int(special.byte) << " at " << at;
            }
        }
    }
}

// Attributes of many names, some of whose numbers share the bits the element tracks its names
// by: each is added once and replaced where it lies, whatever names came before it.
TEST(KVDocument, SetsAndReplacesAttributesOfManyNames) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    constexpr int kNames = 150;
    for (int i = 0; i < kNames; ++i)
        root->setAttributeUtf8(name(("n" + std::to_string(i)).c_str()), std::to_string(i));
    for (int i = 0; i < kNames; i += 3)
        root->setAttributeUtf8(name(("n" + std::to_string(i)).c_str()), "r" + std::to_string(i));
    ASSERT_EQ(root->getAttributeCount(), size_t(kNames));
    std::string expected = "<r";
    for (int i = 0; i < kNames; ++i) {
        const std::string value = (i % 3 == 0 ? "r" : "") + std::to_string(i);
        expected += " n" + std::to_string(i) + "=\"" + value + "\"";
        EXPECT_EQ(root->getAttribute(name(("n" + std::to_string(i)).c_str())), u(value));
    }
    EXPECT_EQ(saved(*doc, root), expected + "/>");
}

// Names of every length up to past what the writer keeps of a name, written twice each (the second
// time from what it kept), with names that need escapes among them.
TEST(KVDocument, WritesNamesOfAnyLengthAgainTheSame) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* root = doc->appendChild(doc->createElement(name("r")));
    // One element also holds every name, those too long for a slot among them.
    KVNode* all = root->appendChild(doc->createElement(name("all")));
    std::string expected;
    std::string expectedAll = "<r><all";
    for (size_t length = 1; length <= 40; ++length) {
        const std::string text = std::string(length - 1, 'n') + (length % 2 ? "&" : "m");
        const std::string written = std::string(length - 1, 'n') + (length % 2 ? "&amp;" : "m");
        for (int twice = 0; twice < 2; ++twice) {
            root->appendChild(doc->createElement(name(text.c_str())))->setAttributeUtf8(name(text.c_str()), "1");
            expected += "<" + written + " " + written + "=\"1\"/>";
        }
        all->setAttributeUtf8(name(text.c_str()), std::to_string(length));
        expectedAll += " " + written + "=\"" + std::to_string(length) + "\"";
    }
    EXPECT_EQ(saved(*doc, root), expectedAll + "/>" + expected + "</r>");
}

TEST(KVDocument, SavesOneNodeWithTheNamespaceItNeeds) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVNode* html = doc->appendChild(doc->createElement(name("html")));
    KVNode* svg = html->appendChild(doc->createElement(kSvg, name("s"), KVName(KV_NAME_SVG)));
    KVNode* g = svg->appendChild(doc->createElement(name("g")));
    g->appendText(u("x"));

    std::ostringstream out;
    doc->save(out, g, UnicodeString());
    EXPECT_EQ(out.str(), "<s:g xmlns:s=\"http://www.w3.org/2000/svg\">x</s:g>");
    std::ostringstream whole;
    doc->save(whole, nullptr, u("utf-8"));
    EXPECT_NE(whole.str().find("<html><s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:g>x</s:g></s:svg></html>"),
              std::string::npos);
    EXPECT_THROW(doc->save(out, nullptr, u("ISO-8859-1")), KVError);

    EXPECT_TRUE(g->getChildren().front()->isTextNode());
    EXPECT_EQ(html->getTextValue(), u("x"));
    EXPECT_EQ(g->getOwnerDocument(), doc.get());
}

// A namespace is declared where it changes, and again where an element goes back to one that an
// element between rebound.
TEST(KVDocument, DeclaresANamespaceWhereItChanges) {
    KVPtr<KVDocument> doc(new KVDocument);
    const KVName a = name("urn:a"), b = name("urn:b");
    KVNode* root = doc->appendChild(doc->createElement(a, KVName(), name("r")));
    KVNode* inB = root->appendChild(doc->createElement(b, KVName(), name("b")));
    inB->appendChild(doc->createElement(name("c")));
    inB->appendChild(doc->createElement(a, KVName(), name("backInA")));
    root->appendChild(doc->createElement(name("d")))->appendChild(doc->createElement(a, KVName(), name("e")));
    EXPECT_EQ(saved(*doc, root), "<r xmlns=\"urn:a\"><b xmlns=\"urn:b\"><c/><backInA xmlns=\"urn:a\"/></b><d><e/></d></r>");
    EXPECT_EQ(saved(*doc, inB->getChildren()[0].get()), "<c xmlns=\"urn:b\"/>");
}

TEST(KVDocument, RefusesTreesThatCannotBe) {
    KVPtr<KVDocument> doc(new KVDocument);
    KVPtr<KVNode> a = doc->createElement(name("a"));
    KVPtr<KVNode> b = doc->createElement(name("b"));
    a->appendChild(b);
    KVPtr<KVNode> text = doc->createTextNode(u("t"));
    const struct {
        const char* what;
        KVNode* parent;
        KVPtr<KVNode> child;
    } cases[] = {
        {"below itself", a.get(), a},
        {"below its child", b.get(), a},
        {"under a text", text.get(), doc->createElement(name("c"))},
        {"a text as the document's child", doc.get(), text},
        {"a document as a child", a.get(), KVPtr<KVNode>(new KVDocument)},
        {"nothing", a.get(), KVPtr<KVNode>()},
    };
    for (const auto& c : cases) {
        // Both forms: sharing the caller's reference, and taking it over.
        for (const bool taken : {false, true}) {
            try {
                if (taken)
                    c.parent->appendChild(KVPtr<KVNode>(c.child));
                else
                    c.parent->appendChild(c.child);
                ADD_FAILURE() << c.what;
            } catch (const KVError& e) {
                EXPECT_EQ(e.getCode(), KV_ERROR_XML_TREE) << c.what;
            }
        }
    }
    doc->appendChild(a);
    EXPECT_THROW(doc->appendChild(doc->createElement(name("second"))), KVError);
    EXPECT_THROW(doc->createElement(KVName()), KVError);

    // Moving a node takes it from its former parent; a node outlives its document safely.
    KVPtr<KVNode> other = doc->createElement(name("other"));
    other->appendChild(b);
    EXPECT_TRUE(a->getChildren().empty());
    EXPECT_EQ(b->getParent(), other.get());
    // Taken over with the last reference but its former parent's, and from a slot of that parent.
    KVPtr<KVNode> last = doc->createElement(name("last"));
    KVNode* const lastNode = last.get();
    a->appendChild(std::move(last));
    EXPECT_EQ(other->appendChild(KVPtr<KVNode>(a->getChildren()[0])), lastNode);
    EXPECT_EQ(a->appendChild(other->getChildren()[1]), lastNode);
    EXPECT_EQ(lastNode->getParent(), a.get());
    EXPECT_EQ(lastNode->getRefCount(), 1);
    ASSERT_EQ(other->getChildren().size(), 1u);
    EXPECT_EQ(other->getChildren()[0], b);
    doc.reset();
    EXPECT_EQ(b->getOwnerDocument(), nullptr);
}

// Names read from a document are compared with the shared names without being interned.
TEST(KVXmlParser, DocumentNamesAreNotInterned) {
    const std::string ns = "urn:kvo-test:not-interned";
    std::istringstream in("<x:root-not-interned xmlns:x=\"" + ns +
                          "\"><svg xmlns=\"http://www.w3.org/2000/svg\"/><child-not-interned/></x:root-not-interned>");
    KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
    EXPECT_EQ(p->getNamespace(), KVName(KV_NAME_UNSHARED));
    EXPECT_NE(p->getNamespace(), KVName());
    EXPECT_EQ(p->getLocalName(), KVName(KV_NAME_UNSHARED));
    ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
    EXPECT_EQ(p->getNamespace(), kSvg);  // in the table from the start
    EXPECT_EQ(p->getLocalName(), KVName(KV_NAME_SVG));
    p->step();
    ASSERT_EQ(p->step(), KVXmlParser::STEP_START_ELEMENT);
    EXPECT_EQ(p->getNamespace(), KVName());
    for (const std::string& text : {ns, std::string("root-not-interned"), std::string("child-not-interned")})
        EXPECT_TRUE(KVNameTable::findSharedName(u(text)).isEmpty()) << text;
}

// The read limit ends a document that goes on beyond it with a parse error that says so.
TEST(KVXmlParser, ReadLimit) {
    const std::string doc = "<r>" + std::string(10000, ' ') + "</r>";
    for (const int limit : {0, int(doc.size())}) {
        std::istringstream in(doc);
        KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
        p->setOption(KVXmlParser::OPTION_CHECK_ONLY, 1);
        p->setOption(KVXmlParser::OPTION_READ_LIMIT, limit);
        EXPECT_EQ(p->step(), KVXmlParser::STEP_END) << limit;
    }
    kvotest::CountingBuf buf(doc);
    std::istream in(&buf);
    KVPtr<KVXmlParser> p = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    p->setOption(KVXmlParser::OPTION_CHECK_ONLY, 1);
    p->setOption(KVXmlParser::OPTION_READ_LIMIT, 5000);
    try {
        p->step();
        ADD_FAILURE() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), KV_ERROR_XML_PARSE);
        EXPECT_EQ(e.getMessage(), u("The document is longer than 5000 bytes; the rest is not read"));
    }
    EXPECT_LE(buf.taken, 5000u);
}

// Distinct names slow the parser's name look-up down with each one: their bytes are bounded.
TEST(KVXmlParser, DistinctNamesAreBounded) {
    std::string doc = "<r>";
    const std::string padding(40, 'n');  // long names reach the bound after few of them
    for (int i = 0; i < 100000; ++i)
        doc += "<e" + padding + std::to_string(i) + "/>";
    doc += "</r>";
    EXPECT_NE(checkDocument(doc).find("more distinct names than the parser takes"), std::string::npos);
    EXPECT_EQ(checkDocument("<r>" + std::string(20000, ' ') + "<e1/><e2/><e1/></r>"), "");
}

// libxml2's messages without a parser context (encoding and I/O errors) become the parse error's
// text; nothing reaches the standard error.
TEST(KVXmlParser, LibraryMessagesStayOffStandardError) {
    const std::string doc = "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<r>" + std::string(6000, ' ') +
                            "\xA1\x20\xFF\xFE</r>";
    kvotest::StderrCapture capture;
    const std::string error = checkDocument(doc);
    EXPECT_EQ(capture.text(), "");
    EXPECT_NE(error.find("conversion"), std::string::npos) << error;
}
