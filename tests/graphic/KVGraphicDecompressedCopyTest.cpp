/*
 * Checks the plain copy that appears next to a compressed picture when it is loaded with Shift and
 * Ctrl held. The fixture makes a fresh folder and presses both keys before each test; put() writes
 * a picture into that folder, load() sends it through the loader, and the tests then look at which
 * files exist and what they hold. The key state lives outside the fixture, so TearDown releases
 * both keys before other tests run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"
#include "support/MetafileBuilder.h"
#include "win/WinKeyState.h"

using namespace KvoGraphic;
using namespace KvoCommon;
namespace fs = std::filesystem;

namespace {

constexpr uint16_t kSetWindowExt = 0x020C;

const std::vector<uint8_t> kWmf = kvotest::wmfMetafile({{kSetWindowExt, {480, 960}}});
const std::vector<uint8_t> kEmf = kvotest::emfFile({0, 0, 1000, 1000});
const std::vector<uint8_t> kSvg =
    kvotest::toBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"5pt\"/>\n");

// Loads compressed pictures from a folder of their own while Shift and Ctrl are held.
class DecompressedCopy : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvo-copy-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so pattern must be writable and names the real
        // folder only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        holdKeys(true, true);
    }
    void TearDown() override {
        holdKeys(false, false);
        fs::remove_all(dir);
    }
    static void holdKeys(bool shift, bool control) {
        setKeyDownForTesting(VK_SHIFT, shift);
        setKeyDownForTesting(VK_CONTROL, control);
    }
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = (dir / name).string();
        kvotest::writeFile(path, bytes);
        return path;
    }
    // ASSERT_TRUE leaves only this helper, so after a failed load the calling test still goes on
    // to its file checks.
    void load(const std::string& path) const {
        KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
        ASSERT_TRUE(loader->loadFromFile(UnicodeString::fromUTF8(path), nullptr));
    }

    fs::path dir;
};

}  // namespace

TEST_F(DecompressedCopy, WritesThePlainFileBesideTheCompressedOne) {
    struct Case {
        const char* compressed;
        const char* plain;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"logo.wmz", "logo.wmf", kWmf},
        {"logo.emz", "logo.emf", kEmf},
        {"logo.svgz", "logo.svg", kSvg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compressed);
        load(put(c.compressed, kvotest::gzip(c.bytes)));
        ASSERT_TRUE(fs::exists(dir / c.plain));
        EXPECT_EQ(kvotest::readFile((dir / c.plain).string()), c.bytes);
    }
}

TEST_F(DecompressedCopy, NeedsBothKeysGzipDataAndTheCompressedExtension) {
    struct Case {
        const char* what;
        bool shift, control;
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"keys up", false, false, "a.wmz", kvotest::gzip(kWmf)},
        {"Shift only", true, false, "a.wmz", kvotest::gzip(kWmf)},
        {"Ctrl only", false, true, "a.wmz", kvotest::gzip(kWmf)},
        {"plain data", true, true, "a.wmz", kWmf},
        {"other extension", true, true, "a.WMZ", kvotest::gzip(kWmf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the state from SetUp, where both keys are down. The rows share one folder, so a
        // copy written by one row would also fail the rows after it.
        holdKeys(c.shift, c.control);
        load(put(c.name, c.bytes));
        EXPECT_FALSE(fs::exists(dir / "a.wmf"));
        // A copy of a.WMZ could keep the upper case of its extension, so both spellings must be
        // absent.
        EXPECT_FALSE(fs::exists(dir / "a.WMF"));
    }
}

TEST_F(DecompressedCopy, NeverReplacesAFileOrFollowsALink) {
    const std::vector<uint8_t> mine = kvotest::toBytes("keep me");
    put("kept.wmf", mine);
    load(put("kept.wmz", kvotest::gzip(kWmf)));
    EXPECT_EQ(kvotest::readFile((dir / "kept.wmf").string()), mine);

    put("target", mine);
    // The link leads to an existing file, so a copy written through linked.wmf would show up as
    // changed bytes in target.
    fs::create_symlink(dir / "target", dir / "linked.wmf");
    load(put("linked.wmz", kvotest::gzip(kWmf)));
    EXPECT_EQ(kvotest::readFile((dir / "target").string()), mine);
    // is_symlink looks at the link itself and not at its target, so this fails if the link was
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "linked.wmf"));
}

TEST_F(DecompressedCopy, RemovesACopyOfTruncatedData) {
    // An SVG whose comment does not compress, so that the gzip data can be cut after the root.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10pt\" height=\"5pt\"><!--";
    // The fixed seed gives the same text on each run, and the unsigned product wraps without
    // undefined behaviour. The letter comes from the upper 16 bits because the low bits of such a
    // generator repeat after short periods.
    uint32_t seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        svg += char('a' + (seed >> 16) % 26);
    }
    svg += "--></svg>\n";
    std::vector<uint8_t> compressed = kvotest::gzip(kvotest::toBytes(svg));
    // Half of the data still unpacks to the root element, so load() succeeds, but the gzip stream
    // then breaks off inside the comment.
    compressed.resize(compressed.size() / 2);
    load(put("cut.svgz", compressed));
    EXPECT_FALSE(fs::exists(dir / "cut.svg"));
}
