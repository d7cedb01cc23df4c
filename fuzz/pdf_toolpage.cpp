// Feeds arbitrary bytes to the PDF page tool. Contract: init() succeeds with finite, non-negative
// page sizes for every page, or fails with no pages; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/FuzzContract.h"
#include "pdf/CPDFToolPage.h"

using PDF_TOOL::CPDFToolPage;
using kvofuzz::isSize;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    CPDFToolPage tool(stream, "fuzz.pdf");
    const int result = tool.init();
    const int count = tool.getPageCount();
    float width = -1, height = -1;
    if (result != CPDFToolPage::kOk) {
        require(count == 0);
        require(tool.getPageSize(1, width, height, CPDFToolPage::kBoxShown) == CPDFToolPage::kNotInitialised);
        return 0;
    }
    require(count >= 0);
    for (int page = 1; page <= count; ++page) {
        require(tool.getPageSize(page, width, height, CPDFToolPage::kBoxShown) == CPDFToolPage::kOk);
        require(isSize(width) && isSize(height));
    }
    require(tool.getPageSize(count + 1, width, height, CPDFToolPage::kBoxShown) == CPDFToolPage::kNoSuchPage);
    return 0;
}
