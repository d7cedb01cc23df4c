#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// An enhanced metafile, also gzip-compressed (EMZ). Its natural size (millimetres) and bounding
// box (points) come from the frame rectangle of the header record. No drawing is decoded.
class KVO_EXPORT KVGraphicEMF : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicEMF, KVGraphicVector, KVGRAPHIC_EMF, ".emf", "image/emf")

public:
    KVGraphicEMF() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);
    bool isGzipPossible() const override { return true; }

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
