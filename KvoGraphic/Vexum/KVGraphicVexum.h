#pragma once
#include <istream>

#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// A chart document in the Vexum vocabulary: a root element in the Vexum namespace, or a root
// named "chart" in any namespace. Nothing is rendered; the root's x, y, dx and dy give the natural
// size and the bounding box.
class KVO_EXPORT KVGraphicVexum : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicVexum, KVGraphicVector, KVGRAPHIC_VEXUM, ".vxl", "application/x-vexum+xml")

public:
    KVGraphicVexum() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);

    // Reads the root's x, y, dx and dy (in the Vexum namespace, else in none) from a document
    // read from its start. A missing or non-numeric attribute leaves its fields as they are; the
    // parser's errors pass on.
    void readRootBounds(std::istream& stream);

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
