// The MathPlayer loader on a scripted engine: the encodings it tells apart and converts, the
// page it writes, the size it records, and the files it leaves behind (none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "FakeBrowser.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/MathPlayerPage.h"
#include "win/MathPlayerPlugin.h"

using namespace KvoGraphic;
using namespace windowstest;

namespace {

const std::string kNamespace = "http://www.w3.org/1998/Math/MathML";

std::vector<uint8_t> bytesOf(std::initializer_list<uint8_t> head, const std::string& rest = "") {
    std::vector<uint8_t> out(head);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// `text` as UTF-16 units in the given byte order, with a mark when asked.
std::vector<uint8_t> utf16(const std::u16string& text, bool littleEndian, bool mark) {
    std::vector<uint8_t> out;
    std::u16string units = mark ? u"\uFEFF" + text : text;
    for (char16_t u : units) {
        out.push_back(uint8_t(littleEndian ? u : u >> 8));
        out.push_back(uint8_t(littleEndian ? u >> 8 : u));
    }
    return out;
}

}  // namespace

// Temporary files go to the test's folder, so that what is left behind shows.
class MathPlayer : public FakeBrowserFolder {
protected:
    void SetUp() override {
        FakeBrowserFolder::SetUp();
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        FakeBrowserFolder::TearDown();
    }
    ExternalLoaderRegistry& registry() { return *loader->getRegistry(); }
    // The loader's own call, after the one that measured the formula when it loaded.
    KvoWin::ComPtr<IPicture> render(const std::string& name, const std::vector<uint8_t>& data) {
        const KVPtr<KVGraphicImage> formula = load(write(name, data));
        script->pages.clear();
        script->urls.clear();
        script->sizes.clear();
        return formula ? registry().mathPlayerLoader(formula.get()) : nullptr;
    }
    size_t filesInFolder() const { return size_t(std::distance(std::filesystem::directory_iterator(dir), {})); }
};

TEST_F(MathPlayer, TellsEncodingsApartByTheirFirstBytesAndTheDeclaration) {
    const struct {
        std::vector<uint8_t> data;
        int32_t code;
    } cases[] = {
        {bytesOf({0xFE, 0xFF, 0x00, 0x3C}), MathPlayerPage::kUtf16BigEndianMarked},
        {bytesOf({0x00, 0x3C, 0x00, 0x6D}), MathPlayerPage::kUtf16BigEndian},
        {bytesOf({0xFF, 0xFE, 0x3C, 0x00}), MathPlayerPage::kUtf16LittleEndianMarked},
        {bytesOf({0xEF, 0xBB, 0xBF}, "<math/>"), MathPlayerPage::kUtf8Marked},
        {bytesOf({0x3C, 0x00, 0x00, 0x00}), MathPlayerPage::kUtf32LittleEndian},
        {bytesOf({0x3C, 0x00, 0x6D, 0x00}), MathPlayerPage::kUtf16LittleEndian},
        {kvotest::toBytes("<?xml version='1.0' encoding='Shift_JIS'?><math/>"), MathPlayerPage::kUnconverted},
        {kvotest::toBytes("<?xml version='1.0' encoding='ISO-8859-1'?><math/>"), MathPlayerPage::kUnconverted},
        {kvotest::toBytes("<?xml version='1.0' encoding='UTF-8'?><math/>"), MathPlayerPage::kUtf8},
        {kvotest::toBytes("<math/>"), MathPlayerPage::kUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MathPlayerPage page(write("e.mml", c.data));
        EXPECT_EQ(page.detectEncoding(), c.code);
    }
    EXPECT_EQ(MathPlayerPage("").detectEncoding(), MathPlayerPage::kUnreadable);
    EXPECT_EQ(MathPlayerPage((dir / "missing.mml").string()).detectEncoding(), MathPlayerPage::kUnreadable);
}

// The declaration reads the same from 8- and 16-bit text; its pseudo-attributes by name.
TEST_F(MathPlayer, ReadsTheXmlDeclaration) {
    const std::string declared = "<?xml version=\"1.0\"\tencoding='UTF-16' standalone='a\tb'?><math/>";
    for (const std::vector<uint8_t>& data :
         {kvotest::toBytes(declared), utf16(std::u16string(declared.begin(), declared.end()), true, true)}) {
        MathPlayerPage page(write("d.mml", data));
        page.detectEncoding();
        EXPECT_EQ(page.declaration(), "\nversion=1.0\nencoding=UTF-16\nstandalone=a b\n");
        EXPECT_EQ(page.declarationAttribute("encoding"), "UTF-16");
        EXPECT_EQ(page.declarationAttribute("version"), "1.0");
        EXPECT_EQ(page.declarationAttribute("missing"), "");
    }
    std::istringstream none("<math/>");
    EXPECT_EQ(MathPlayerPage::readXmlDeclaration(none), "");
    std::istringstream endless("<?xml version='" + std::string(5000, 'x'));
    EXPECT_EQ(MathPlayerPage::readXmlDeclaration(endless).size(), 1023u);
}

// UTF-16 in either byte order and UTF-32 become UTF-8 without the mark: pairs as one code
// point, a lone surrogate as U+FFFD. The copy goes with the page.
TEST_F(MathPlayer, ConvertsWideTextToUtf8) {
    const std::u16string text = u"<math>\u00E9\u20AC\U0001D465\xD800</math>";
    const std::string expected = "<math>\xC3\xA9\xE2\x82\xAC\xF0\x9D\x91\xA5\xEF\xBF\xBD</math>";
    std::vector<uint8_t> utf32;
    for (char32_t c : std::u32string(U"<math>\u00E9</math>"))
        for (int i = 0; i < 4; ++i)
            utf32.push_back(uint8_t(c >> (8 * i)));
    const struct {
        std::vector<uint8_t> data;
        std::string utf8;
    } cases[] = {
        {utf16(text, true, true), expected},
        {utf16(text, false, true), expected},
        {utf16(text, true, false), expected},
        {utf16(text, false, false), expected},
        {utf32, "<math>\xC3\xA9</math>"},
    };
    for (const auto& c : cases) {
        std::string copy;
        {
            MathPlayerPage page(write("w.mml", c.data));
            page.detectEncoding();
            ASSERT_EQ(page.convertToUtf8(), 0);
            copy = page.utf8Path();
            EXPECT_TRUE(std::filesystem::path(copy).filename().string().starts_with("graj"));
            const std::vector<uint8_t> written = kvotest::readFile(copy);
            EXPECT_EQ(std::string(written.begin(), written.end()), c.utf8);
        }
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// Every element goes into the "m" prefix (an old prefix dropped, empty elements closed), the
// root keeps none of its attributes, comments go; a file without a math element has none.
TEST_F(MathPlayer, RewritesTheFormulaIntoTheMPrefix) {
    const struct {
        std::string text;
        std::string formula;
    } cases[] = {
        {"<math xmlns='" + kNamespace + "'><mi>x</mi></math>", "<m:math><m:mi>x</m:mi></m:math>"},
        {"<?xml version='1.0'?><mml:math xmlns:mml='" + kNamespace + "' display='block'><!-- c --><mml:mi>x</mml:mi>"
         "<mml:mspace width='1em'/><mml:mn>2</mml:mn></mml:math>",
         "<m:math><m:mi>x</m:mi><m:mspace width='1em'></m:mspace><m:mn>2</m:mn></m:math>"},
        {"<svg/>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathPlayerPage::rewriteFormula(c.text), c.formula) << c.text;
}

// The page: the plug-in's header (341 characters), the background, the formula; it is shown,
// the formula measured 100 x 20 pixels is recorded 103 x 20, and the page file goes.
TEST_F(MathPlayer, ShowsThePageAndRecordsTheFormula) {
    script->element = KvoWin::ElementFacts{"math", 100, 20, false, false};
    const KvoWin::ComPtr<IPicture> picture =
        render("f.mml", kvotest::toBytes("<math xmlns='" + kNamespace + "'><mi>x</mi></math>"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(script->sizes, (std::vector<std::pair<int, int>>{{103, 20}}));
    ASSERT_EQ(script->pages.size(), 1u);
    const std::string& page = script->pages[0];
    EXPECT_EQ(page.find(";background-color:"), 341u);
    EXPECT_TRUE(page.starts_with("<HTML XMLNS:m=\"" + kNamespace + "\"><HEAD>"));
    EXPECT_EQ(page.substr(341), ";background-color:#FFFFFF'><m:math><m:mi>x</m:mi></m:math></BODY></HTML>");
    EXPECT_EQ(script->urls.size(), 1u) << "no empty page afterwards";
    EXPECT_EQ(filesInFolder(), 1u) << "only the formula's file is left";
}

// A formula laid out to nothing and a declared encoding the page cannot take give no picture;
// neither leaves a file behind.
TEST_F(MathPlayer, FailsWithoutAFormulaToShow) {
    script->element = KvoWin::ElementFacts{"math", 0, 20, false, false};
    EXPECT_FALSE(render("zero.mml", kvotest::toBytes("<math xmlns='" + kNamespace + "'/>")));
    EXPECT_EQ(script->pages.size(), 1u);
    script->element->offsetWidth = 100;
    EXPECT_FALSE(render("sjis.mml", kvotest::toBytes("<?xml version='1.0' encoding='Shift_JIS'?><math xmlns='" +
                                                     kNamespace + "'/>")));
    EXPECT_TRUE(script->pages.empty());
    EXPECT_EQ(filesInFolder(), 2u);
}

class MathPlayerMissing : public NoBrowserFolder {};

// Without the engine the plug-in is not registered: the loader fails before it writes a file.
TEST_F(MathPlayerMissing, FailsBeforeWritingAFile) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"MathPlayer.Factory.1", &clsid), REGDB_E_CLASSNOTREG);
    const KVPtr<KVGraphicImage> formula =
        loader->loadFromMemory(reinterpret_cast<const uint8_t*>("<math xmlns='http://www.w3.org/1998/Math/MathML'/>"),
                               50, icu::UnicodeString(), &params);
    ASSERT_TRUE(formula);
    EXPECT_FALSE(loader->getRegistry()->mathPlayerLoader(formula.get()));
    EXPECT_TRUE(formula->getTempFileName().isEmpty());
}
