// The hidden browser window of a registry on a scripted engine: making and reusing it, the wait
// for a loaded page, the first body element, and the recording of the view.
#include <gtest/gtest.h>

#include "FakeBrowser.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "win/MathPlayerPlugin.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"

using namespace KvoGraphic;
using namespace windowstest;

class BrowserWindow : public FakeBrowserFolder {
protected:
    ExternalLoaderRegistry& registry() { return *loader->getRegistry(); }
    KvoWin::ComPtr<IWebBrowser2> browser() {
        registry().createBrowserWindow();
        return registry().browserControl();
    }
    bool waitAfterNavigation() {
        const KvoWin::ComPtr<IWebBrowser2> b = browser();
        registry().navigate(b.get(), "file:///page.html");
        return registry().waitForBrowser(b);
    }
};

// One window per registry, made on first use with one engine, kept for the next loader and
// ended with the registry.
TEST_F(BrowserWindow, IsMadeOnceAndEndsWithTheRegistry) {
    EXPECT_FALSE(registry().hasBrowserWindow());
    ASSERT_TRUE(browser());
    const HWND window = registry().getBrowserWindow();
    ASSERT_TRUE(browser());
    EXPECT_EQ(registry().getBrowserWindow(), window);
    EXPECT_EQ(script->backendsMade, 1);
    registry().destroyBrowserWindow();
    EXPECT_FALSE(registry().hasBrowserWindow());
    EXPECT_EQ(registry().getBrowserWindow(), nullptr);
    EXPECT_EQ(script->backendsEnded, 1);
    ASSERT_TRUE(browser());
    loader.reset();
    EXPECT_EQ(script->backendsEnded, 2);
}

// The wait polls every 10 ms while busy, gives up after 6001 sleeps, and then needs the
// complete state; a state short of it, or a control that does not answer, fails at once.
TEST_F(BrowserWindow, WaitsWhileBusyAndNeedsTheCompleteState) {
    const struct {
        int busyPolls;
        std::optional<KvoWin::PageState> state;
        bool busyFails;
        bool loaded;
        int sleeps;
    } cases[] = {
        {0, KvoWin::PageState::Complete, false, true, 0},
        {3, KvoWin::PageState::Complete, false, true, 3},
        {6001, KvoWin::PageState::Complete, false, true, 6001},
        {-1, KvoWin::PageState::Complete, false, false, 6001},
        {0, KvoWin::PageState::Interactive, false, false, 0},
        {2, std::nullopt, false, false, 2},
        {0, KvoWin::PageState::Complete, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.busyPolls << " busy polls, state " << (c.state ? int(*c.state) : 0));
        script->busyPolls = c.busyPolls;
        script->state = c.state;
        script->busyFails = c.busyFails;
        script->sleeps = 0;
        EXPECT_EQ(waitAfterNavigation(), c.loaded);
        EXPECT_EQ(script->sleeps, c.sleeps);
    }
    EXPECT_FALSE(registry().waitForBrowser(nullptr));
}

// When a page has loaded the control runs the MathPlayer plug-in's script once in it.
TEST_F(BrowserWindow, RunsThePluginScriptOnceAPageHasLoaded) {
    script->busyPolls = 2;
    ASSERT_TRUE(waitAfterNavigation());
    ASSERT_EQ(script->scripts.size(), 1u);
    EXPECT_EQ(script->scripts[0], KvoWin::mathPlayerPluginScript());
    VARIANT_BOOL busy = VARIANT_TRUE;
    browser()->get_Busy(&busy);
    EXPECT_EQ(script->scripts.size(), 1u);
}

TEST_F(BrowserWindow, FirstBodyElementIsNullForAnEmptyBody) {
    EXPECT_FALSE(registry().firstBodyElement(browser().get()));
    script->element = KvoWin::ElementFacts{"IMG", 12, 8, true, false};
    const KvoWin::ComPtr<IHTMLElement> img = registry().firstBodyElement(browser().get());
    ASSERT_TRUE(img);
    LONG width = 0;
    img->get_offsetWidth(&width);
    EXPECT_EQ(width, 12);
    KvoWin::ComPtr<IHTMLImgElement> asImage;
    KvoWin::ComPtr<IHTMLEmbedElement> asEmbed;
    EXPECT_EQ(img->QueryInterface(IID_IHTMLImgElement, asImage.putVoid()), S_OK);
    EXPECT_EQ(img->QueryInterface(IID_IHTMLEmbedElement, asEmbed.putVoid()), E_NOINTERFACE);
}

// The view is drawn at its size into a metafile whose frame is that size at the display's
// resolution, and whose reference device size follows the logical resolution.
TEST_F(BrowserWindow, RecordsTheViewIntoAMetafileFramedAtTheDisplayResolution) {
    for (const int dpi : {96, 120}) {
        SCOPED_TRACE(dpi);
        setDisplayForTesting(dpi, dpi);
        loader.reset(new KVGraphicLoader());
        setDisplayForTesting(0, 0);
        KvoWin::ComPtr<IViewObject2> view;
        ASSERT_EQ(browser()->QueryInterface(IID_IViewObject2, view.putVoid()), S_OK);
        script->sizes.clear();
        const KvoWin::ComPtr<IPicture> picture = registry().recordBrowserToEmf(view, 96, 48);
        ASSERT_TRUE(picture);
        EXPECT_EQ(script->sizes, (std::vector<std::pair<int, int>>{{96, 48}}));
        const wintest::PictureFacts facts = wintest::factsOf(picture.get());
        EXPECT_EQ(facts.type, PICTYPE_ENHMETAFILE);
        EXPECT_EQ(facts.width, MulDiv(96, 2540, dpi));
        EXPECT_EQ(facts.height, MulDiv(48, 2540, dpi));
        OLE_HANDLE handle = 0;
        picture->get_Handle(&handle);
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(reinterpret_cast<HENHMETAFILE>(handle), sizeof header, &header);
        EXPECT_EQ(header.szlDevice.cx, MulDiv(10 * header.szlMillimeters.cx, 96, 254));
        EXPECT_EQ(header.nRecords, 3u);  // header, the view's pixels, end
    }
    EXPECT_FALSE(registry().recordBrowserToEmf(nullptr, 96, 48));
}

class NoBrowserEngine : public NoBrowserFolder {};

// Without the engine no window is made and no control is found.
TEST_F(NoBrowserEngine, NoWindowAndNoControl) {
    ExternalLoaderRegistry& registry = *loader->getRegistry();
    registry.createBrowserWindow();
    EXPECT_FALSE(registry.hasBrowserWindow());
    EXPECT_FALSE(registry.browserControl());
}
