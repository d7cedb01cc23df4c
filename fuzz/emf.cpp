// Feeds arbitrary bytes to the EMF format test and header reader. Contract: the test answers 7 or
// 0; the reader never throws and gives a finite frame in points with its size in millimetres;
// nothing crashes.
#include <cmath>
#include <cstdint>
#include <string>

#include "KvoGraphic/KVGraphicEMF.h"
#include "fuzz/FuzzContract.h"
#include "tests/support/HeaderReader.h"

using namespace KvoGraphic;

using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    using Reader = kvotest::HeaderReader<KVGraphicEMF>;
    const KVGraphicType found = Reader::check(bytes);
    require(found == KVGRAPHIC_EMF || found == KVGRAPHIC_NONE);
    KvoCommon::KVPtr<KVGraphicEMF> emf = Reader::read(bytes);
    const auto& box = emf->getOrgRect();
    for (float edge : {box.left.pt(), box.top.pt(), box.right.pt(), box.bottom.pt()})
        require(std::isfinite(edge));
    require(std::isfinite(emf->getOrgSizeX()) && std::isfinite(emf->getOrgSizeY()));
    require(emf->getOrgUnitX() == KvoCommon::KV_UNIT_MM && emf->getViewUnit() == KvoCommon::KV_UNIT_MM);
    return 0;
}
