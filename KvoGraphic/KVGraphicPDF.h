#pragma once
#include <cstdint>

#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"

namespace KvoGraphic {

// One page of a PDF document. The header reader asks a page tool (shared per file through the
// loader's cache) for the document's page count and the page's size in points.
class KVO_EXPORT KVGraphicPDF : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicPDF, KVGraphicVector, KVGRAPHIC_PDF, ".pdf", "application/pdf")

public:
    KVGraphicPDF() : KVGraphicVector(tellMimeType()) {}
    // A page of the given size in points, read from nothing; its media type stays empty.
    KVGraphicPDF(int page, KVLength width, KVLength height);

    // "%PDF-1." starting below offset 1024.
    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);

    int getPageNumber() const override { return pageNumber; }
    int getPageCount() const override { return pageCount; }
    int32_t getToolPageID() const { return toolPageId; }
    // Stores the number as given, without checking it against the document.
    void setPageNumber(int page) { pageNumber = page; }

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;

private:
    int32_t pageNumber = 0;
    int32_t pageCount = 0;
    int32_t toolPageId = 0;
};

}  // namespace KvoGraphic
