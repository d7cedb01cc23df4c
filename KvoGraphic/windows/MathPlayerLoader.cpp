#include "KvoGraphic/windows/ExternalLoaderRegistry.h"

namespace KvoGraphic {

ExternalLoaderRegistry::PicturePtr ExternalLoaderRegistry::mathPlayerLoader(const KVGraphicImage*) { return nullptr; }

}  // namespace KvoGraphic
