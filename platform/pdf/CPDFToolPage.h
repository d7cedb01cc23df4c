#pragma once
#include <istream>
#include <string>
#include <vector>

#include "common/KvoExport.h"

namespace PDF_TOOL {

// Page count and page sizes of a PDF document. init() reads everything it needs from the stream
// and keeps no hold on it afterwards, so a tool may outlive the stream it was built over. Exported
// because the exported PdfToolPage hands it out.
class KVO_EXPORT CPDFToolPage {
public:
    // Results of init() and getPageSize().
    static constexpr int kOk = 0;
    static constexpr int kUnreadable = 1;    // init(): not a PDF document that can be read
    static constexpr int kNotInitialised = 2;  // getPageSize(): init() has not succeeded
    static constexpr int kNoSuchPage = 3;
    static constexpr int kNoSuchBox = 4;

    // The page as shown: the CropBox (else the MediaBox) clipped to the MediaBox, with width and
    // height swapped for a page turned by 90 or 270 degrees.
    static constexpr int kBoxShown = 5;

    // The document's bytes start at the stream's beginning; `path` only names it in messages.
    CPDFToolPage(std::istream& stream, const std::string& path);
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

    std::istream* stream_;
    std::string path_;
    int initResult_ = -1;  // -1 until init() has run
    std::vector<PageSize> pages_;
};

}  // namespace PDF_TOOL
