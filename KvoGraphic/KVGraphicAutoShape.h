#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// AutoShape picture: recognised by a fixed 16-byte prefix, followed by its bounding box in
// eighths of a point.
class KVO_EXPORT KVGraphicAutoShape : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicAutoShape, KVGraphicVector, KVGRAPHIC_AUTOSHAPE, ".", "image/x-autoshape")

public:
    KVGraphicAutoShape() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
