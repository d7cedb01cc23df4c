#pragma once
// A scripted browser engine for the tests of the waiting rules and the loaders' pages: it reports
// busy for a number of polls after each navigation, then a ready state; it hands out the first
// body element it was given and a view of one colour; and it notes what it was asked.
#include <png.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "WindowsTestSupport.h"
#include "win/BrowserBackend.h"
#include "win/WinBrowser.h"

namespace windowstest {

struct FakeBrowserScript {
    // Polls that report busy after each navigation; -1: busy for ever.
    int busyPolls = 0;
    bool busyFails = false;
    std::optional<KvoWin::PageState> state = KvoWin::PageState::Complete;
    std::optional<KvoWin::ElementFacts> element;
    uint32_t viewRgb = 0x00FF00;

    int backendsMade = 0;
    int backendsEnded = 0;
    int sleeps = 0;
    std::vector<std::string> urls;
    std::vector<std::string> pages;  // the text of each file page when it was navigated to
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> scripts;
    int busyLeft = 0;
};

// A PNG file of width x height pixels of one colour.
inline std::vector<uint8_t> solidPng(int width, int height, uint32_t rgb) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> png(size);
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    return png;
}

class FakeBackend final : public KvoWin::BrowserBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeBrowserScript> script) : s_(std::move(script)) { ++s_->backendsMade; }
    ~FakeBackend() override { ++s_->backendsEnded; }

    bool navigate(const std::string& url) override {
        s_->urls.push_back(url);
        if (url.starts_with("file://")) {
            std::ifstream in(url.substr(7));
            std::ostringstream text;
            text << in.rdbuf();
            s_->pages.push_back(text.str());
        }
        s_->busyLeft = s_->busyPolls;
        return true;
    }
    std::optional<bool> busy() override {
        if (s_->busyFails)
            return std::nullopt;
        if (s_->busyLeft == 0)
            return false;
        if (s_->busyLeft > 0)
            --s_->busyLeft;
        return true;
    }
    std::optional<KvoWin::PageState> readyState() override { return s_->state; }
    std::optional<KvoWin::ElementFacts> firstBodyElement() override { return s_->element; }
    bool runScript(const std::string& script) override {
        s_->scripts.push_back(script);
        return true;
    }
    bool resize(int width, int height) override {
        s_->sizes.emplace_back(width, height);
        return true;
    }
    std::vector<uint8_t> capture(int width, int height) override { return solidPng(width, height, s_->viewRgb); }

private:
    std::shared_ptr<FakeBrowserScript> s_;
};

// A picture folder whose browser windows run on the fake engine, with the sleeps counted.
class FakeBrowserFolder : public PictureFolder {
protected:
    void SetUp() override {
        KvoWin::setBrowserBackendFactoryForTesting([s = script] { return std::make_unique<FakeBackend>(s); });
        KvoWin::setSleepForTesting([s = script](DWORD ms) {
            EXPECT_EQ(ms, 10u);
            ++s->sleeps;
        });
        PictureFolder::SetUp();
    }
    void TearDown() override {
        PictureFolder::TearDown();
        KvoWin::setSleepForTesting({});
        KvoWin::resetBrowserBackendFactory();
    }

    std::shared_ptr<FakeBrowserScript> script = std::make_shared<FakeBrowserScript>();
};

// A picture folder on a machine without the browser engine.
class NoBrowserFolder : public PictureFolder {
protected:
    void SetUp() override {
        KvoWin::setBrowserBackendFactoryForTesting({});
        PictureFolder::SetUp();
    }
    void TearDown() override {
        PictureFolder::TearDown();
        KvoWin::resetBrowserBackendFactory();
    }
};

}  // namespace windowstest
