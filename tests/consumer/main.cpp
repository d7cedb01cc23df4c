// A host of the installed library: loads the picture named on the command line and prints the
// library's version, the picture's media type and its size in pixels. Exit status 0 when the
// picture loaded with a size.
#include <cstdio>
#include <string>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicVersion.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "common/KVCStr.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer PICTURE\n");
        return 2;
    }
    KvoCommon::KVPtr<KvoGraphic::KVGraphicLoader> loader(new KvoGraphic::KVGraphicLoader());
    KvoGraphic::KVOParameters params;
    try {
        const KvoGraphic::KVGraphicLoader::ImagePtr image =
            loader->loadFromFile(icu::UnicodeString::fromUTF8(argv[1]), &params);
        if (!image)
            return 1;
        const std::string mimeType = KvoCommon::KVCStr(image->getMimeType()).c_str();
        std::printf("%s %s %dx%d\n", KvoGraphic::getLibraryVersion(), mimeType.c_str(), image->getPixelX(),
                    image->getPixelY());
        return image->getPixelX() > 0 && image->getPixelY() > 0 ? 0 : 1;
    } catch (const KvoCommon::KVError& e) {
        std::fprintf(stderr, "error 0x%X\n", unsigned(e.getCode()));
        return 1;
    }
}
