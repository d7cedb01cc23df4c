/*
 * Turns a picture's name, lengths, colours and text into strings for a browser page, and keeps a
 * finished page in a temporary file for as long as its PageFile lives. Text leaves UnicodeString
 * as UTF-8, since the pages are built in std::string. A path that cannot be had comes back empty,
 * so callers test for that before navigating.
 */
#include "KvoGraphic/windows/BrowserPages.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "common/KVTempFile.h"
#include "common/KVUri.h"

namespace KvoGraphic {

namespace {

std::string utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string pictureFilePath(const KVGraphicImage* source, const char* prefix, const char* ext) {
    KvoCommon::KVUri uri(source->getOrgFileName(), KvoCommon::KVUri::TEXT_KIND);
    // With its fragment left on, a name such as "a.svg#part" would not match the file on disk.
    uri.removeFragment();
    if (source->getTempFileName().isEmpty() && !uri.isEmpty() && uri.isFile()) {
        // The page names the file by a URL, which needs the absolute path.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(utf8(uri.getLocalPath()), error);
        return error ? std::string() : absolute.string();
    }
    return utf8(source->getTempFile(nullptr, prefix, ext ? ext : ""));
}

std::string lengthToCssMm(float points) {
    char number[32];
    // to_chars ignores the locale, so no decimal comma can reach the CSS. It writes no terminator,
    // hence the string built from the range.
    const auto end = std::to_chars(number, number + sizeof number, points / LengthUnitConstants::ptPerMm).ptr;
    return std::string(number, end) + "mm";
}

std::string colorToCss(const KvoCommon::KVColor& colour) { return utf8(colour.toString(false)); }

std::string escapeAttribute(const std::string& text) {
    std::string out;
    // Going byte by byte is sound for UTF-8, whose multi-byte sequences contain no ASCII values.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

PageFile::PageFile(const std::string& text) {
    const std::string name = utf8(KvoCommon::KVTempFile::getTempFile(UnicodeString(), "grah", ".html"));
    if (name.empty())
        return;
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes, so a full disk shows in the stream state tested next. After a failure path_
    // stays empty and the destructor removes nothing.
    out.close();
    if (!out)
        KvoCommon::KVTempFile::removeTempFile(UnicodeString::fromUTF8(name));
    else
        path_ = name;
}

PageFile::~PageFile() {
    if (!path_.empty())
        KvoCommon::KVTempFile::removeTempFile(UnicodeString::fromUTF8(path_));
}

}  // namespace KvoGraphic
