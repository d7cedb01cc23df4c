// The real browser engine: start, one page shown and measured, its view, and nothing left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/KVByteView.h"
#include "support/ByteBuilder.h"
#include "win/BrowserEngine.h"
#include "win/WinBrowser.h"

using KvoWin::BrowserEngine;

namespace {

class RealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(BrowserEngine::kProgram, X_OK) != 0)
            GTEST_SKIP() << "no browser engine on this machine";
        std::string pattern = (std::filesystem::temp_directory_path() / "kvo-engine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        kvotest::writeFile(path, kvotest::toBytes(text));
        return path;
    }
    // Waits for the load event of the page, at most a few seconds.
    static bool loads(BrowserEngine& engine) {
        for (int i = 0; i < 500; ++i) {
            const std::optional<bool> busy = engine.busy();
            if (!busy)
                return false;
            if (!*busy)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path dir;
};

}  // namespace

// One engine: a file page loads, its first body element is measured, its view is a PNG of the
// asked size; afterwards the engine's process group and its profile folder are gone.
TEST_F(RealEngine, ShowsAPageAndLeavesNothingBehind) {
    std::unique_ptr<BrowserEngine> engine = BrowserEngine::start();
    ASSERT_TRUE(engine);
    const pid_t pid = engine->processId();
    const std::string profile = engine->profileFolder();
    struct stat info {};
    ASSERT_EQ(::stat(profile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string page = write("p.html", "<body style='margin:0'><div style='width:30px;height:20px;background:#00FF00'>"
                                             "</div></body>");
    ASSERT_TRUE(engine->navigate(KvoWin::fileUrl(page)));
    ASSERT_TRUE(loads(*engine));
    EXPECT_EQ(engine->readyState(), KvoWin::PageState::Complete);
    const std::optional<KvoWin::ElementFacts> div = engine->firstBodyElement();
    ASSERT_TRUE(div);
    EXPECT_EQ(div->tagName, "DIV");
    EXPECT_EQ(div->offsetWidth, 30);
    EXPECT_EQ(div->offsetHeight, 20);
    ASSERT_TRUE(engine->resize(30, 20));
    const std::vector<uint8_t> png = engine->capture(30, 20);
    ASSERT_GT(png.size(), 24u);
    const KvoCommon::KVByteView header(png);
    EXPECT_EQ(header.be32(16), 30u);
    EXPECT_EQ(header.be32(20), 20u);

    engine.reset();
    EXPECT_EQ(KvoWin::liveProcessesInGroup(pid), 0);
    EXPECT_FALSE(std::filesystem::exists(profile));
}
