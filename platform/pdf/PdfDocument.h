#pragma once
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PdfExplorerLib.h"
#include "pdf/PdfPageTree.h"

class InputSource;
class QPDF;

namespace PDF_TOOL {

// What a handle of the PDF explorer library stands for: the parsed document over the caller's
// stream, what was read of it, and the font records with the data they point at.
struct PdfDocument {
    explicit PdfDocument(std::istream& input);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Parses the document with `password`; false when the password is not accepted. Other
    // failures throw.
    bool load(const char* password);
    // Reads the font records once.
    void readFonts();
    // The pages of the page tree, read on the first call; throws when the tree cannot be read.
    const std::vector<PdfPage>& pages();

    std::istream& stream;
    std::shared_ptr<InputSource> source;  // what `pdf` reads
    std::unique_ptr<QPDF> pdf;  // null while the document waits for a password
    bool encrypted = false;
    bool repaired = false;
    std::u16string exclusions[3];
    bool hasExclusions = false;
    std::string baseUri;
    bool fontsRead = false;
    std::vector<FontInfoTD> fonts;
    std::vector<std::vector<uint8_t>> fontData;  // what the records' pointers point into
    int32_t pageCount = 0;

private:
    bool pagesRead_ = false;
    std::vector<PdfPage> pages_;
};

// The handle's document, or null for a null handle.
inline PdfDocument* document(void* handle) { return static_cast<PdfDocument*>(handle); }

}  // namespace PDF_TOOL
