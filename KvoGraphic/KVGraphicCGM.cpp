/*
 * Forwards the format test to KVGraphicJPX and returns its answer unchanged.
 */
#include "KvoGraphic/KVGraphicCGM.h"

#include "KvoGraphic/KVGraphicJPX.h"

namespace KvoGraphic {

KVGraphicType KVGraphicCGM::checkFormat(KVGraphicCheckBuff& buf) { return KVGraphicJPX::checkFormat(buf); }

}  // namespace KvoGraphic
