#pragma once
// What the browser control stand-in asks of the engine that shows its pages: navigation, the
// load state, facts of the first element of the page body, scripts of the stand-in's own, and
// the view as PNG pixels. The real engine is BrowserEngine; tests script a fake.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KvoWin {

// The load state of a page, as the control reports it.
enum class PageState { Loading = 1, Interactive = 3, Complete = 4 };

// What the control reads of an element: its tag name (upper case for HTML elements), its layout
// box in pixels, whether an image has pixels to show, and whether an embed shows a document.
struct ElementFacts {
    std::string tagName;
    int32_t offsetWidth = 0;
    int32_t offsetHeight = 0;
    bool imageComplete = false;
    bool embedShowsContent = false;
};

class BrowserBackend {
public:
    virtual ~BrowserBackend() = default;

    // Starts showing `url`; false when the engine refuses the navigation.
    virtual bool navigate(const std::string& url) = 0;
    // True while the page that navigate started has not fired its load event; nothing when the
    // engine does not answer.
    virtual std::optional<bool> busy() = 0;
    // The page's document.readyState; nothing when the engine does not answer.
    virtual std::optional<PageState> readyState() = 0;
    // The first element child of the page body; nothing when there is none.
    virtual std::optional<ElementFacts> firstBodyElement() = 0;
    // Runs a script of the stand-in's own in the page (page scripts stay off); false on failure.
    virtual bool runScript(const std::string& script) = 0;
    // Lays the page out in a view of width x height pixels.
    virtual bool resize(int width, int height) = 0;
    // The view's top left width x height pixels as a PNG file; empty on failure.
    virtual std::vector<uint8_t> capture(int width, int height) = 0;
};

using BrowserBackendFactory = std::function<std::unique_ptr<BrowserBackend>()>;

// A backend for a new control window: the real engine (null when it is not on the machine or
// does not start), or what a test installed.
std::unique_ptr<BrowserBackend> makeBrowserBackend();
// Whether a browser control can be made at all: the engine is installed (or a test installed a
// factory).
bool browserEngineInstalled();
// Test hook: windows made from now on get their backend from `factory`; an empty function means
// that no engine is installed. resetBrowserBackendFactory returns to the real engine.
void setBrowserBackendFactoryForTesting(BrowserBackendFactory factory);
void resetBrowserBackendFactory();

}  // namespace KvoWin
