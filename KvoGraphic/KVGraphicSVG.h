#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoCommon {
class KVValue;
}

namespace KvoGraphic {

// An SVG document, plain or gzip-compressed (SVGZ), recognised by its root element. The natural
// size and bounding box come from the root's x, y, width, height and viewBox attributes; the whole
// document is parsed once, and a document that is not well formed loads with the warning 0x4F05.
// Nothing is rendered.
class KVO_EXPORT KVGraphicSVG : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicSVG, KVGraphicVector, KVGRAPHIC_SVG, ".svg", "image/svg+xml")

public:
    KVGraphicSVG() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);
    bool isText() const override { return true; }
    bool isGzipPossible() const override { return true; }

    // True unless the root has a non-empty viewBox attribute.
    bool isMissingViewbox() const { return missingViewbox; }

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;

private:
    // Size, box and view box from the root element's attributes; 0x4E06 for a negative box.
    void readRootAttributes(KVGraphicCheckBuff& buffer);
    // Adopts the view box; false when it is cut short before its height (no sign check then).
    bool readViewBox(const icu::UnicodeString& text);
    // A view-box length sets the view unit when an earlier value left it at points.
    void adoptViewUnit(const KvoCommon::KVValue& value);
    // A view-box width or height: the far edge from the near one, and the natural size in that
    // direction when the root gave none above 0.
    void adoptBoxExtent(const KvoCommon::KVValue& value, KVLength nearEdge, KVLength& farEdge, float& size,
                        KVValueUnitType& unit);
    // Scales the box up to the natural size when the view box is more than five times smaller.
    void scaleToNaturalSize();
    // Parses the whole document; a parse error becomes the warning 0x4F05.
    void checkWellFormed();

    bool missingViewbox = true;
};

}  // namespace KvoGraphic
