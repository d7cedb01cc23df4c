#include "KvoGraphic/windows/ExternalLoaderRegistry.h"

#include <strings.h>

namespace KvoGraphic {

using R = ExternalLoaderRegistry;

ExternalLoaderRegistry::ExternalLoaderRegistry()
    : loaders{
          {KVGRAPHIC_BMP, {&R::oleLoader}},
          {KVGRAPHIC_PNG, {&R::graphicServiceLoader, &R::ieLoader}},
          {KVGRAPHIC_GIF, {&R::oleLoader}},
          {KVGRAPHIC_TIFF, {&R::graphicServiceLoader}},
          {KVGRAPHIC_JPEG, {&R::graphicServiceLoader, &R::oleLoader}},
          {KVGRAPHIC_WMF, {&R::oleLoader}},
          {KVGRAPHIC_EMF, {&R::oleLoader}},
          {KVGRAPHIC_SVG, {&R::ieEmbedLoader}},
          {KVGRAPHIC_CGM, {&R::ieEmbedLoader}},
          {KVGRAPHIC_MATHML, {&R::mathPlayerLoader}},
          {KVGRAPHIC_JP2, {&R::graphicServiceLoader}},
          {KVGRAPHIC_JPX, {&R::graphicServiceLoader}},
          {KVGRAPHIC_LOADER_DEFAULT, {&R::graphicServiceLoader}},
      } {}

R::ExternalLoader ExternalLoaderRegistry::loaderByName(const char* name) {
    static const struct {
        const char* name;
        ExternalLoader loader;
    } kNamed[] = {
        {"OLELOADER", &R::oleLoader},         {"IE_LOADER", &R::ieLoader},
        {"IE_LOADER_URL", &R::ieUrlLoader},   {"IE_LOADER_EBD", &R::ieEmbedLoader},
        {"MATHPLAYER", &R::mathPlayerLoader},
    };
    for (const auto& n : kNamed)
        if (name && strcasecmp(name, n.name) == 0)
            return n.loader;
    return nullptr;
}

// The loaders themselves come with the rendering bridges; until then each makes no picture.
IPicture* ExternalLoaderRegistry::oleLoader(const KVGraphicImage*) { return nullptr; }
IPicture* ExternalLoaderRegistry::graphicServiceLoader(const KVGraphicImage*) { return nullptr; }
IPicture* ExternalLoaderRegistry::ieLoader(const KVGraphicImage*) { return nullptr; }
IPicture* ExternalLoaderRegistry::ieUrlLoader(const KVGraphicImage*) { return nullptr; }
IPicture* ExternalLoaderRegistry::ieEmbedLoader(const KVGraphicImage*) { return nullptr; }
IPicture* ExternalLoaderRegistry::mathPlayerLoader(const KVGraphicImage*) { return nullptr; }

}  // namespace KvoGraphic
