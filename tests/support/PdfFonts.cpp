/*
 * Builds one-page PDF documents around font programs read from disk. A font file is loaded whole
 * into a string, a table can be cut out of it by its tag, and the bytes go into a stream object
 * that a font descriptor refers to. The document remembers the object number of each font added,
 * and build turns that list into the page's resources, so fonts have to be added before it.
 */
#include "support/PdfFonts.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace kvotest {

std::string readBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// Reads a big-endian number. Bytes past the end of the string are left out instead of being read,
// so a cut-off field gives a smaller number.
uint32_t be(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && at + i < s.size(); ++i)
        v = v << 8 | uint8_t(s[at + i]);
    return v;
}

}  // namespace

std::string sfntTable(const std::string& font, std::string_view tag) {
    const uint32_t tables = be(font, 4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        // Records of 16 bytes follow the 12-byte header, each with the tag first, the offset at 8
        // and the length at 12; record 2 starts at 12 + 32 = 44.
        const size_t record = 12 + 16 * size_t(i);
        if (font.compare(record, 4, tag) == 0)
            return font.substr(be(font, record + 8, 4), be(font, record + 12, 4));
    }
    return {};
}

std::string cffProgram(const char* otfPath) { return sfntTable(readBinary(otfPath), "CFF "); }

int PdfFontDocument::addStream(std::string_view entries, std::string_view data) {
    return pdf_.add("<< " + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                    std::string(data) + "\nendstream");
}

int PdfFontDocument::addFont(std::string_view body) {
    const int font = pdf_.add(body);
    fonts_.push_back(font);
    return font;
}

int PdfFontDocument::addDescriptor(std::string_view fontName, std::string_view programKey, std::string_view program,
                                   std::string_view streamEntries) {
    std::string entries = "/Type /FontDescriptor /FontName /" + std::string(fontName) +
                          " /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200"
                          " /CapHeight 700 /StemV 80";
    if (!program.empty())
        entries += " " + std::string(programKey) + " " + std::to_string(addStream(streamEntries, program)) + " 0 R";
    return pdf_.add("<< " + entries + " >>");
}

std::string PdfFontDocument::build(std::string_view infoEntries, std::string_view version) {
    std::string resources;
    for (size_t i = 0; i < fonts_.size(); ++i)
        resources += (i < 10 ? "/F0" : "/F") + std::to_string(i) + " " + std::to_string(fonts_[i]) + " 0 R ";
    // The page and its parent name each other, so the parent's number is taken first and its body
    // set once the page has a number.
    const int pages = pdf_.reserve();
    const int page = pdf_.add("<< /Type /Page /Parent " + std::to_string(pages) +
                              " 0 R /MediaBox [0 0 200 100] /Resources << /Font << " + resources + ">> >> >>");
    pdf_.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    const int catalog = pdf_.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    if (!infoEntries.empty())
        pdf_.setTrailerEntries("/Info " + std::to_string(pdf_.add("<< " + std::string(infoEntries) + " >>")) + " 0 R");
    std::string document = pdf_.build(catalog);
    // Replacing three characters by three moves no object, so the offsets in the cross-reference
    // table stay right.
    document.replace(5, 3, version);  // the header's "1.4"
    return document;
}

}  // namespace kvotest
