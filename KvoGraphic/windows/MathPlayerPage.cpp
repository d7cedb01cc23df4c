/*
 * Brings a formula source into UTF-8 for the browser page and cleans up the temporary files.
 * detectEncoding must run first: it stores the declaration text and the encoding that
 * convertToUtf8 and codeUnitAt depend on. UTF-16 and UTF-32 sources are decoded into a temporary
 * file, while declared encodings from a fixed list are refused. The destructor removes the
 * temporary files, so the object must outlive the use of their paths.
 */
#include "KvoGraphic/windows/MathPlayerPage.h"

#include <fstream>
#include <iterator>

#include "KvoGraphic/windows/BrowserLoaderLimits.h"
#include "common/KVTempFile.h"

namespace KvoGraphic {

namespace {

using icu::UnicodeString;
using KvoCommon::KVTempFile;

constexpr size_t kMaxDeclaration = 1023;
// Flag bits tested in the encoding value: the first makes convertToUtf8 skip a two-byte mark, the
// second makes codeUnitAt leave units unswapped.
constexpr int32_t kMarked = 0x10000;
constexpr int32_t kLittleEndian = 0x20000;
constexpr uint32_t kReplacement = 0xFFFD;

// Declared encodings the page cannot take, searched in this order.
const char* const kUnconvertedEncodings[] = {"Shift_JIS", "EUC-JP", "ISO-2022-JP", "ISO-10646-UCS", "ISO-8859"};

std::string tempName(const char* prefix, const char* extension) {
    std::string name;
    KVTempFile::getTempFile(UnicodeString(), prefix, extension).toUTF8String(name);
    return name;
}

void removeFile(const std::string& path) {
    if (!path.empty())
        KVTempFile::removeTempFile(UnicodeString::fromUTF8(path));
}

// These take int so that the -1 from nextAscii can be passed in and matches nothing.
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Reads the next byte from 1 to 127, passing over the others; -1 at the end.
int nextAscii(std::istream& in) {
    // Skipping zero bytes lets one declaration parser read UTF-16 and UTF-32 text in either byte
    // order.
    for (int c = in.get(); c != EOF; c = in.get())
        if (c >= 1 && c <= 127)
            return c;
    return -1;
}

void putUtf8(std::ostream& out, uint32_t c) {
    // U+00E9 takes the two-byte form, 0xC0 | 3 and 0x80 | 0x29, giving C3 A9. Callers replace
    // surrogates and values above 0x10FFFF beforehand.
    if (c < 0x80) {
        out.put(char(c));
    } else if (c < 0x800) {
        out.put(char(0xC0 | (c >> 6 & 0x1F))).put(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.put(char(0xE0 | (c >> 12))).put(char(0x80 | (c >> 6 & 0x3F))).put(char(0x80 | (c & 0x3F)));
    } else {
        out.put(char(0xF0 | (c >> 18 & 7))).put(char(0x80 | (c >> 12 & 0x3F)));
        out.put(char(0x80 | (c >> 6 & 0x3F))).put(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

MathPlayerPage::MathPlayerPage(std::string sourcePath)
    : sourcePath_(std::move(sourcePath)), pagePath_(tempName("grah", ".html")) {}

MathPlayerPage::~MathPlayerPage() {
    removeFile(pagePath_);
    if (converted_)
        removeFile(utf8Path_);
}

std::optional<std::string> MathPlayerPage::readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The size is checked before the buffer is allocated, and the -1 of a failed tellg is refused
    // too. An empty file gives an empty string, not nullopt.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > kMaxMathPlayerSourceBytes)
        return std::nullopt;
    in.seekg(0);
    std::string bytes(size_t(size), '\0');
    if (!in.read(bytes.data(), size))
        return std::nullopt;
    return bytes;
}

int32_t MathPlayerPage::detectEncoding() {
    std::ifstream file(sourcePath_, std::ios::binary);
    if (sourcePath_.empty() || !file)
        return encoding_ = kUnreadable;
    declaration_ = readXmlDeclaration(file);
    const std::string declared = declarationAttribute("encoding");
    // Parsing may have run into the end of the file, and seekg does nothing while the fail bit is
    // set.
    file.clear();
    file.seekg(0);
    // Bytes missing from a short file stay 0. The byte patterns are tested before the declared
    // name, so they win over it.
    uint8_t b[4] = {0, 0, 0, 0};
    file.read(reinterpret_cast<char*>(b), 4);
    if (b[0] == 0xFE && b[1] == 0xFF && (b[2] || b[3]))
        return encoding_ = kUtf16BigEndianMarked;
    if (b[0] == 0x00 && b[1] == 0x3C && b[2] == 0x00 && b[3])
        return encoding_ = kUtf16BigEndian;
    // FF FE 00 00 is the UTF-32 mark, so the UTF-16 mark needs something nonzero after it.
    if (b[0] == 0xFF && b[1] == 0xFE && (b[2] || b[3]))
        return encoding_ = kUtf16LittleEndianMarked;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return encoding_ = kUtf8Marked;
    if (b[0] == 0x3C && b[1] == 0 && b[2] == 0 && b[3] == 0)
        return encoding_ = kUtf32LittleEndian;
    if (b[0] == 0x3C && b[1] == 0 && b[2] && b[3] == 0)
        return encoding_ = kUtf16LittleEndian;
    // A substring is enough: "ISO-8859" matches a declared "ISO-8859-1". Without a match or a
    // declaration UTF-8 is assumed.
    for (const char* name : kUnconvertedEncodings)
        if (declared.find(name) != std::string::npos)
            return encoding_ = kUnconverted;
    return encoding_ = kUtf8;
}

// Gives one name=value line per attribute, with a newline before the first: version="1.0"
// encoding="UTF-8" becomes an empty line, version=1.0 and encoding=UTF-8. declarationAttribute
// relies on that form.
std::string MathPlayerPage::readXmlDeclaration(std::istream& file) {
    // Find "<?xml": after a mismatch the search goes on with the next "<".
    static constexpr char kOpening[] = "<?xml";
    // In "<<?xml" the second "<" fails against "?" but counts as a new first character, so the
    // match still succeeds.
    for (int matched = 0; matched < 5;) {
        const int c = nextAscii(file);
        if (c < 0)
            return {};
        matched = c == kOpening[matched] ? matched + 1 : (c == '<' ? 1 : 0);
    }
    std::string out;
    // The rest of the target name, then a line per pseudo-attribute; every step reads a byte.
    int c = nextAscii(file);
    for (; c > 0 && !isSpace(c) && c != '>' && c != '/' && out.size() < kMaxDeclaration; c = nextAscii(file))
        out += char(c);
    out += '\n';
    while (c > 0 && c != '>' && c != '/' && out.size() < kMaxDeclaration) {
        while (c > 0 && !isNameStart(c) && c != '>' && c != '/')
            c = nextAscii(file);
        if (c <= 0 || c == '>' || c == '/')
            break;
        for (; c > 0 && c != '=' && out.size() < kMaxDeclaration; c = nextAscii(file))
            if (!isSpace(c))
                out += char(c);
        out += '=';
        while (c > 0 && c != '"' && c != '\'')
            c = nextAscii(file);
        const int quote = c;
        // Whitespace in a value becomes a blank, since a newline would end the value early for
        // declarationAttribute.
        for (c = nextAscii(file); c > 0 && c != quote && out.size() < kMaxDeclaration; c = nextAscii(file))
            out += isSpace(c) ? ' ' : char(c);
        out += '\n';
        c = nextAscii(file);
    }
    // The separators are added without a size test, so the text can be slightly over the limit
    // here.
    return out.substr(0, kMaxDeclaration);
}

std::string MathPlayerPage::declarationAttribute(const std::string& name) const {
    const size_t at = declaration_.find('\n' + name + '=');
    if (name.empty() || at == std::string::npos)
        return {};
    // The 2 covers the leading newline and the "=".
    const size_t start = at + name.size() + 2;
    return declaration_.substr(start, declaration_.find('\n', start) - start);
}

int MathPlayerPage::convertToUtf8() {
    const std::optional<std::string> bytes = encoding_ == kUnconverted ? std::nullopt : readWhole(sourcePath_);
    if (!bytes)
        return -1;
    utf8Path_ = tempName("graj", ".mml");
    // Set before the file is opened, so the destructor removes it even when writing fails.
    converted_ = true;
    std::ofstream out(utf8Path_, std::ios::binary | std::ios::trunc);
    if (utf8Path_.empty() || !out)
        return -1;
    const size_t start = (encoding_ & kMarked) ? 2 : 0;
    if (encoding_ == kUtf32LittleEndian) {
        // 32-bit units up to the first zero unit, each a code point.
        for (size_t i = 0; i + 4 <= bytes->size(); i += 4) {
            const auto* u = reinterpret_cast<const uint8_t*>(bytes->data() + i);
            const uint32_t c = uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
            if (c == 0)
                break;
            putUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
        }
    } else {
        std::u16string text;
        // Units are assembled low byte first whatever the source order; codeUnitAt swaps them
        // later, and the zero test is the same either way. An odd last byte is dropped.
        for (size_t i = start; i + 2 <= bytes->size(); i += 2) {
            const char16_t unit = char16_t(uint8_t((*bytes)[i]) | uint8_t((*bytes)[i + 1]) << 8);
            if (unit == 0)
                break;
            text += unit;
        }
        writeUtf8(out, text);
    }
    // Closing flushes the buffer, so a late write error still reaches the return value.
    out.close();
    return out ? 0 : -1;
}

char16_t MathPlayerPage::codeUnitAt(const std::u16string& text, size_t index) const {
    const char16_t unit = text[index];
    // A big-endian "<" is stored as 00 3C, assembled as 0x3C00 and swapped here to 0x003C.
    return (encoding_ & kLittleEndian) ? unit : char16_t(unit >> 8 | unit << 8);
}

void MathPlayerPage::writeUtf8(std::ostream& out, const std::u16string& text) const {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = codeUnitAt(text, i);
        const char16_t next = i + 1 < text.size() ? codeUnitAt(text, i + 1) : 0;
        if (u >= 0xD800 && u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            // The 0x40 adds the 0x10000 offset of surrogate pairs: D835 DC00 gives (0x35 + 0x40) *
            // 1024 = 0x1D400.
            putUtf8(out, ((uint32_t(u) & 0x3FF) + 0x40) * 1024 + (next & 0x3FF));
            ++i;
        } else {
            // A surrogate without its partner becomes U+FFFD, and the unit after it is still read
            // on its own.
            putUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
        }
    }
}

}  // namespace KvoGraphic
