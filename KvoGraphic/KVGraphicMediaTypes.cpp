// The media-type and extension tables of KVGraphicLoader.
#include <cstring>
#include <map>
#include <unicode/locid.h>

#include "KvoGraphic/KVGraphicLoader.h"

namespace KvoGraphic {

namespace {

using TypeTable = std::map<UnicodeString, KVGraphicType>;

// Keys must be written in lower case, because lookUp lowers only the text it is asked for and
// compares it exactly.
struct Row {
    const char* key;
    KVGraphicType type;
};

// The keys are copied into the table. If a key appears twice, emplace keeps the first row and
// silently ignores the later one. US_INV allows only the invariant ASCII characters in a key.
TypeTable makeTable(std::initializer_list<Row> rows) {
    TypeTable table;
    for (const Row& r : rows)
        table.emplace(UnicodeString(r.key, -1, US_INV), r.type);
    return table;
}

// Built once, on first use (a function-local static is initialised exactly once, even when two
// loaders ask at the same time), and only read afterwards.
const TypeTable& mediaTypes() {
    // Several spellings lead to one type, such as "image/jpg" and "image/pjpeg" to KVGRAPHIC_JPEG.
    // The whole string has to match, so a media type followed by parameters, like "image/png;
    // q=1", is not found.
    static const TypeTable table = makeTable({
        {"image/bmp", KVGRAPHIC_BMP},
        {"image/x-bmp", KVGRAPHIC_BMP},
        {"image/x-ms-bmp", KVGRAPHIC_BMP},
        {"image/x-win-bitmap", KVGRAPHIC_BMP},
        {"image/x-windows-bitmap", KVGRAPHIC_BMP},
        {"image/png", KVGRAPHIC_PNG},
        {"image/x-png", KVGRAPHIC_PNG},
        {"image/gif", KVGRAPHIC_GIF},
        {"image/tif", KVGRAPHIC_TIFF},
        {"image/tiff", KVGRAPHIC_TIFF},
        {"image/tiff2", KVGRAPHIC_TIFF},
        {"image/x-tif", KVGRAPHIC_TIFF},
        {"image/x-tiff", KVGRAPHIC_TIFF},
        {"image/jpeg", KVGRAPHIC_JPEG},
        {"image/x-jpeg", KVGRAPHIC_JPEG},
        {"image/jpg", KVGRAPHIC_JPEG},
        {"image/x-jpg", KVGRAPHIC_JPEG},
        {"image/pjpeg", KVGRAPHIC_JPEG},
        {"image/pipeg", KVGRAPHIC_JPEG},
        {"image/jpeg-cmyk", KVGRAPHIC_JPEG},
        {"image/wmf", KVGRAPHIC_WMF},
        {"image/x-wmf", KVGRAPHIC_WMF},
        {"image/x-wmz", KVGRAPHIC_WMF},
        {"image/x-windows-meta", KVGRAPHIC_WMF},
        {"application/x-msmetafile", KVGRAPHIC_WMF},
        {"image/emf", KVGRAPHIC_EMF},
        {"image/x-emf", KVGRAPHIC_EMF},
        {"image/x-emz", KVGRAPHIC_EMF},
        {"image/eps", KVGRAPHIC_EPS},
        {"image/x-eps", KVGRAPHIC_EPS},
        {"application/postscript", KVGRAPHIC_EPS},
        {"image/cgm", KVGRAPHIC_CGM},
        {"image/x-cgm", KVGRAPHIC_CGM},
        {"image/svg", KVGRAPHIC_SVG},
        {"image/svg+xml", KVGRAPHIC_SVG},
        {"image/svg-xml", KVGRAPHIC_SVG},
        {"xml/svg", KVGRAPHIC_SVG},
        {"application/mathml+xml", KVGRAPHIC_MATHML},
        {"image/mathml+xml", KVGRAPHIC_MATHML},
        {"xml/mathml", KVGRAPHIC_MATHML},
        {"application/pdf", KVGRAPHIC_PDF},
        {"application/x-pdf", KVGRAPHIC_PDF},
        {"image/jp2", KVGRAPHIC_JP2},
        {"image/jpx", KVGRAPHIC_JPX},
        {"image/x-autoshape", KVGRAPHIC_AUTOSHAPE},
        {"application/vnd.ms-excel", KVGRAPHIC_EXCEL},
        {"application/excel", KVGRAPHIC_EXCEL},
        {"application/msexcel", KVGRAPHIC_EXCEL},
        {"application/x-excel", KVGRAPHIC_EXCEL},
        {"application/x-msexcel", KVGRAPHIC_EXCEL},
        {"image/x-vexum", KVGRAPHIC_VEXUM},
        {"application/x-vexum+xml", KVGRAPHIC_VEXUM},
    });
    return table;
}

const TypeTable& extensions() {
    // Keys include the dot. Some types of the media-type table, such as KVGRAPHIC_EXCEL and
    // KVGRAPHIC_AUTOSHAPE, have no extension here and cannot be found by file name.
    static const TypeTable table = makeTable({
        {".bmp", KVGRAPHIC_BMP},  {".jpg", KVGRAPHIC_JPEG}, {".jpe", KVGRAPHIC_JPEG},  {".pjp", KVGRAPHIC_JPEG},
        {".jfif", KVGRAPHIC_JPEG}, {".jpeg", KVGRAPHIC_JPEG}, {".pjpeg", KVGRAPHIC_JPEG}, {".gif", KVGRAPHIC_GIF},
        {".wmf", KVGRAPHIC_WMF},  {".emf", KVGRAPHIC_EMF},  {".tif", KVGRAPHIC_TIFF},  {".tiff", KVGRAPHIC_TIFF},
        {".png", KVGRAPHIC_PNG},  {".eps", KVGRAPHIC_EPS},  {".epsf", KVGRAPHIC_EPS},  {".svg", KVGRAPHIC_SVG},
        {".cgm", KVGRAPHIC_CGM},  {".mml", KVGRAPHIC_MATHML}, {".pdf", KVGRAPHIC_PDF}, {".jp2", KVGRAPHIC_JP2},
        {".jpx", KVGRAPHIC_JPX},  {".j2k", KVGRAPHIC_JPX},
    });
    return table;
}

KVGraphicType lookUp(const TypeTable& table, const UnicodeString& key) {
    UnicodeString lower(key);
    lower.toLower(icu::Locale::getRoot());
    const auto it = table.find(lower);
    return it == table.end() ? KVGRAPHIC_NONE : it->second;
}

}  // namespace

// An empty or unlisted media type gives KVGRAPHIC_NONE, which checkGraphicFile takes as having no
// hint.
KVGraphicType KVGraphicLoader::getGraphicTypeByMime(const UnicodeString& mimeType) {
    return lookUp(mediaTypes(), mimeType);
}

// Expects the dot: ".PNG" gives KVGRAPHIC_PNG, while "PNG" gives KVGRAPHIC_NONE, as does null.
KVGraphicType KVGraphicLoader::getGraphicTypeByExt(const char* ext) {
    return ext ? lookUp(extensions(), UnicodeString(ext)) : KVGRAPHIC_NONE;
}

KVGraphicType KVGraphicLoader::getGraphicTypeByFile(const char* name) {
    // Everything from the last dot on is looked up: "a.b.png" gives ".png". For "dir.v2/photo" the
    // tail is ".v2/photo", which matches no key, so a dot in a folder name ends in KVGRAPHIC_NONE.
    // A fragment or query behind the extension prevents a match in the same way.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot ? getGraphicTypeByExt(dot) : KVGRAPHIC_NONE;
}

}  // namespace KvoGraphic
