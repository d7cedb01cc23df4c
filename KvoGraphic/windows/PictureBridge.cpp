// The rendering bridges' side of KVGraphicPictureBridge.h.
#include "KvoGraphic/KVGraphicPictureBridge.h"

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/GdiplusDecoding.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "common/KVCStr.h"

namespace KvoGraphic::PictureBridge {

// The caller owns the returned object, and RegistryDeleter below is the matching release. Both
// stand here, where the registry is a complete type.
ExternalLoaderRegistry* makeRegistry() { return new ExternalLoaderRegistry(); }

void RegistryDeleter::operator()(ExternalLoaderRegistry* registry) const { delete registry; }

// Replaces the loaders of one type, keeping the order of the names. A name that loaderByName does
// not know is skipped, and a null array or a count of 0 leaves the list empty.
void setLoaderType(ExternalLoaderRegistry& registry, KVGraphicType type, int count, const UnicodeString* names) {
    ExternalLoaderRegistry::LoaderList& list = registry.getLoaders(type);
    list.clear();
    for (int i = 0; i < count && names; ++i)
        if (const auto loader = ExternalLoaderRegistry::loaderByName(KVCStr(names[i]).c_str().c_str()))
            list.push_back(loader);
}

Rendered render(KVGraphicLoader* loader, const KVGraphicImage* source, int width, int height,
                const KvoCommon::KVColor& background) {
    // The local pointer holds the rendered image while both the picture and its error code are
    // read from it.
    const KvoCommon::KVPtr<KVGraphicWinGDI> rendered =
        KVGraphicWinGDI::convertFrom(loader, source, width, height, background);
    return {KvoWin::ComPtr<IPicture>(rendered->getIPicture()), rendered->getError()};
}

HBITMAP bitmapWithAlpha(KVGraphicImage* image, int width, int height) {
    return gdiplusBitmapWithAlpha(image, width, height);
}

}  // namespace KvoGraphic::PictureBridge
