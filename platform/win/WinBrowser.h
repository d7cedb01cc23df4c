#pragma once
// The hidden browser control: a pop-up window of the control-hosting class "AtlAxWin" that hosts
// a browser control over a real engine (BrowserBackend.h), the control's browser, document
// element and view interfaces, and the window calls the browser loaders make. Linux has no
// message queue: PeekMessageA finds no message.
#include <functional>
#include <string>

#include "win/ComBase.h"
#include "win/ComStream.h"
#include "win/WinTypes.h"

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum READYSTATE {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,
    READYSTATE_COMPLETE = 4,
};

// Navigation flag: the page does not go into the history.
inline constexpr LONG navNoHistory = 2;
inline constexpr DWORD DVASPECT_CONTENT = 1;

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr int CW_USEDEFAULT = int(0x80000000u);
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
};

inline constexpr IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
inline constexpr IID IID_IViewObject2 = {0x00000127, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IHTMLElement = {0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLImgElement = {0x3050F240, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLEmbedElement = {0x3050F25F, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// An element of the shown page, as it was laid out when it was looked up.
struct IHTMLElement : IUnknown {
    virtual HRESULT get_tagName(std::string* name) = 0;
    virtual HRESULT get_offsetWidth(LONG* width) = 0;
    virtual HRESULT get_offsetHeight(LONG* height) = 0;
};

// An img element (QueryInterface of an IMG element). Complete only when the picture has pixels:
// the engine also calls a broken picture complete.
struct IHTMLImgElement : IUnknown {
    virtual HRESULT get_complete(VARIANT_BOOL* complete) = 0;
};

// An embed element (QueryInterface of an EMBED element). get_showsContent tells whether the
// engine shows a document in it: one with nothing to show keeps an empty default box.
struct IHTMLEmbedElement : IUnknown {
    virtual HRESULT get_showsContent(VARIANT_BOOL* shows) = 0;
};

// The browser of a control.
struct IWebBrowser2 : IUnknown {
    // Starts showing `url` (UTF-8).
    virtual HRESULT Navigate(const std::string& url, LONG flags) = 0;
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
    virtual HRESULT get_ReadyState(READYSTATE* state) = 0;
    // The first child element of the document's body (get_Document, get_body, get_children and
    // item 0 in one call); S_FALSE and null when the body has none.
    virtual HRESULT get_FirstBodyElement(IHTMLElement** element) = 0;
};

// The drawing of a control's view.
struct IViewObject2 : IUnknown {
    // Draws the top left of the view, the size of `bounds`, into `bounds` of `dc`.
    virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectData, void* targetDevice, HDC targetDC, HDC dc,
                         const RECTL* bounds, const RECTL* windowBounds, void* continueCallback,
                         uintptr_t continueArgument) = 0;
};

BOOL AtlAxWinInit();
// A window of the class "AtlAxWin" (any other class gives null) hosting a browser control over
// a new engine, showing an empty page for the window name "about:" and the page of any other
// name. Null when no engine can be started.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// True for the desktop and for a window that exists.
BOOL IsWindow(HWND window);
// Ends the window's engine; its controls fail from then on.
BOOL DestroyWindow(HWND window);
// A pop-up window has no frame: the rectangle stays as it is.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// Gives the window's view the size cx x cy (the position is ignored).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LONG DispatchMessageA(const MSG* message);
// Waits `milliseconds` (a test may count the waits instead, setSleepForTesting).
void Sleep(DWORD milliseconds);

// The control the window hosts.
HRESULT AtlAxGetControl(HWND window, IUnknown** control);
// A new control in the window, which it then hosts, showing `name`: a local file by its path,
// or a URL. Streams, containers and sinks are not supported (null, IID_NULL).
HRESULT AtlAxCreateControlEx(LPCSTR name, HWND window, IStream* stream, IUnknown** container, IUnknown** control,
                             REFIID sinkInterface, IUnknown* sink);

namespace KvoWin {

// The file URL of an absolute path, with every byte outside letters, digits, "/", "-", ".", "_"
// and "~" percent-encoded.
std::string fileUrl(const std::string& path);

// Test hook: Sleep calls `sleep` in place of waiting; an empty function waits again.
void setSleepForTesting(std::function<void(DWORD)> sleep);

}  // namespace KvoWin
