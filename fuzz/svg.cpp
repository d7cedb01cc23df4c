// Feeds arbitrary bytes to the loader as a picture hinted to be SVG. Contract: the load gives an
// image or raises 0x4E06 (no format, or a negative view box), 0x4E05 (another reader's broken
// picture) or one of the XML reader's errors; an SVG image carries no warning but 0x4F05, with
// its own message; nothing crashes.
#include <cstdint>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicSVG.h"
#include "common/KVCommonErrors.h"
#include "fuzz/FuzzContract.h"

using namespace KvoGraphic;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const KvoCommon::KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    KVOParameters params;
    params.contentType = UNICODE_STRING_SIMPLE("image/svg+xml");
    params.pixelWidth = params.pixelHeight = KvoCommon::KVLength(0.75f);
    try {
        const KvoCommon::KVPtr<KVGraphicImage> image =
            loader->loadFromMemory(data, static_cast<unsigned>(size), icu::UnicodeString(), &params);
        require(bool(image));
        if (auto* svg = dynamic_cast<KVGraphicSVG*>(image.get())) {
            const uint16_t warning = svg->getError().getCode();
            require(warning == 0 || warning == KVWARN_SVG_PARSE);
            if (warning == KVWARN_SVG_PARSE)
                require(svg->getError().getMessage().startsWith(UNICODE_STRING_SIMPLE("SVG parse error.\nReason : ")));
        }
    } catch (const KvoCommon::KVError& e) {
        const uint16_t code = e.getCode();
        require(code == KVERR_UNKNOWN_FORMAT || code == KVERR_BROKEN || code == KvoCommon::KV_ERROR_XML_PARSE ||
                code == KvoCommon::KV_ERROR_XML_NO_ROOT);
    }
    return 0;
}
