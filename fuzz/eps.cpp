// Feeds arbitrary bytes to the loader as a picture hinted to be EPS, and asks an EPS result for its
// preview. Contract: the load gives an image or raises 0x4E05 (a wrapped file cut inside its
// PostScript section) or 0x4E06 (no format); an EPS image has an ordered, finite bounding box in
// points; its preview is an image, or null with the warning 0x4F01; nothing crashes.
#include <cmath>
#include <cstdint>
#include <string>

#include "KvoGraphic/KVGraphicEPS.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "fuzz/FuzzContract.h"

using namespace KvoGraphic;
using kvofuzz::require;

namespace {

void checkEps(KVGraphicEPS& eps, KVGraphicLoader& loader) {
    const auto& box = eps.getOrgRect();
    require(!(box.right.pt() < box.left.pt()) && !(box.bottom.pt() < box.top.pt()));
    require(eps.getOrgUnitX() == KvoCommon::KV_UNIT_NONE || eps.getOrgUnitX() == KvoCommon::KV_UNIT_PT);
    const KvoCommon::KVPtr<KVGraphicImage> preview = eps.getPreviewImage(&loader);
    require(preview || eps.getError().getCode() == KVWARN_NO_EPS_PREVIEW);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const KvoCommon::KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    KVOParameters params;
    params.contentType = UNICODE_STRING_SIMPLE("application/postscript");
    try {
        const KvoCommon::KVPtr<KVGraphicImage> image =
            loader->loadFromMemory(data, static_cast<unsigned>(size), icu::UnicodeString(), &params);
        require(bool(image));
        if (auto* eps = dynamic_cast<KVGraphicEPS*>(image.get()))
            checkEps(*eps, *loader);
    } catch (const KvoCommon::KVError& e) {
        require(e.getCode() == KVERR_BROKEN || e.getCode() == KVERR_UNKNOWN_FORMAT);
    }
    return 0;
}
