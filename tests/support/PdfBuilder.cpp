/*
 * Collects object bodies and writes them out as a PDF with a cross-reference table and trailer. An
 * object's number is its position in the list plus one, so a number can be reserved and referred
 * to before its body is set.
 */
#include "support/PdfBuilder.h"

#include <cstdio>

namespace kvotest {

int PdfBuilder::reserve() {
    bodies_.emplace_back("null");
    return int(bodies_.size());
}

int PdfBuilder::add(std::string_view body) {
    const int number = reserve();
    set(number, body);
    return number;
}

// Number 0 wraps to a huge index, so at() throws for it as for a number not yet handed out.
void PdfBuilder::set(int number, std::string_view body) { bodies_.at(size_t(number) - 1) = body; }

std::string PdfBuilder::build(int root, std::string_view leading) const {
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[21];
        // Each entry is exactly 20 bytes, as the format demands; the buffer's last byte holds the
        // terminator.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + std::to_string(root) +
           " 0 R " + trailerEntries_ + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Put in front last, so the offsets count from the "%PDF" header.
    return std::string(leading) + pdf;
}

std::string pdfWithPages(const std::vector<std::string>& pageEntries, std::string_view pagesEntries) {
    PdfBuilder pdf;
    // Reserved first because the pages name their parent: two pages give 1 for the tree, 2 and 3
    // for the pages, 4 for the catalog.
    const int pages = pdf.reserve();
    std::string kids;
    for (const std::string& entries : pageEntries) {
        const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R " + entries + " >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageEntries.size()) + " " +
                       std::string(pagesEntries) + " >>");
    const int catalog = pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pdf.build(catalog);
}

}  // namespace kvotest
