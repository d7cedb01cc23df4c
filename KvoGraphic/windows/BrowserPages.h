#pragma once
// What the browser loaders share to build their pages: the picture's file, texts for page
// markup, and private page files.
#include <string>

#include "common/KVColor.h"

namespace KvoGraphic {

class KVGraphicImage;

// The picture's file: the local path of its requested name when that is a local file and no
// temporary copy exists, else its temporary copy (made on first use, `prefix` and the picture's
// extension `ext`), as an absolute path. Empty when neither exists.
std::string pictureFilePath(const KVGraphicImage* source, const char* prefix, const char* ext);

// A length in points as CSS millimetres ("50.8mm"), the number in the C locale.
std::string lengthToCssMm(float points);
// A colour as CSS ("#RRGGBB").
std::string colorToCss(const KvoCommon::KVColor& colour);
// `text` escaped for an attribute value in single or double quotes.
std::string escapeAttribute(const std::string& text);

// A page file of its own (mode 0600, prefix "grah", extension ".html"), removed with the object.
class PageFile {
public:
    explicit PageFile(const std::string& text);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Empty when the file could not be written.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace KvoGraphic
