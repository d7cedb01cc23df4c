// The browser image loaders: a picture shown in a small page of the hidden browser control, or
// its file opened in a control of its own, recorded as an enhanced metafile.
#include <cmath>

#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/KVGraphicSVG.h"
#include "KvoGraphic/KVOParameters.h"
#include "KvoGraphic/windows/BrowserPages.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"

namespace KvoGraphic {

using R = ExternalLoaderRegistry;
using KvoCommon::KVLength;

namespace {

// The size of ieUrlLoader's view when the picture has none.
constexpr float kDefaultUrlWidth = 300.0f;
constexpr float kDefaultUrlHeight = 200.0f;
constexpr float kPointsPerInch = 72.0f;
// ieUrlLoader's view covers the last partial pixel.
constexpr float kPartialPixel = 0.99f;

// The style of the page's body and picture: no margin, the wanted size, the background.
std::string pictureStyle(const KVOParameters* params) {
    std::string style = " style='margin:0";
    if (params && !params->width.isAuto())
        style += ";width:" + lengthToCssMm(params->width.pt());
    if (params && !params->height.isAuto())
        style += ";height:" + lengthToCssMm(params->height.pt());
    if (params)
        style += ";background-color:" + escapeAttribute(colorToCss(params->background));
    return style + "'";
}

// Pixel pictures whose img element does not complete are not tried as an embed.
bool isPixelType(KVGraphicType type) { return type >= KVGRAPHIC_BMP && type <= KVGRAPHIC_EMF; }

float lengthOrZero(float v) { return std::isnan(v) ? 0.0f : v; }

// ieUrlLoader's view size along one axis: the picture's own in display pixels, else the wanted
// size in display pixels, else the default.
float urlViewSize(float inches, int dpi, KVLength wanted, float fallback) {
    const float own = inches * float(dpi);
    if (own > 0.0f)
        return own;
    return wanted.isAuto() ? fallback : std::round(float(dpi) * wanted.pt() / kPointsPerInch);
}

}  // namespace

R::PicturePtr ExternalLoaderRegistry::ieLoader(const KVGraphicImage* source) {
    const std::string path = pictureFilePath(source, "graq", source->getExt());
    if (path.empty())
        return nullptr;
    createBrowserWindow();
    const KvoWin::ComPtr<IWebBrowser2> browser = browserControl();
    if (!browser)
        return nullptr;
    const std::string style = pictureStyle(source->getParam());
    const KVGraphicType type = source->getGraphicType();
    bool embed = type == KVGRAPHIC_SVG || type == KVGRAPHIC_CGM;
    // The img form runs once; an img that does not complete is tried once more as an embed.
    for (;;) {
        const PageFile page("<body" + style + "><" + (embed ? "embed" : "img") + " src='" +
                            escapeAttribute(KvoWin::fileUrl(path)) + "'" + style + "/></body>");
        if (page.path().empty())
            return nullptr;
        const KvoWin::ComPtr<IHTMLElement> element = showPage(browser, KvoWin::fileUrl(page.path()));
        if (!element)
            return nullptr;
        VARIANT_BOOL shown = VARIANT_FALSE;
        if (!embed) {
            KvoWin::ComPtr<IHTMLImgElement> img;
            if (FAILED(element->QueryInterface(IID_IHTMLImgElement, img.putVoid())))
                return nullptr;
            img->get_complete(&shown);
            if (!shown && isPixelType(type))
                return nullptr;
            if (!shown) {
                embed = true;
                continue;
            }
        } else {
            // An embed that shows nothing keeps an empty box of the engine's default size.
            KvoWin::ComPtr<IHTMLEmbedElement> object;
            if (FAILED(element->QueryInterface(IID_IHTMLEmbedElement, object.putVoid())) ||
                FAILED(object->get_showsContent(&shown)) || !shown)
                return nullptr;
        }
        LONG width = 0;
        LONG height = 0;
        element->get_offsetWidth(&width);
        element->get_offsetHeight(&height);
        PicturePtr picture = recordBrowser(browser, width, height);
        if (!picture)
            return nullptr;
        navigate(browser.get(), "about:blank");
        return picture;
    }
}

R::PicturePtr ExternalLoaderRegistry::ieEmbedLoader(const KVGraphicImage* source) {
    KVOParameters* params = source->params.get();
    if (!params)
        return ieLoader(source);
    float x = source->getLengthX(KvoCommon::KV_UNIT_PT);
    float y = source->getLengthY(KvoCommon::KV_UNIT_PT);
    if (source->isA(TypeIds::KVGraphicSVG)) {
        const auto* svg = static_cast<const KVGraphicSVG*>(source);
        const KvoCommon::KVRectT<KVLength>& box = svg->getOrgRect();
        if (!svg->isMissingViewbox() && svg->getOrgUnitX() == KvoCommon::KV_UNIT_PERCENT &&
            box.right.pt() - box.left.pt() > 0.0f)
            x = box.right.pt() - box.left.pt();
        if (!svg->isMissingViewbox() && svg->getOrgUnitY() == KvoCommon::KV_UNIT_PERCENT &&
            box.bottom.pt() - box.top.pt() > 0.0f)
            y = box.bottom.pt() - box.top.pt();
    }
    x = lengthOrZero(x);
    y = lengthOrZero(y);
    KVLength w = params->width;
    KVLength h = params->height;
    if (!w.isAuto() && h.isAuto() && x != 0.0f && y != 0.0f)
        h = KVLength(y / x * w.pt());
    if (w.isAuto() && !h.isAuto() && x != 0.0f && y != 0.0f)
        w = KVLength(x / y * h.pt());
    if (x != 0.0f && w.isAuto())
        w = KVLength(x);
    if (y != 0.0f && h.isAuto())
        h = KVLength(y);
    params->width = w;
    params->height = h;
    return ieLoader(source);
}

R::PicturePtr ExternalLoaderRegistry::ieUrlLoader(const KVGraphicImage* source) {
    const KVOParameters* params = source->getParam();
    const KVLength wanted[2] = {params ? params->width : KVLength::automatic(),
                                params ? params->height : KVLength::automatic()};
    const float width = urlViewSize(lengthOrZero(source->getLengthX(KvoCommon::KV_UNIT_IN)), display.logPixelsX,
                                    wanted[0], kDefaultUrlWidth);
    const float height = urlViewSize(lengthOrZero(source->getLengthY(KvoCommon::KV_UNIT_IN)), display.logPixelsY,
                                     wanted[1], kDefaultUrlHeight);
    createBrowserWindow();
    const std::string path = pictureFilePath(source, "grau", source->getExt());
    KvoWin::ComPtr<IUnknown> control;
    if (path.empty() || FAILED(AtlAxCreateControlEx(path.c_str(), browserWindow, nullptr, nullptr, control.put(),
                                                    IID_NULL, nullptr)) ||
        !control)
        return nullptr;
    KvoWin::ComPtr<IWebBrowser2> browser;
    if (FAILED(control->QueryInterface(IID_IWebBrowser2, browser.putVoid())) || !waitForBrowser(browser))
        return nullptr;
    return recordBrowser(browser, int(width + kPartialPixel), int(height + kPartialPixel));
}

}  // namespace KvoGraphic
