#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicType.h"
#include "common/KVColor.h"
#include "win/ComPtr.h"
#include "win/OlePicture.h"
#include "win/WinBrowser.h"

namespace KvoGraphic {

class KVGraphicImage;

// The display's logical resolution, dots per inch.
struct DisplayInfo {
    int32_t logPixelsX = 96;
    int32_t logPixelsY = 96;
};

// The Windows-side state of one KVGraphicLoader for turning pictures into OLE pictures: the
// display resolution, the hidden browser window, and per graphic type the external loaders that
// the picture conversion tries, in order. The loader's constructor makes it, its destructor
// deletes it.
class ExternalLoaderRegistry {
public:
    using PicturePtr = KvoWin::ComPtr<IPicture>;
    // An external loader: an OLE picture of the source, or null when it made none. Loaders raise
    // nothing of their own.
    using ExternalLoader = PicturePtr (ExternalLoaderRegistry::*)(const KVGraphicImage* source);
    using LoaderList = std::vector<ExternalLoader>;

    // Reads the display's resolution (96 dots per inch when there is no display). The default
    // lists are made when a list is first asked for: a loader that converts no picture never
    // builds them.
    ExternalLoaderRegistry();
    // Destroys the hidden browser window.
    ~ExternalLoaderRegistry();
    ExternalLoaderRegistry(const ExternalLoaderRegistry&) = delete;
    ExternalLoaderRegistry& operator=(const ExternalLoaderRegistry&) = delete;

    // The list of `type`, made empty when the type has none.
    LoaderList& getLoaders(KVGraphicType type);
    // The loader that `setLoaderType` installs for a name (compared without regard to case:
    // "OLELOADER", "IE_LOADER", "IE_LOADER_URL", "IE_LOADER_EBD", "MATHPLAYER"); null for others.
    static ExternalLoader loaderByName(const char* name);

    const DisplayInfo& getDisplay() const { return display; }
    HWND getBrowserWindow() const { return browserWindow; }

    // OLE picture loading of the source's file (by path when it is a local file) or of its data;
    // gzip-compressed WMF and EMF data is decompressed first.
    PicturePtr oleLoader(const KVGraphicImage* source);
    // Decodes the source with the graphic service and loads the bitmap it writes as an OLE
    // picture.
    PicturePtr graphicServiceLoader(const KVGraphicImage* source);
    // The picture in a small page in the hidden browser control (an img element, an embed for
    // SVG and CGM or an img that does not complete), recorded as an enhanced metafile.
    PicturePtr ieLoader(const KVGraphicImage* source);
    // The picture's file opened in a new control of the hidden window, recorded at the picture's
    // size in display pixels (300 x 200 without one).
    PicturePtr ieUrlLoader(const KVGraphicImage* source);
    // ieLoader, after the wanted width and height are completed from the picture's own size
    // (written into the source's parameter block).
    PicturePtr ieEmbedLoader(const KVGraphicImage* source);
    // The MathML formula in a page for the MathPlayer plug-in, recorded at its laid-out size.
    PicturePtr mathPlayerLoader(const KVGraphicImage* source);

    // The hidden browser window, made on first use by a browser loader and kept until the
    // registry goes.
    bool hasBrowserWindow() const;
    void createBrowserWindow();
    void destroyBrowserWindow();
    // The control of the hidden window; null without one.
    KvoWin::ComPtr<IWebBrowser2> browserControl();
    // Starts showing `url`, without history; the outcome is left to waitForBrowser.
    void navigate(IWebBrowser2* browser, const std::string& url);
    // Polls every 10 ms while the control is busy, at most 6001 times; true when the page is then
    // completely loaded.
    bool waitForBrowser(const KvoWin::ComPtr<IWebBrowser2>& browser);
    // The first element of the page body; null when there is none.
    KvoWin::ComPtr<IHTMLElement> firstBodyElement(IWebBrowser2* browser);
    // The view's top left width x height pixels drawn into an enhanced metafile whose frame is
    // that size at the display's resolution, as an owning picture; null when drawing fails.
    PicturePtr recordBrowserToEmf(KvoWin::ComPtr<IViewObject2> view, int width, int height);
    // GDI+ for a pixel picture at the wanted size (0 = its own), transparent pixels in
    // `background`; null unless the host has loaded the GDI+ module. A BMP without a wanted size
    // is left to the loaders.
    PicturePtr gdiplusLoader(const KVGraphicImage* source, int width, int height, const KvoCommon::KVColor& background);

    // Test seam: testLoader, put into a list like any loader, calls the function a test has set
    // (none: no picture).
    using TestLoader = std::function<PicturePtr(const KVGraphicImage* source)>;
    static void setTestLoader(TestLoader loader);
    PicturePtr testLoader(const KVGraphicImage* source);

private:
    // Shows `url` and, once it has loaded, gives its first body element; null when either fails.
    KvoWin::ComPtr<IHTMLElement> showPage(const KvoWin::ComPtr<IWebBrowser2>& browser, const std::string& url);
    // recordBrowserToEmf of the browser's view.
    PicturePtr recordBrowser(const KvoWin::ComPtr<IWebBrowser2>& browser, int width, int height);

    HWND browserWindow = nullptr;
    DisplayInfo display;
    std::map<KVGraphicType, LoaderList> loaders;
    bool defaultsMade = false;
};

}  // namespace KvoGraphic
