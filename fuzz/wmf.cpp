// Feeds arbitrary bytes to the WMF format test and header reader. Contract: the test answers 6 or
// 0; the reader never throws and leaves either no size or a finite, non-negative size in inches
// with an ordered, finite bounding box; nothing crashes.
#include <cmath>
#include <cstdint>
#include <string>

#include "KvoGraphic/KVGraphicWMF.h"
#include "fuzz/FuzzContract.h"
#include "tests/support/HeaderReader.h"

using namespace KvoGraphic;

using kvofuzz::isSize;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    using Reader = kvotest::HeaderReader<KVGraphicWMF>;
    const KVGraphicType found = Reader::check(bytes);
    require(found == KVGRAPHIC_WMF || found == KVGRAPHIC_NONE);
    KvoCommon::KVPtr<KVGraphicWMF> wmf = Reader::read(bytes);
    require(isSize(wmf->getOrgSizeX()) && isSize(wmf->getOrgSizeY()));
    require(wmf->getOrgUnitX() == wmf->getOrgUnitY());
    require(wmf->getOrgUnitX() == KvoCommon::KV_UNIT_NONE || wmf->getOrgUnitX() == KvoCommon::KV_UNIT_IN);
    const auto& box = wmf->getOrgRect();
    require(std::isfinite(box.left.pt()) && std::isfinite(box.top.pt()));
    require(box.left.pt() <= box.right.pt() && box.top.pt() <= box.bottom.pt());
    return 0;
}
