#include "win/WinBrowser.h"

#include <png.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "win/BrowserBackend.h"
#include "win/BrowserEngine.h"
#include "win/ComObject.h"
#include "win/ComPtr.h"
#include "win/MathPlayerPlugin.h"
#include "win/WinDib.h"
#include "win/WinLimits.h"
#include "win/WinMemoryDC.h"
#include "win/WinWindow.h"

namespace {

using KvoWin::BrowserBackend;
using KvoWin::ElementFacts;
using KvoWin::PackedDib;

// What a window and the controls made in it share: the engine while the window exists.
struct BrowserHost {
    std::unique_ptr<BrowserBackend> backend;
};

struct BrowserWindow final : HWND__ {
    std::shared_ptr<BrowserHost> host = std::make_shared<BrowserHost>();
    KvoWin::ComPtr<IUnknown> control;
};

// The windows that exist; IsWindow never looks into a destroyed one.
std::mutex windowsLock;
std::set<HWND> windows;

std::mutex sleepLock;
std::function<void(DWORD)> sleepHook;

BrowserWindow* browserWindowOf(HWND window) {
    std::lock_guard<std::mutex> hold(windowsLock);
    return windows.count(window) ? static_cast<BrowserWindow*>(window) : nullptr;
}

// The pixels of a PNG file as a top-down 32-bit DIB; nothing for data that does not decode or a
// picture beyond the stand-ins' bitmap limit.
std::optional<PackedDib> dibOfPng(const std::vector<uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return std::nullopt;
    if (uint64_t(image.width) * image.height > KvoWin::kMaxDibPixels || image.width == 0 || image.height == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bits(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bits.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = LONG(image.width);
    header.biHeight = -LONG(image.height);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(bits.size());
    std::vector<uint8_t> info(sizeof header);
    std::memcpy(info.data(), &header, sizeof header);
    return PackedDib::fromParts(info, bits);
}

// An element as the page laid it out when it was looked up.
class HtmlElement final : public KvoWin::ComMultiObject<IHTMLElement, IHTMLImgElement, IHTMLEmbedElement> {
public:
    explicit HtmlElement(ElementFacts facts) : facts_(std::move(facts)) {}

    HRESULT get_tagName(std::string* name) override { return name ? (*name = facts_.tagName, S_OK) : E_POINTER; }
    HRESULT get_offsetWidth(LONG* width) override { return width ? (*width = facts_.offsetWidth, S_OK) : E_POINTER; }
    HRESULT get_offsetHeight(LONG* height) override {
        return height ? (*height = facts_.offsetHeight, S_OK) : E_POINTER;
    }
    HRESULT get_complete(VARIANT_BOOL* complete) override {
        return complete ? (*complete = facts_.imageComplete ? VARIANT_TRUE : VARIANT_FALSE, S_OK) : E_POINTER;
    }
    HRESULT get_showsContent(VARIANT_BOOL* shows) override {
        return shows ? (*shows = facts_.embedShowsContent ? VARIANT_TRUE : VARIANT_FALSE, S_OK) : E_POINTER;
    }

private:
    void* offered(REFIID riid) override {
        if (riid == IID_IHTMLElement)
            return static_cast<IHTMLElement*>(this);
        if (riid == IID_IHTMLImgElement && facts_.tagName == "IMG")
            return static_cast<IHTMLImgElement*>(this);
        if (riid == IID_IHTMLEmbedElement && facts_.tagName == "EMBED")
            return static_cast<IHTMLEmbedElement*>(this);
        return nullptr;
    }

    ElementFacts facts_;
};

// A browser control: its browser and its view, over the engine of the window it was made in.
// When a page has loaded it runs the MathPlayer plug-in's script in it.
class BrowserControl final : public KvoWin::ComMultiObject<IWebBrowser2, IViewObject2> {
public:
    explicit BrowserControl(std::shared_ptr<BrowserHost> host) : host_(std::move(host)) {}

    HRESULT Navigate(const std::string& url, LONG) override {
        BrowserBackend* engine = backend();
        if (!engine)
            return E_FAIL;
        pluginPending_ = true;
        return engine->navigate(url) ? S_OK : E_FAIL;
    }
    HRESULT get_Busy(VARIANT_BOOL* busy) override {
        BrowserBackend* engine = backend();
        if (!busy)
            return E_POINTER;
        const std::optional<bool> loading = engine ? engine->busy() : std::nullopt;
        if (!loading)
            return E_FAIL;
        if (!*loading && pluginPending_) {
            pluginPending_ = false;
            engine->runScript(KvoWin::mathPlayerPluginScript());
        }
        *busy = *loading ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_ReadyState(READYSTATE* state) override {
        BrowserBackend* engine = backend();
        if (!state)
            return E_POINTER;
        const std::optional<KvoWin::PageState> page = engine ? engine->readyState() : std::nullopt;
        if (!page)
            return E_FAIL;
        *state = READYSTATE(*page);
        return S_OK;
    }
    HRESULT get_FirstBodyElement(IHTMLElement** element) override {
        BrowserBackend* engine = backend();
        if (!element)
            return E_POINTER;
        *element = nullptr;
        if (!engine)
            return E_FAIL;
        std::optional<ElementFacts> facts = engine->firstBodyElement();
        if (!facts)
            return S_FALSE;
        *element = new HtmlElement(std::move(*facts));
        return S_OK;
    }
    HRESULT Draw(DWORD aspect, LONG, void*, void*, HDC, HDC dc, const RECTL* bounds, const RECTL*, void*,
                 uintptr_t) override {
        BrowserBackend* engine = backend();
        if (!engine || !dc || !bounds || aspect != DVASPECT_CONTENT)
            return E_FAIL;
        const int64_t width = int64_t(bounds->right) - bounds->left;
        const int64_t height = int64_t(bounds->bottom) - bounds->top;
        if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > KvoWin::kMaxDibPixels)
            return E_INVALIDARG;
        const std::optional<PackedDib> view = dibOfPng(engine->capture(int(width), int(height)));
        if (!view)
            return E_FAIL;
        const int drawn = StretchDIBits(dc, bounds->left, bounds->top, view->width(), view->height(), 0, 0,
                                        view->width(), view->height(), view->bits().data(), view->info(),
                                        DIB_RGB_COLORS, SRCCOPY);
        return drawn > 0 ? S_OK : E_FAIL;
    }

private:
    void* offered(REFIID riid) override {
        if (riid == IID_IWebBrowser2)
            return static_cast<IWebBrowser2*>(this);
        return riid == IID_IViewObject2 ? static_cast<IViewObject2*>(this) : nullptr;
    }
    BrowserBackend* backend() const { return host_->backend.get(); }

    std::shared_ptr<BrowserHost> host_;
    bool pluginPending_ = false;
};

}  // namespace

BOOL AtlAxWinInit() { return TRUE; }

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int, int, HWND, void*, HINSTANCE,
                     void*) {
    if (!className || std::strcmp(className, "AtlAxWin") != 0)
        return nullptr;
    std::unique_ptr<BrowserBackend> backend = KvoWin::makeBrowserBackend();
    if (!backend)
        return nullptr;
    auto* window = new BrowserWindow();
    window->host->backend = std::move(backend);
    window->control = KvoWin::ComPtr<IUnknown>::attach(static_cast<IWebBrowser2*>(new BrowserControl(window->host)));
    if (windowName && *windowName && std::strcmp(windowName, "about:") != 0) {
        KvoWin::ComPtr<IWebBrowser2> browser;
        window->control->QueryInterface(IID_IWebBrowser2, browser.putVoid());
        browser->Navigate(windowName, 0);
    }
    std::lock_guard<std::mutex> hold(windowsLock);
    windows.insert(window);
    return window;
}

BOOL IsWindow(HWND window) { return window && (window == GetDesktopWindow() || browserWindowOf(window)); }

BOOL DestroyWindow(HWND window) {
    BrowserWindow* browser = browserWindowOf(window);
    if (!browser)
        return FALSE;
    {
        std::lock_guard<std::mutex> hold(windowsLock);
        windows.erase(window);
    }
    browser->host->backend.reset();
    delete browser;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

BOOL SetWindowPos(HWND window, HWND, int, int, int cx, int cy, UINT) {
    BrowserWindow* browser = browserWindowOf(window);
    if (!browser || !browser->host->backend || cx <= 0 || cy <= 0)
        return FALSE;
    return browser->host->backend->resize(cx, cy) ? TRUE : FALSE;
}

BOOL PeekMessageA(MSG*, HWND, UINT, UINT, UINT) { return FALSE; }

BOOL TranslateMessage(const MSG*) { return FALSE; }

LONG DispatchMessageA(const MSG*) { return 0; }

void Sleep(DWORD milliseconds) {
    std::function<void(DWORD)> hook;
    {
        std::lock_guard<std::mutex> hold(sleepLock);
        hook = sleepHook;
    }
    if (hook)
        hook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HRESULT AtlAxGetControl(HWND window, IUnknown** control) {
    if (!control)
        return E_POINTER;
    *control = nullptr;
    BrowserWindow* browser = browserWindowOf(window);
    if (!browser || !browser->control)
        return E_FAIL;
    *control = KvoWin::ComPtr<IUnknown>(browser->control).detach();
    return S_OK;
}

HRESULT AtlAxCreateControlEx(LPCSTR name, HWND window, IStream* stream, IUnknown** container, IUnknown** control,
                             REFIID sinkInterface, IUnknown* sink) {
    BrowserWindow* browser = browserWindowOf(window);
    if (!name || !browser || !browser->host->backend || stream || sink || !(sinkInterface == IID_NULL))
        return E_INVALIDARG;
    if (container)
        *container = nullptr;
    auto* made = new BrowserControl(browser->host);
    browser->control = KvoWin::ComPtr<IUnknown>::attach(static_cast<IWebBrowser2*>(made));
    const std::string url = name[0] == '/' ? KvoWin::fileUrl(name) : std::string(name);
    if (FAILED(made->Navigate(url, navNoHistory)))
        return E_FAIL;
    if (control)
        *control = KvoWin::ComPtr<IUnknown>(browser->control).detach();
    return S_OK;
}

namespace KvoWin {

std::string fileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || std::strchr("/-._~", b))
            url += c;
        else
            url += {'%', kHex[b >> 4], kHex[b & 15]};
    }
    return url;
}

void setSleepForTesting(std::function<void(DWORD)> sleep) {
    std::lock_guard<std::mutex> hold(sleepLock);
    sleepHook = std::move(sleep);
}

namespace {

std::mutex factoryLock;
std::optional<BrowserBackendFactory> testFactory;

}  // namespace

std::unique_ptr<BrowserBackend> makeBrowserBackend() {
    std::optional<BrowserBackendFactory> factory;
    {
        std::lock_guard<std::mutex> hold(factoryLock);
        factory = testFactory;
    }
    if (factory)
        return *factory ? (*factory)() : nullptr;
    return BrowserEngine::start();
}

bool browserEngineInstalled() {
    {
        std::lock_guard<std::mutex> hold(factoryLock);
        if (testFactory)
            return bool(*testFactory);
    }
    return ::access(BrowserEngine::kProgram, X_OK) == 0;
}

void setBrowserBackendFactoryForTesting(BrowserBackendFactory factory) {
    std::lock_guard<std::mutex> hold(factoryLock);
    testFactory = std::move(factory);
}

void resetBrowserBackendFactory() {
    std::lock_guard<std::mutex> hold(factoryLock);
    testFactory.reset();
}

}  // namespace KvoWin
