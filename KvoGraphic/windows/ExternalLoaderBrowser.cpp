// The hidden browser window of a registry, its control, and the recording of the control's view.
#include <cstring>
#include <vector>

#include "KvoGraphic/windows/BrowserLoaderLimits.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/KVGraphicModule.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"

namespace KvoGraphic {

using R = ExternalLoaderRegistry;

namespace {

// Without WS_VISIBLE the window stays hidden. recordBrowserToEmf computes the window size from
// this same style, so creation and sizing must keep sharing it.
constexpr DWORD kWindowStyle = WS_POPUP | WS_DISABLED;
constexpr int kHimetricPerInch = 2540;

// Takes every message of the calling thread.
void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The bytes of a metafile; empty when the copy falls short.
std::vector<uint8_t> metafileBytes(HENHMETAFILE metafile) {
    // Without a buffer the call only returns the size, 0 on failure. Demanding a whole
    // ENHMETAHEADER lets recordBrowserToEmf copy the header out of any non-empty result.
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<uint8_t> bytes(size);
    if (size < sizeof(ENHMETAHEADER) || GetEnhMetaFileBits(metafile, size, bytes.data()) < size)
        return {};
    return bytes;
}

}  // namespace

ExternalLoaderRegistry::~ExternalLoaderRegistry() { destroyBrowserWindow(); }

// Asks the system instead of testing for null, so a window destroyed elsewhere counts as gone and
// createBrowserWindow makes a new one.
bool ExternalLoaderRegistry::hasBrowserWindow() const { return IsWindow(browserWindow); }

void ExternalLoaderRegistry::createBrowserWindow() {
    if (hasBrowserWindow())
        return;
    // Registers the "AtlAxWin" class, without which the creation below fails. The class takes the
    // window text as the control to host, and a URL such as "about:" gives a web browser control.
    AtlAxWinInit();
    browserWindow = CreateWindowExA(0, "AtlAxWin", "about:", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, getModuleInstance(), nullptr);
}

void ExternalLoaderRegistry::destroyBrowserWindow() {
    // The handle is kept when DestroyWindow fails, as it does on a thread that did not create the
    // window.
    if (hasBrowserWindow() && DestroyWindow(browserWindow))
        browserWindow = nullptr;
}

KvoWin::ComPtr<IWebBrowser2> ExternalLoaderRegistry::browserControl() {
    KvoWin::ComPtr<IUnknown> control;
    KvoWin::ComPtr<IWebBrowser2> browser;
    if (FAILED(AtlAxGetControl(browserWindow, control.put())) || !control ||
        FAILED(control->QueryInterface(IID_IWebBrowser2, browser.putVoid())))
        return nullptr;
    return browser;
}

void ExternalLoaderRegistry::navigate(IWebBrowser2* browser, const std::string& url) {
    browser->Navigate(url, navNoHistory);
}

bool ExternalLoaderRegistry::waitForBrowser(const KvoWin::ComPtr<IWebBrowser2>& browser) {
    if (!browser)
        return false;
    // Each round polls once; the counter ends the wait after kBrowserBusyPolls + 1 sleeps.
    for (int counter = 0;; ++counter) {
        // The control needs this thread's messages to make progress, so sleeping alone could leave
        // it busy until the polls run out. Messages for the host's other windows on this thread
        // are dispatched here too.
        pumpMessages();
        VARIANT_BOOL busy = VARIANT_FALSE;
        if (FAILED(browser->get_Busy(&busy)))
            return false;
        if (!busy)
            break;
        if (counter > kBrowserBusyPolls)
            return false;
        Sleep(kBrowserPollMs);
    }
    READYSTATE state = READYSTATE_UNINITIALIZED;
    // Not being busy is not enough: a page in an earlier ready state counts as failed, and
    // showPage then returns null.
    return SUCCEEDED(browser->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
}

KvoWin::ComPtr<IHTMLElement> ExternalLoaderRegistry::firstBodyElement(IWebBrowser2* browser) {
    KvoWin::ComPtr<IHTMLElement> element;
    if (!browser || browser->get_FirstBodyElement(element.put()) != S_OK)
        return nullptr;
    return element;
}

KvoWin::ComPtr<IHTMLElement> ExternalLoaderRegistry::showPage(const KvoWin::ComPtr<IWebBrowser2>& browser,
                                                              const std::string& url) {
    navigate(browser.get(), url);
    return waitForBrowser(browser) ? firstBodyElement(browser.get()) : nullptr;
}

R::PicturePtr ExternalLoaderRegistry::recordBrowser(const KvoWin::ComPtr<IWebBrowser2>& browser, int width,
                                                    int height) {
    KvoWin::ComPtr<IViewObject2> view;
    // The result needs no check, because a failed query leaves view null and recordBrowserToEmf
    // answers that with null.
    browser->QueryInterface(IID_IViewObject2, view.putVoid());
    return recordBrowserToEmf(std::move(view), width, height);
}

R::PicturePtr ExternalLoaderRegistry::recordBrowserToEmf(KvoWin::ComPtr<IViewObject2> view, int width, int height) {
    if (!view)
        return nullptr;
    // The frame is in hundredths of a millimetre, 2540 to the inch: 300 pixels at 96 dots per inch
    // give 7937.5, which MulDiv rounds to 7938.
    RECT frame{0, 0, MulDiv(width, kHimetricPerInch, display.logPixelsX),
               MulDiv(height, kHimetricPerInch, display.logPixelsY)};
    RECT window{0, 0, width, height};
    AdjustWindowRectEx(&window, kWindowStyle, FALSE, 0);
    SetWindowPos(browserWindow, nullptr, 0, 0, std::abs(window.right - window.left),
                 std::abs(window.bottom - window.top), SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets messages caused by the new size be handled before the view is drawn.
    pumpMessages();
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    if (!dc)
        return nullptr;
    const RECTL bounds{0, 0, width, height};
    if (FAILED(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0))) {
        // A recording context is ended by closing it, which yields a metafile that must be deleted
        // as well.
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
        return nullptr;
    }
    // Both values must be read before CloseEnhMetaFile, after which dc is no longer valid.
    const int lx = GetDeviceCaps(dc, LOGPIXELSX);
    const int ly = GetDeviceCaps(dc, LOGPIXELSY);
    HENHMETAFILE recorded = CloseEnhMetaFile(dc);
    std::vector<uint8_t> bytes = metafileBytes(recorded);
    DeleteEnhMetaFile(recorded);
    if (bytes.empty())
        return nullptr;
    // The reference device's size in pixels as the logical resolution gives it.
    ENHMETAHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Tenths of a millimetre over 254 to the inch: 320 mm at 96 dots per inch give 3200 * 96 /
    // 254, rounded to 1209 pixels.
    header.szlDevice.cx = MulDiv(10 * header.szlMillimeters.cx, lx, 254);
    header.szlDevice.cy = MulDiv(10 * header.szlMillimeters.cy, ly, 254);
    std::memcpy(bytes.data(), &header, sizeof header);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ENHMETAFILE;
    // The corrected header exists only in bytes, so a second metafile is built from them; the
    // recorded one is already deleted.
    desc.emf.hemf = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    PicturePtr picture;
    // TRUE makes the picture the owner of the metafile, which it deletes when it is released.
    if (!desc.emf.hemf || FAILED(OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, picture.putVoid()))) {
        DeleteEnhMetaFile(desc.emf.hemf);
        return nullptr;
    }
    return picture;
}

}  // namespace KvoGraphic
