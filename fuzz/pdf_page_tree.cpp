// Walks the page tree of arbitrary bytes twice: once recognising plain pages and nodes from their
// bytes, once with qpdf reading every node. Contract: both walks fail alike, or give the same
// pages in the same order with the same inherited attributes; nothing crashes.
#include <cstdint>
#include <optional>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzContract.h"
#include "pdf/PdfPageTree.h"
#include "pdf/PdfStreamInputSource.h"

namespace {

// The page object and each inherited attribute as qpdf writes them ("-" for none).
std::string describe(const PDF_TOOL::PdfPage& page) {
    std::string text = page.page.isInitialized() && !page.page.isIndirect() ? "direct" : page.object.unparse(' ');
    for (QPDFObjectHandle value : {page.resources, page.mediaBox, page.cropBox, page.rotate})
        text += " " + (value.isInitialized() ? value.unparse() : std::string("-"));
    return text;
}

std::optional<std::vector<std::string>> walk(const std::string& bytes, bool recognise) {
    std::istringstream stream(bytes);
    try {
        std::shared_ptr<InputSource> source = PDF_TOOL::makeStreamInputSource(stream, "fuzz.pdf");
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(source);
        std::vector<std::string> pages;
        for (const PDF_TOOL::PdfPage& page : PDF_TOOL::readPageTree(pdf, recognise ? source : nullptr))
            pages.push_back(describe(page));
        return pages;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kvofuzz::require(walk(bytes, true) == walk(bytes, false));
    return 0;
}
