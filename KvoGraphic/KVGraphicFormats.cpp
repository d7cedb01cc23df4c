#include "KvoGraphic/KVGraphicFormats.h"

#include <array>
#include <cstdint>

#include "KvoGraphic/KVGraphicAutoShape.h"
#include "KvoGraphic/KVGraphicBMP.h"
#include "KvoGraphic/KVGraphicCGM.h"
#include "KvoGraphic/KVGraphicEMF.h"
#include "KvoGraphic/KVGraphicEPS.h"
#include "KvoGraphic/KVGraphicGIF.h"
#include "KvoGraphic/KVGraphicJP2.h"
#include "KvoGraphic/KVGraphicJPEG.h"
#include "KvoGraphic/KVGraphicJPX.h"
#include "KvoGraphic/KVGraphicMathML.h"
#include "KvoGraphic/KVGraphicPDF.h"
#include "KvoGraphic/KVGraphicPNG.h"
#include "KvoGraphic/KVGraphicSVG.h"
#include "KvoGraphic/KVGraphicTIFF.h"
#include "KvoGraphic/KVGraphicWMF.h"
#include "KvoGraphic/Vexum/KVGraphicExcel.h"
#include "KvoGraphic/Vexum/KVGraphicVexum.h"

namespace KvoGraphic {

namespace {

template <class Image>
KVGraphicImage* make() {
    return new Image();
}

enum class Compound : bool { refused, taken };

template <class Image>
constexpr KVGraphicFormat format(KVGraphicType type, bool gzipFirst = false, Compound compound = Compound::refused) {
    return {type, &Image::checkFormat, &make<Image>, gzipFirst, compound == Compound::taken};
}

// One row per image class that the loader builds; a type without a row is an unknown format.
// Gzip-compressed WMF, EMF, SVG and MathML data is read through the buffer's gzip switch. A
// compound file may be a workbook, or a PDF document, whose header may lie anywhere in the first
// KiB.
constexpr KVGraphicFormat kFormats[] = {
    format<KVGraphicBMP>(KVGRAPHIC_BMP),
    format<KVGraphicPNG>(KVGRAPHIC_PNG),
    format<KVGraphicGIF>(KVGRAPHIC_GIF),
    format<KVGraphicTIFF>(KVGRAPHIC_TIFF),
    format<KVGraphicJPEG>(KVGRAPHIC_JPEG),
    format<KVGraphicCGM>(KVGRAPHIC_CGM),
    format<KVGraphicJP2>(KVGRAPHIC_JP2),
    format<KVGraphicJPX>(KVGRAPHIC_JPX),
    format<KVGraphicAutoShape>(KVGRAPHIC_AUTOSHAPE),
    format<KVGraphicWMF>(KVGRAPHIC_WMF, true),
    format<KVGraphicEMF>(KVGRAPHIC_EMF, true),
    format<KVGraphicEPS>(KVGRAPHIC_EPS),
    format<KVGraphicSVG>(KVGRAPHIC_SVG, true),
    format<KVGraphicMathML>(KVGRAPHIC_MATHML, true),
    format<KVGraphicPDF>(KVGRAPHIC_PDF, false, Compound::taken),
    format<KVGraphicVexum>(KVGRAPHIC_VEXUM),
    format<KVGraphicExcel>(KVGRAPHIC_EXCEL, false, Compound::taken),
};

// The row of each type that has one, by type value (-1: none), so the loader finds a row without
// a search.
constexpr auto kFormatRow = [] {
    std::array<int8_t, KVGRAPHIC_EXCEL + 1> rows{};
    rows.fill(-1);
    for (size_t i = 0; i < std::size(kFormats); ++i)
        rows[size_t(kFormats[i].type)] = int8_t(i);
    return rows;
}();

constexpr KVGraphicType kAutodetectOrder[] = {
    KVGRAPHIC_BMP,  KVGRAPHIC_JPEG, KVGRAPHIC_PNG,    KVGRAPHIC_GIF,       KVGRAPHIC_TIFF, KVGRAPHIC_EPS,
    KVGRAPHIC_PDF,  KVGRAPHIC_JP2,  KVGRAPHIC_CGM,    KVGRAPHIC_AUTOSHAPE, KVGRAPHIC_JPX,  KVGRAPHIC_NONE,
    KVGRAPHIC_WMF,  KVGRAPHIC_EMF,  KVGRAPHIC_SVG,    KVGRAPHIC_MATHML,    KVGRAPHIC_VEXUM, KVGRAPHIC_EXCEL,
};

}  // namespace

const KVGraphicFormat* findGraphicFormat(KVGraphicType type) {
    if (type < 0 || size_t(type) >= kFormatRow.size() || kFormatRow[size_t(type)] < 0)
        return nullptr;
    return &kFormats[kFormatRow[size_t(type)]];
}

std::span<const KVGraphicType> autodetectOrder() { return kAutodetectOrder; }

KVGraphicImage* makePDFPageImage(int page, KvoCommon::KVLength width, KvoCommon::KVLength height) {
    return new KVGraphicPDF(page, width, height);
}

}  // namespace KvoGraphic
