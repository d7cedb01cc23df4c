// Feeds arbitrary bytes to the PDF page tool, once reading every page size at init and once reading
// each when it is asked for. Contract: init() succeeds or fails alike in both; on success both give
// the same page count, and each page the same result: finite, non-negative sizes, or an unreadable
// page of no size; on failure there are no pages; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/FuzzContract.h"
#include "pdf/CPDFToolPage.h"

using PDF_TOOL::CPDFToolPage;
using kvofuzz::isSize;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream eagerStream(bytes), lazyStream(bytes);
    CPDFToolPage eager(eagerStream, "fuzz.pdf");
    CPDFToolPage lazy(lazyStream, "fuzz.pdf", CPDFToolPage::StreamLife::OutlivesTool);
    const int result = eager.init();
    require(lazy.init() == result);
    const int count = eager.getPageCount();
    require(lazy.getPageCount() == count);
    float width = -1, height = -1;
    if (result != CPDFToolPage::kOk) {
        require(count == 0);
        require(eager.getPageSize(1, width, height, CPDFToolPage::kBoxShown) == CPDFToolPage::kNotInitialised);
        return 0;
    }
    require(count >= 0);
    for (int page = 1; page <= count; ++page) {
        const int pageResult = lazy.getPageSize(page, width, height, CPDFToolPage::kBoxShown);
        float eagerWidth = -1, eagerHeight = -1;
        require(eager.getPageSize(page, eagerWidth, eagerHeight, CPDFToolPage::kBoxShown) == pageResult);
        require(pageResult == CPDFToolPage::kOk || pageResult == CPDFToolPage::kUnreadable);
        require(isSize(width) && isSize(height) && width == eagerWidth && height == eagerHeight);
        require(pageResult == CPDFToolPage::kOk || (width == 0 && height == 0));
    }
    require(eager.getPageSize(count + 1, width, height, CPDFToolPage::kBoxShown) == CPDFToolPage::kNoSuchPage);
    return 0;
}
