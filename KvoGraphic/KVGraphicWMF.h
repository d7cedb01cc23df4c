#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// A Windows metafile, with or without the placeable header, also gzip-compressed (WMZ). Its
// natural size (inches) and bounding box (points) come from the placeable header, else from the
// first window-extent or DIB-to-device record. No drawing is decoded.
class KVO_EXPORT KVGraphicWMF : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicWMF, KVGraphicVector, KVGRAPHIC_WMF, ".wmf", "image/wmf")

public:
    KVGraphicWMF() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);
    bool isGzipPossible() const override { return true; }

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;

private:
    // Takes the size from a usable placeable header; false when there is none.
    bool readPlaceableHeader(KVGraphicCheckBuff& buffer);
    // Walks the records from `offset` to the first one that states the picture's extent.
    void walkRecords(KVGraphicCheckBuff& buffer, uint64_t offset);
    // Size and box of an extent in metafile units at 96 per inch.
    void setExtent(int width, int height);
};

}  // namespace KvoGraphic
