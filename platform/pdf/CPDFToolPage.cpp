#include "pdf/CPDFToolPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <utility>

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

// The node's own attributes where it has them, its ancestors' otherwise.
Inherited inherit(QPDFObjectHandle node, const Inherited& parent) {
    Inherited result = parent;
    if (auto box = readBox(node.getKey("/MediaBox")))
        result.mediaBox = box;
    if (auto box = readBox(node.getKey("/CropBox")))
        result.cropBox = box;
    QPDFObjectHandle rotate = node.getKey("/Rotate");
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

// A page-tree node waiting to be visited, with what it inherits from its parent.
struct PendingNode {
    QPDFObjectHandle node;
    Inherited inherited;
};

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
        // Walk the page tree depth first, leaves in document order. An explicit stack keeps deep
        // trees off the call stack; each indirect node is visited once, so loops and shared
        // subtrees end the walk instead of repeating it.
        std::vector<PendingNode> pending{{pdf.getRoot().getKey("/Pages"), Inherited{}}};
        std::set<QPDFObjGen> visited;
        while (!pending.empty()) {
            PendingNode current = std::move(pending.back());
            pending.pop_back();
            if (!current.node.isDictionary())
                continue;
            if (current.node.isIndirect() && !visited.insert(current.node.getObjGen()).second)
                continue;
            const Inherited own = inherit(current.node, current.inherited);
            QPDFObjectHandle type = current.node.getKey("/Type");
            QPDFObjectHandle kids = current.node.getKey("/Kids");
            if (type.isNameAndEquals("/Pages") || (kids.isArray() && !type.isNameAndEquals("/Page"))) {
                for (int i = kids.isArray() ? kids.getArrayNItems() : 0; i-- > 0;)
                    pending.push_back({kids.getArrayItem(i), own});
                continue;
            }
            PageSize size{};
            shownSize(own, size.width, size.height);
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
