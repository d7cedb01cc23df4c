#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// A MathML formula, plain or gzip-compressed, recognised by its root math element in the MathML
// namespace. A formula has no size of its own: setInfo renders it once through the picture
// conversion and takes the size of the picture it gives (the placeholder's when nothing renders
// it). The rendering is not kept.
class KVO_EXPORT KVGraphicMathML : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicMathML, KVGraphicVector, KVGRAPHIC_MATHML, ".mml", "application/mathml+xml")

public:
    KVGraphicMathML() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);
    bool isText() const override { return true; }

protected:
    // Natural size in millimetres from the rendered picture; the bounding box stays 0. Raises the
    // COM error E_POINTER when the conversion holds no picture at all.
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
