#pragma once
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/KvoExport.h"

class InputSource;
class QPDF;

namespace PDF_TOOL {

// Page count and page sizes of a PDF document. init() reads the page tree; a page's boxes are read
// when its size is first asked for, through the document that the tool keeps open, when the
// stream outlives the tool. Over a stream that may go first, init() reads every page's size and
// keeps no hold on the stream. Exported because the exported PdfToolPage hands it out.
class KVO_EXPORT CPDFToolPage {
public:
    // Results of init() and getPageSize().
    static constexpr int kOk = 0;
    static constexpr int kUnreadable = 1;    // not a PDF document (init()) or a page (getPageSize()) that can be read
    static constexpr int kNotInitialised = 2;  // getPageSize(): init() has not succeeded
    static constexpr int kNoSuchPage = 3;
    static constexpr int kNoSuchBox = 4;

    // The page as shown: the CropBox (else the MediaBox) clipped to the MediaBox, with width and
    // height swapped for a page turned by 90 or 270 degrees.
    static constexpr int kBoxShown = 5;

    // Whether the stream that a tool reads lives longer than the tool.
    enum class StreamLife { MayEndFirst, OutlivesTool };

    // The document's bytes start at the stream's beginning; `path` only names it in messages.
    CPDFToolPage(std::istream& stream, const std::string& path, StreamLife life = StreamLife::MayEndFirst);
    virtual ~CPDFToolPage();
    CPDFToolPage(const CPDFToolPage&) = delete;
    CPDFToolPage& operator=(const CPDFToolPage&) = delete;

    // Reads the document; 0 on success. Later calls return the first call's result.
    int init();
    int getPageCount() const;
    // Size in points of `page` (counting from 1) as `box` selects it; 0 on success. On failure
    // width and height are set to 0.
    int getPageSize(int page, float& width, float& height, int box) const;

private:
    struct PageSize {
        float width;
        float height;
    };
    struct Document;

    // The shown size of the page at `index`, read on the first call; nothing when the page's
    // objects cannot be read.
    std::optional<PageSize> sizeOf(size_t index) const;

    std::istream* stream_;
    std::string path_;
    StreamLife life_;
    int initResult_ = -1;  // -1 until init() has run
    std::unique_ptr<Document> document_;  // the open document while page sizes remain to be read
    mutable std::vector<std::optional<PageSize>> sizes_;  // one per page, filled as they are read
};

}  // namespace PDF_TOOL
