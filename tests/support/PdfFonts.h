#pragma once
// Font programs of the installed system fonts for PDF fixtures, and a one-page document whose
// page resources name its fonts /F00, /F01, ... in the order they were added (which is the order
// of the names).
#include <string>
#include <string_view>
#include <vector>

#include "support/PdfBuilder.h"

namespace kvotest {

inline constexpr const char* kDejaVuSansTtf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kNimbusSansT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
inline constexpr const char* kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

std::string readBinary(const std::string& path);
// The table `tag` of an OpenType or TrueType font; empty when it has none.
std::string sfntTable(const std::string& font, std::string_view tag);
// The bare CFF program of an OpenType font.
std::string cffProgram(const char* otfPath);

class PdfFontDocument {
public:
    // A stream object with the given dictionary entries (its /Length is added).
    int addStream(std::string_view entries, std::string_view data);
    // A font dictionary; its resource name holds the number of fonts added before.
    int addFont(std::string_view body);
    // A font descriptor of `programKey` (/FontFile, /FontFile2 or /FontFile3) for `program`.
    int addDescriptor(std::string_view fontName, std::string_view programKey, std::string_view program,
                      std::string_view streamEntries = {});
    // The document, with the information dictionary entries given, PDF version `version`.
    std::string build(std::string_view infoEntries = {}, std::string_view version = "1.4");

    PdfBuilder& builder() { return pdf_; }

private:
    PdfBuilder pdf_;
    std::vector<int> fonts_;
};

}  // namespace kvotest
