#include "KvoGraphic/KVGraphicPDF.h"

#include <string_view>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/PdfToolPage.h"
#include "common/KVName.h"
#include "common/KVUri.h"
#include "common/KVValue.h"

namespace KvoGraphic {

using KvoCommon::KVPtr;
using KvoCommon::KVValue;

namespace {

constexpr std::string_view kHeader = "%PDF-1.";
// The header must start below this offset.
constexpr uint64_t kHeaderSearchEnd = 1024;

}  // namespace

KVGraphicPDF::KVGraphicPDF(int page, KVLength width, KVLength height) : KVGraphicVector(nullptr), pageNumber(page) {
    orgSizeX = width.pt();
    orgSizeY = height.pt();
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_PT;
}

KVGraphicType KVGraphicPDF::checkFormat(KVGraphicCheckBuff& buffer) {
    const auto* pattern = reinterpret_cast<const unsigned char*>(kHeader.data());
    return buffer.find(0, int(kHeader.size()), pattern, kHeaderSearchEnd) >= 0 ? KVGRAPHIC_PDF : KVGRAPHIC_NONE;
}

void KVGraphicPDF::setInfo(KVGraphicCheckBuff&, KVGraphicLoader* loader) {
    const KVCStr name = getOrgFileName();
    // The requested name's open parameters ("x.pdf#page=3"); a picture without a name (loaded from
    // base64 text) names its page only in the file info's fragment.
    KVValue open = KVValue::parsePDFOpenParameters(name);
    if (open.isEmpty()) {
        const UnicodeString fragment = getFragment();
        open = KVValue::parsePDFOpenParameters(fragment.startsWith(u"#") ? fragment : u"#" + fragment);
    }
    pageNumber = open.isEmpty() ? 0 : open.getNamedItem(KvoCommon::KVName(KvoCommon::KV_NAME_PAGE)).getIntegerValue();

    KVPtr<PdfToolPage> toolPage;
    if (!name.isEmpty() && loader) {
        KvoCommon::KVRCObject* cached = loader->getPdfToolPage(name);
        if (cached && cached->isA(PdfToolPage::kTypeID))
            toolPage = static_cast<PdfToolPage*>(cached);
    }
    if (!toolPage) {
        KvoCommon::KVUri uri(name, KvoCommon::KVUri::TEXT_KIND);
        uri.removeFragment();
        if (!name.isEmpty() && uri.isFile()) {
            toolPage = new PdfToolPage(name.c_str().c_str());
        } else {
            std::istream* stream = getLocalStream();
            if (!stream)
                throwError(KVERR_CANNOT_LOAD);
            toolPage = new PdfToolPage(*stream);
        }
        if (toolPage->getToolPage()->init() != PDF_TOOL::CPDFToolPage::kOk)
            throwError(KVERR_UNKNOWN_FORMAT);
        if (!name.isEmpty() && loader)
            loader->setPdfToolPage(name, toolPage.get());
    }

    const PDF_TOOL::CPDFToolPage& tool = *toolPage->getToolPage();
    toolPageId = toolPage->getToolPageID();
    pageCount = tool.getPageCount();
    // Any page number is accepted: 1 or less shows page 1, one above the count the last page
    // (0 in a document without pages, which has no page size to ask for).
    if (pageNumber <= 1)
        pageNumber = 1;
    else if (pageNumber > pageCount)
        pageNumber = pageCount;
    if (pageCount > 0) {
        float width = 0, height = 0;
        tool.getPageSize(pageNumber, width, height, PDF_TOOL::CPDFToolPage::kBoxShown);
        orgSizeX = width;
        orgSizeY = height;
    }
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_PT;
}

}  // namespace KvoGraphic
