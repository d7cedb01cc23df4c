// The MathPlayer loader: the formula in a page for the MathPlayer plug-in, every element moved
// into the plug-in's "m" prefix, shown in the hidden browser control and recorded.
#include <fstream>

#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/KVOParameters.h"
#include "KvoGraphic/windows/BrowserPages.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/MathPlayerPage.h"
#include "win/MathPlayerPlugin.h"

namespace KvoGraphic {

namespace {

// The page up to the body's style, which the background completes.
constexpr const char* kPageHeader =
    "<HTML XMLNS:m=\"http://www.w3.org/1998/Math/MathML\"><HEAD><META HTTP-EQUIV=\"Content-Type\" "
    "CONTENT=\"text/html; charset=utf-8\"><OBJECT ID=MathPlayer CLASSID=\"clsid:32F66A20-7614-11D4-BD11-00104BD3F987\">"
    "</OBJECT><?IMPORT NAMESPACE=\"m\" IMPLEMENTATION=\"#MathPlayer\" ?></HEAD><BODY style='margin-top:0;"
    "margin-left:1px;margin-right:0;margin-bottom:0";
// The recording is wider than the formula by its left margin and two pixels.
constexpr int kRecordedExtraWidth = 3;

bool endsName(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

}  // namespace

std::string MathPlayerPage::rewriteFormula(const std::string& text) {
    size_t p = text.find(":math");
    if (p == std::string::npos)
        p = text.find("<math");
    if (p == std::string::npos)
        return {};
    const bool prefixed = text[p] == ':';
    std::string out = "<m:math>";
    // The root's attributes are not copied: the walk starts at the end of its start tag. Every
    // round moves past at least one "<".
    for (size_t at = text.find('<', text.find('>', p)); at != std::string::npos;) {
        size_t from = at + 1;
        if (from < text.size() && text[from] == '!') {
            at = text.find('<', from);
            continue;
        }
        const bool closing = from < text.size() && text[from] == '/';
        from += closing ? 1 : 0;
        size_t nameEnd = from;
        while (nameEnd < text.size() && !endsName(text[nameEnd]))
            ++nameEnd;
        // The old prefix goes, when the name has one.
        if (prefixed) {
            const size_t colon = text.find(':', from);
            if (colon != std::string::npos && colon < nameEnd)
                from = colon + 1;
        }
        const std::string name = text.substr(from, nameEnd - from);
        at = text.find('<', from);
        std::string piece = text.substr(from, (at == std::string::npos ? text.size() : at) - from);
        // The page is read as HTML, where "/>" closes nothing: an empty element gets its end tag.
        const size_t tagEnd = piece.find('>');
        if (!closing && tagEnd != std::string::npos && tagEnd > 0 && piece[tagEnd - 1] == '/')
            piece.replace(tagEnd - 1, 2, "></m:" + name + ">");
        out += (closing ? "</m:" : "<m:") + piece;
    }
    return out;
}

ExternalLoaderRegistry::PicturePtr ExternalLoaderRegistry::mathPlayerLoader(const KVGraphicImage* source) {
    CLSID mathPlayer;
    if (FAILED(CLSIDFromProgID(u"MathPlayer.Factory.1", &mathPlayer)))
        return nullptr;
    MathPlayerPage page(pictureFilePath(source, "gray", source->getExt()));
    const int32_t encoding = page.detectEncoding();
    if (encoding == MathPlayerPage::kUtf8 || encoding == MathPlayerPage::kUtf8Marked)
        page.useSourceAsUtf8();
    else if (encoding == MathPlayerPage::kUnreadable || page.convertToUtf8() != 0)
        return nullptr;
    const std::optional<std::string> formula = MathPlayerPage::readWhole(page.utf8Path());
    const std::string content = formula ? MathPlayerPage::rewriteFormula(*formula) : std::string();
    if (content.empty() || page.pagePath().empty())
        return nullptr;
    const KVOParameters* params = source->getParam();
    const KvoCommon::KVColor background = params ? params->background : KVOParameters().background;
    {
        std::ofstream out(page.pagePath(), std::ios::binary | std::ios::trunc);
        out << kPageHeader << ";background-color:" << escapeAttribute(colorToCss(background)) << "'>" << content
            << "</BODY></HTML>";
        if (!out.flush())
            return nullptr;
    }
    createBrowserWindow();
    const KvoWin::ComPtr<IWebBrowser2> browser = browserControl();
    if (!browser)
        return nullptr;
    const KvoWin::ComPtr<IHTMLElement> element = showPage(browser, KvoWin::fileUrl(page.pagePath()));
    if (!element)
        return nullptr;
    LONG width = 0;
    LONG height = 0;
    element->get_offsetWidth(&width);
    element->get_offsetHeight(&height);
    if (width == 0 || height == 0)
        return nullptr;
    return recordBrowser(browser, width + kRecordedExtraWidth, height);
}

}  // namespace KvoGraphic
