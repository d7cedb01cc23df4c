// Feeds arbitrary bytes to every pixel header reader and to the AutoShape and CGM readers, each
// through its format test and its setInfo. Contract: a test answers its own type or 0; setInfo
// returns with finite, non-negative resolutions (and sizes in range where the format's fields
// are 16-bit), or, for TIFF only, raises the documented 0x4E05; nothing crashes.
#include <cmath>
#include <cstdint>
#include <string>

#include "KvoGraphic/KVGraphicAutoShape.h"
#include "KvoGraphic/KVGraphicCGM.h"
#include "KvoGraphic/KVGraphicGIF.h"
#include "KvoGraphic/KVGraphicJP2.h"
#include "KvoGraphic/KVGraphicJPEG.h"
#include "KvoGraphic/KVGraphicJPX.h"
#include "KvoGraphic/KVGraphicPNG.h"
#include "KvoGraphic/KVGraphicTIFF.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"
#include "tests/support/HeaderReader.h"

using namespace KvoGraphic;

namespace {

using kvofuzz::require;

// Runs the class's test and header reader; returns the image, or null after the documented error.
template <class T>
KvoCommon::KVPtr<T> run(const std::string& bytes, KVGraphicType own, uint16_t allowedError = 0) {
    const KVGraphicType found = kvotest::HeaderReader<T>::check(bytes);
    require(found == own || found == KVGRAPHIC_NONE);
    try {
        return kvotest::HeaderReader<T>::read(bytes);
    } catch (const KvoCommon::KVError& e) {
        require(allowedError != 0 && e.getCode() == allowedError);
        return {};
    }
}

template <class T>
void checkRaster(const KvoCommon::KVPtr<T>& image, int maxSize = -1) {
    if (!image)
        return;
    require(kvofuzz::isSize(image->getXDpi()) && kvofuzz::isSize(image->getYDpi()));
    if (maxSize >= 0)
        require(image->getPixelX() >= 0 && image->getPixelX() <= maxSize && image->getPixelY() >= 0 &&
                image->getPixelY() <= maxSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkRaster(run<KVGraphicPNG>(bytes, KVGRAPHIC_PNG));
    auto gif = run<KVGraphicGIF>(bytes, KVGRAPHIC_GIF);
    checkRaster(gif, 0xFFFF);
    require(gif->getTransparentIndex() >= -1 && gif->getTransparentIndex() <= 0xFF);
    checkRaster(run<KVGraphicJPEG>(bytes, KVGRAPHIC_JPEG), 0xFFFF);
    checkRaster(run<KVGraphicTIFF>(bytes, KVGRAPHIC_TIFF, KVERR_BROKEN));
    checkRaster(run<KVGraphicJP2>(bytes, KVGRAPHIC_JP2));
    checkRaster(run<KVGraphicJPX>(bytes, KVGRAPHIC_JPX));
    auto shape = run<KVGraphicAutoShape>(bytes, KVGRAPHIC_AUTOSHAPE);
    require(std::isfinite(shape->getOrgSizeX()) && std::isfinite(shape->getOrgSizeY()));
    run<KVGraphicCGM>(bytes, KVGRAPHIC_NONE);
    return 0;
}
