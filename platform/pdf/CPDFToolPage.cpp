#include "pdf/CPDFToolPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <qpdf/InputSource.hh>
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

// What the page has or inherits; reads the page object.
Inherited attributesOf(QPDF& pdf, const PdfPage& page) {
    Inherited result;
    QPDFObjectHandle object = pageObject(pdf, page);
    result.mediaBox = readBox(ownOrInherited(object, "/MediaBox", page.mediaBox));
    result.cropBox = readBox(ownOrInherited(object, "/CropBox", page.cropBox));
    QPDFObjectHandle rotate = ownOrInherited(object, "/Rotate", page.rotate);
    if (rotate.isInteger())
        result.rotate = rotate.getIntValue();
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

// The parsed document and its pages; the source is the one qpdf reads.
struct CPDFToolPage::Document {
    std::shared_ptr<InputSource> source;
    QPDF pdf;
    std::vector<PdfPage> pages;  // declared after the document whose objects they hold
};

CPDFToolPage::CPDFToolPage(std::istream& stream, const std::string& path, StreamLife life)
    : stream_(&stream), path_(path), life_(life) {}

CPDFToolPage::~CPDFToolPage() = default;

int CPDFToolPage::init() {
    if (initResult_ >= 0)
        return initResult_;
    initResult_ = kUnreadable;
    std::istream& stream = *std::exchange(stream_, nullptr);
    try {
        auto document = std::make_unique<Document>();
        document->source = makeStreamInputSource(stream, path_);
        document->pdf.setSuppressWarnings(true);
        document->pdf.processInputSource(document->source);
        document->pages = readPageTree(document->pdf, document->source);
        sizes_.resize(document->pages.size());
        document_ = std::move(document);
        if (life_ == StreamLife::MayEndFirst) {
            for (size_t i = 0; i < sizes_.size(); ++i)
                sizeOf(i);
            document_.reset();
        }
        initResult_ = kOk;
    } catch (...) {
        // qpdf reports unreadable and damaged documents by throwing; none of it leaves the tool.
        document_.reset();
        sizes_.clear();
    }
    return initResult_;
}

int CPDFToolPage::getPageCount() const { return int(sizes_.size()); }

std::optional<CPDFToolPage::PageSize> CPDFToolPage::sizeOf(size_t index) const {
    if (!sizes_[index] && document_) {
        try {
            PageSize size{};
            shownSize(attributesOf(document_->pdf, document_->pages[index]), size.width, size.height);
            sizes_[index] = size;
        } catch (...) {
            // A page object qpdf cannot read has no size; the other pages keep theirs.
        }
    }
    return sizes_[index];
}

int CPDFToolPage::getPageSize(int page, float& width, float& height, int box) const {
    width = height = 0;
    if (initResult_ != kOk)
        return kNotInitialised;
    if (page < 1 || size_t(page) > sizes_.size())
        return kNoSuchPage;
    if (box != kBoxShown)
        return kNoSuchBox;
    const std::optional<PageSize> size = sizeOf(size_t(page) - 1);
    if (!size)
        return kUnreadable;
    width = size->width;
    height = size->height;
    return kOk;
}

}  // namespace PDF_TOOL
