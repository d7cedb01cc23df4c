#pragma once
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicType.h"
#include "common/KVColor.h"
#include "common/KVError.h"
#include "win/ComPtr.h"
#include "win/OlePicture.h"

namespace KvoGraphic {

class ExternalLoaderRegistry;
class KVGraphicImage;
class KVGraphicLoader;

// What the image model and the readers ask of the rendering bridges (KvoGraphic/windows): the
// loader's external-loader registry and the picture conversion. Declared here and defined by the
// bridges, so that no lower layer includes a header of theirs.
namespace PictureBridge {

// A new registry with the default loader lists and the display's resolution (a loader's own).
ExternalLoaderRegistry* makeRegistry();

// RegistryDeleter (KVGraphicLoader.h) deletes it.

// Replaces the external loaders of `type` in `registry` by those named (unknown names are skipped).
void setLoaderType(ExternalLoaderRegistry& registry, KVGraphicType type, int count, const icu::UnicodeString* names);

// The OLE picture that KVGraphicWinGDI::convertFrom makes of `source`, with the warning it records.
struct Rendered {
    KvoWin::ComPtr<IPicture> picture;
    KvoCommon::KVError warning;
};
Rendered render(KVGraphicLoader* loader, const KVGraphicImage* source, int width, int height,
                const KvoCommon::KVColor& background);

// The 32-bit alpha bitmap that GDI+ makes of `image` at width x height (gdiplusBitmapWithAlpha);
// null without the module or for a picture without transparency. The caller owns it.
HBITMAP bitmapWithAlpha(KVGraphicImage* image, int width, int height);

}  // namespace PictureBridge

}  // namespace KvoGraphic
