#include "pdf/CPDFToolPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <utility>

#include "pdf/PdfPageTree.h"
#include "pdf/PdfStreamInputSource.h"

namespace PDF_TOOL {

namespace {

struct Box {
    double llx, lly, urx, ury;
    double width() const { return urx - llx; }
    double height() const { return ury - lly; }
};

// US Letter, what viewers show for a page without a usable MediaBox.
constexpr Box kDefaultMediaBox{0, 0, 612, 792};

// The attributes a page inherits from its ancestors in the page tree.
struct Inherited {
    std::optional<Box> mediaBox;
    std::optional<Box> cropBox;
    long long rotate = 0;
};

// A rectangle of four finite numbers, with its corners put in order; nothing for anything else.
std::optional<Box> readBox(QPDFObjectHandle value) {
    if (!value.isRectangle())
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = value.getArrayItem(i).getNumericValue();
        if (!std::isfinite(v[i]))
            return std::nullopt;
    }
    return Box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// What the page has or inherits.
Inherited attributesOf(PdfPage page) {
    Inherited result;
    result.mediaBox = readBox(page.mediaBox);
    result.cropBox = readBox(page.cropBox);
    if (page.rotate.isInteger())
        result.rotate = page.rotate.getIntValue();
    return result;
}

// The CropBox clipped to the MediaBox (the MediaBox when there is no CropBox or they do not
// overlap), turned by the page's rotation.
void shownSize(const Inherited& page, float& width, float& height) {
    const Box media = page.mediaBox.value_or(kDefaultMediaBox);
    Box shown = media;
    if (page.cropBox) {
        const Box clip{std::max(media.llx, page.cropBox->llx), std::max(media.lly, page.cropBox->lly),
                       std::min(media.urx, page.cropBox->urx), std::min(media.ury, page.cropBox->ury)};
        if (clip.width() > 0 && clip.height() > 0)
            shown = clip;
    }
    const auto toFloat = [](double v) { return float(std::min<double>(v, std::numeric_limits<float>::max())); };
    width = toFloat(shown.width());
    height = toFloat(shown.height());
    const long long quarterTurns = ((page.rotate % 360 + 360) % 360) / 90;
    if (page.rotate % 90 == 0 && quarterTurns % 2 == 1)
        std::swap(width, height);
}

}  // namespace

CPDFToolPage::CPDFToolPage(std::istream& stream, const std::string& path) : stream_(&stream), path_(path) {}

CPDFToolPage::~CPDFToolPage() = default;

int CPDFToolPage::init() {
    if (initResult_ >= 0)
        return initResult_;
    initResult_ = kUnreadable;
    std::istream& stream = *std::exchange(stream_, nullptr);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(makeStreamInputSource(stream, path_));
        for (const PdfPage& page : readPageTree(pdf)) {
            PageSize size{};
            shownSize(attributesOf(page), size.width, size.height);
            pages_.push_back(size);
        }
        initResult_ = kOk;
    } catch (...) {
        // qpdf reports unreadable and damaged documents by throwing; none of it leaves the tool.
        pages_.clear();
    }
    return initResult_;
}

int CPDFToolPage::getPageCount() const { return int(pages_.size()); }

int CPDFToolPage::getPageSize(int page, float& width, float& height, int box) const {
    width = height = 0;
    if (initResult_ != kOk)
        return kNotInitialised;
    if (page < 1 || size_t(page) > pages_.size())
        return kNoSuchPage;
    if (box != kBoxShown)
        return kNoSuchBox;
    width = pages_[size_t(page) - 1].width;
    height = pages_[size_t(page) - 1].height;
    return kOk;
}

}  // namespace PDF_TOOL
