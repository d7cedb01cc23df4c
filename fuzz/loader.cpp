// Feeds arbitrary bytes to KVGraphicLoader::loadFromMemory, through the whole format choice and
// the chosen header reader. Contract: an image whose error record is empty or a warning (0x4Fxx)
// and whose sizes can be asked for, or a KVError with a documented error code; nothing crashes.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "KvoGraphic/KVGraphicLoader.h"
#include "common/KVCommonErrors.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"
#include "win/BrowserBackend.h"

using namespace KvoGraphic;

namespace {

using kvofuzz::require;

// The error codes a load may raise: the library's own, the spreadsheet reader's, and those of the
// common library's XML parser, which the XML readers pass on.
bool isDocumentedError(uint16_t code) {
    static constexpr uint16_t codes[] = {
        KVERR_TEMPFILE_REMOVE, KVERR_PDF_PASSWORD,  KVERR_PDF_READ,        KVERR_TEMPFILE_CREATE,
        KVERR_NO_FILENAME,     KVERR_CANNOT_LOAD,   KVERR_NOT_FOUND,       KVERR_BROKEN,
        KVERR_UNKNOWN_FORMAT,  KVERR_LZW_UNSUPPORTED, KVERR_TEMPSTREAM_CREATE, KVERR_CHART_LOAD,
        0x4804,                0x4805,
        KvoCommon::KV_ERROR_XML_PARSE, KvoCommon::KV_ERROR_XML_NO_ROOT,
    };
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

void askSizes(const KVGraphicImage& image) {
    (void)image.getPixelX();
    (void)image.getPixelY();
    (void)image.getLengthX(KvoCommon::KV_UNIT_PT);
    (void)image.getLengthY(KvoCommon::KV_UNIT_MM);
    (void)image.getWidth(KvoCommon::KVLength(12.0f), KvoCommon::KVLength(100.0f));
    (void)image.getHeight(KvoCommon::KVLength(12.0f), KvoCommon::KVLength(100.0f));
    (void)image.getPageCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KVGraphicLoader* loader = [] {
        // Formulas are measured without the browser engine: reading is fuzzed, not rendering, and
        // the loader lives as long as the process.
        KvoWin::setBrowserBackendFactoryForTesting({});
        auto* l = new KVGraphicLoader();
        l->addRef();
        return l;
    }();
    static const KVOParameters params = [] {
        KVOParameters p;
        p.pixelWidth = p.pixelHeight = KvoCommon::KVLength(0.75f);
        p.em = KvoCommon::KVLength(12.0f);
        p.ex = KvoCommon::KVLength(6.0f);
        return p;
    }();
    try {
        const auto image = loader->loadFromMemory(data, static_cast<unsigned>(size), UnicodeString(), &params);
        require(image.get() != nullptr);
        const uint16_t code = image->getError().getCode();
        require(code == 0 || (code & 0xFF00) == 0x4F00);
        askSizes(*image);
    } catch (const KvoCommon::KVError& e) {
        require(isDocumentedError(e.getCode()));
    }
    return 0;
}
