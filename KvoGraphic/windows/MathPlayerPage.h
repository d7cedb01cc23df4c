#pragma once
// The working record of one MathPlayer loader call: the MathML file, its encoding, the UTF-8
// text that goes into the page, and the page file. Its temporary files go with it.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace KvoGraphic {

class MathPlayerPage {
public:
    // Encoding codes: bit 0x10000 a byte-order mark precedes the text, bit 0x20000 the units are
    // little-endian.
    static constexpr int32_t kUtf16BigEndianMarked = 0x10001;
    static constexpr int32_t kUtf16BigEndian = 3;
    static constexpr int32_t kUtf16LittleEndianMarked = 0x30002;
    static constexpr int32_t kUtf8Marked = 0x10005;
    static constexpr int32_t kUtf32LittleEndian = 0x2000C;
    static constexpr int32_t kUtf16LittleEndian = 0x20004;
    static constexpr int32_t kUnconverted = 0;
    static constexpr int32_t kUtf8 = 6;
    static constexpr int32_t kUnreadable = -1;

    // Takes a new page file name (prefix "grah", extension ".html").
    explicit MathPlayerPage(std::string sourcePath);
    // Deletes the page file, and the UTF-8 copy when one was made.
    ~MathPlayerPage();
    MathPlayerPage(const MathPlayerPage&) = delete;
    MathPlayerPage& operator=(const MathPlayerPage&) = delete;

    // The file's encoding from its first four bytes and its declaration; kUnconverted for a
    // declared encoding the page cannot take (Shift_JIS, EUC-JP, ISO-2022-JP, ISO-10646-UCS,
    // ISO-8859), kUnreadable without a readable file.
    int32_t detectEncoding();
    // Writes the text as UTF-8 into a temporary ".mml" file (prefix "graj"), which utf8Path then
    // names; 0, or -1 on failure.
    int convertToUtf8();
    // The XML declaration at the start of the file: a line feed, then a line "name=value" per
    // pseudo-attribute; bytes outside 1 to 127 are passed over, so 16-bit text reads too. At most
    // 1023 characters.
    static std::string readXmlDeclaration(std::istream& file);
    // The value of a pseudo-attribute of the declaration; empty without one.
    std::string declarationAttribute(const std::string& name) const;
    // The 16-bit units as UTF-8: surrogate pairs as one code point, a lone surrogate as U+FFFD.
    void writeUtf8(std::ostream& out, const std::u16string& text) const;
    // The unit at `index`, its bytes swapped unless the encoding is little-endian.
    char16_t codeUnitAt(const std::u16string& text, size_t index) const;

    const std::string& sourcePath() const { return sourcePath_; }
    const std::string& utf8Path() const { return utf8Path_; }
    const std::string& pagePath() const { return pagePath_; }
    const std::string& declaration() const { return declaration_; }
    void useSourceAsUtf8() { utf8Path_ = sourcePath_; }

    // The formula of a MathML text for the page: "<m:math>", then from the end of the root's
    // start tag on every tag with its name in the "m" prefix (an old prefix dropped; an empty
    // element written with its end tag) and the text after it; markup that opens with "<!" is
    // dropped up to the next "<". Empty without a math element.
    static std::string rewriteFormula(const std::string& text);
    // The whole file, or nothing when it cannot be read or is longer than the loader reads.
    static std::optional<std::string> readWhole(const std::string& path);

private:
    std::string declaration_;
    std::string sourcePath_;
    std::string utf8Path_;
    std::string pagePath_;
    int32_t encoding_ = kUnreadable;
    bool converted_ = false;
};

}  // namespace KvoGraphic
