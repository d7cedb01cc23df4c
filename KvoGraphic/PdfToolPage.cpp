#include "KvoGraphic/PdfToolPage.h"

#include <string>

#include "KvoGraphic/KVGraphicFileInfo.h"
#include "common/KVUri.h"

namespace KvoGraphic {

std::atomic<int32_t> PdfToolPage::m_stID{0};

int32_t PdfToolPage::nextId() { return ++m_stID; }

PdfToolPage::PdfToolPage(std::istream& stream)
    : tool_(std::make_unique<PDF_TOOL::CPDFToolPage>(stream, std::string())), id_(nextId()) {}

PdfToolPage::PdfToolPage(const char* path) : id_(nextId()) {
    KvoCommon::KVUri uri(UnicodeString(path), KvoCommon::KVUri::TEXT_KIND);
    uri.removeFragment();
    UnicodeString message;
    stream_.reset(uri.getStream(nullptr, &message));
    if (!stream_) {
        const KVGraphicFileInfo file(uri.getLocalPath());
        if (uri.isFile() && !uri.isFileExists())
            file.throwGraphicError(KVERR_NOT_FOUND);
        file.throwGraphicError(KVERR_CANNOT_LOAD, message);
    }
    // The holder keeps the stream until the tool has gone, so the tool reads each page's box
    // only when that page is asked for.
    tool_ = std::make_unique<PDF_TOOL::CPDFToolPage>(*stream_, std::string(),
                                                     PDF_TOOL::CPDFToolPage::StreamLife::OutlivesTool);
}

PdfToolPage::~PdfToolPage() = default;

}  // namespace KvoGraphic
