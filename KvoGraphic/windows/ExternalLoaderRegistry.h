#pragma once
#include <map>
#include <vector>

#include "KvoGraphic/KVGraphicType.h"
#include "win/WinTypes.h"

namespace KvoGraphic {

class KVGraphicImage;

// The display's logical resolution, dots per inch. Linux has no display device context to ask,
// so it is that of a display without one.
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
    // An external loader: returns an OLE picture of the source, or null when it made none.
    using ExternalLoader = IPicture* (ExternalLoaderRegistry::*)(const KVGraphicImage* source);
    using LoaderList = std::vector<ExternalLoader>;

    ExternalLoaderRegistry();
    ~ExternalLoaderRegistry() = default;
    ExternalLoaderRegistry(const ExternalLoaderRegistry&) = delete;
    ExternalLoaderRegistry& operator=(const ExternalLoaderRegistry&) = delete;

    // The list of `type`, made empty when the type has none.
    LoaderList& getLoaders(KVGraphicType type) { return loaders[type]; }
    // The loader that `setLoaderType` installs for a name (compared without regard to case:
    // "OLELOADER", "IE_LOADER", "IE_LOADER_URL", "IE_LOADER_EBD", "MATHPLAYER"); null for others.
    static ExternalLoader loaderByName(const char* name);

    const DisplayInfo& getDisplay() const { return display; }
    HWND getBrowserWindow() const { return browserWindow; }

    IPicture* oleLoader(const KVGraphicImage* source);
    IPicture* graphicServiceLoader(const KVGraphicImage* source);
    IPicture* ieLoader(const KVGraphicImage* source);
    IPicture* ieUrlLoader(const KVGraphicImage* source);
    IPicture* ieEmbedLoader(const KVGraphicImage* source);
    IPicture* mathPlayerLoader(const KVGraphicImage* source);

private:
    HWND browserWindow = nullptr;
    DisplayInfo display;
    std::map<KVGraphicType, LoaderList> loaders;
};

}  // namespace KvoGraphic
