#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// Computer Graphics Metafile picture: a type, an extension and a media type only. Its format
// test accepts nothing and it reads no header, so the loader never chooses it.
class KVO_EXPORT KVGraphicCGM : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicCGM, KVGraphicVector, KVGRAPHIC_CGM, ".cgm", "image/cgm")

public:
    KVGraphicCGM() : KVGraphicVector(tellMimeType()) {}

    // Always 0 (no format): the same test as the codestream class's.
    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);
};

}  // namespace KvoGraphic
