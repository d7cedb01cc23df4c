#include "KvoGraphic/KVGraphicAutoShape.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"

namespace KvoGraphic {

namespace {

constexpr uint64_t kProbeSize = 112;
constexpr float kPointsPerUnit = 0.125f;  // the box is in eighths of a point

KvoCommon::KVLength edge(const KVGraphicCheckBuff& buf, uint64_t offset) {
    return KvoCommon::KVLength(float(int32_t(buf.getLE32(offset))) * kPointsPerUnit);
}

}  // namespace

KVGraphicType KVGraphicAutoShape::checkFormat(KVGraphicCheckBuff& buf) {
    if (buf.fill(kProbeSize) && buf.getLE16(0) == 0xFFE0 && buf.getLE16(2) == 0xF000 && buf.getLE16(8) == 0xFFE1 &&
        buf.getLE16(10) == 0 && buf.getLE32(12) == 16)
        return KVGRAPHIC_AUTOSHAPE;
    return KVGRAPHIC_NONE;
}

void KVGraphicAutoShape::setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader*) {
    if (!buf.has(0, 32))
        return;
    // Edges as stored, not exchanged; the size is taken in float so no integer can wrap.
    orgRect = {edge(buf, 16), edge(buf, 20), edge(buf, 24), edge(buf, 28)};
    orgSizeX = orgRect.right.pt() - orgRect.left.pt();
    orgSizeY = orgRect.bottom.pt() - orgRect.top.pt();
    orgUnitX = orgUnitY = viewUnit = KvoCommon::KV_UNIT_PT;
}

}  // namespace KvoGraphic
