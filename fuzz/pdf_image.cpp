// Feeds arbitrary bytes to the PDF format test and header reader (a source without a name, so the
// page tool reads the stream and no page is asked for). Contract: the test answers 12 or 0; the
// reader shows page 1 with a finite, non-negative size in points, or raises the documented 0x4E06;
// nothing crashes.
#include <cstdint>
#include <string>

#include "KvoGraphic/KVGraphicPDF.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"
#include "tests/support/HeaderReader.h"

using namespace KvoGraphic;
using kvofuzz::isSize;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    using Reader = kvotest::HeaderReader<KVGraphicPDF>;
    const KVGraphicType found = Reader::check(bytes);
    require(found == KVGRAPHIC_PDF || found == KVGRAPHIC_NONE);
    try {
        KvoCommon::KVPtr<KVGraphicPDF> pdf = Reader::read(bytes, UnicodeString());
        require(pdf->getPageCount() >= 0 && pdf->getPageNumber() == 1);
        require(pdf->getToolPageID() > 0);
        require(isSize(pdf->getOrgSizeX()) && isSize(pdf->getOrgSizeY()));
        require(pdf->getOrgUnitX() == KvoCommon::KV_UNIT_PT && pdf->getOrgUnitY() == KvoCommon::KV_UNIT_PT);
    } catch (const KvoCommon::KVError& e) {
        require(e.getCode() == KVERR_UNKNOWN_FORMAT);
    }
    return 0;
}
