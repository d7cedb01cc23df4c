#pragma once
// Writes small PDF documents object by object, with a correct cross-reference table.
#include <string>
#include <string_view>
#include <vector>

namespace kvotest {

class PdfBuilder {
public:
    // A number for an object whose body is set later.
    int reserve();
    // Adds an object (its body without "obj"/"endobj") and returns its number, counting from 1.
    int add(std::string_view body);
    void set(int number, std::string_view body);

    // The document: `leading` bytes, the header, the objects, the cross-reference table (offsets
    // counted from the header, as readers take them) and a trailer whose /Root is object `root`.
    std::string build(int root, std::string_view leading = {}) const;
    // Entries written into the trailer dictionary after /Root, such as "/Info 5 0 R".
    void setTrailerEntries(std::string_view entries) { trailerEntries_ = entries; }

private:
    std::vector<std::string> bodies_;
    std::string trailerEntries_;
};

// A document with one /Pages node (its dictionary extended by `pagesEntries`) whose kids are pages
// with the given dictionary entries, such as "/MediaBox [0 0 200 100] /Rotate 90".
std::string pdfWithPages(const std::vector<std::string>& pageEntries, std::string_view pagesEntries = {});

}  // namespace kvotest
