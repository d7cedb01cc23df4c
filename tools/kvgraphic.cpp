// kvgraphic: runs the picture-loading library from the command line.
#include <array>
#include <charconv>
#include <dlfcn.h>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicRaster.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "KvoGraphic/KVGraphicVersion.h"
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "KvoGraphic/pdf/PdfExplorer.h"
#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "common/KVError.h"
#include "win/GdiplusFlat.h"

namespace {

using namespace KvoGraphic;
using icu::UnicodeString;
using nlohmann::ordered_json;

// The caller picks the stream: standard output when help was asked for, standard error when the
// arguments were wrong.
void printUsage(FILE* out) {
    std::fputs(
        "usage: kvgraphic <command> [options] ...\n"
        "\n"
        "commands:\n"
        "  info [--json] [--dpi N] [--hint TEXT] NAME...\n"
        "                         load each picture and print what it reports, one line per name\n"
        "                         (--json: one JSON object per line; --dpi: screen resolution,\n"
        "                         default 96; --hint: content-type hint such as image/png)\n"
        "  convert [--json] NAME...\n"
        "                         load each picture, convert it into an OLE picture and print its\n"
        "                         kind, its size in HIMETRIC (0.01 mm) and the conversion warning\n"
        "  pdf [--json] FILE...   open each PDF document and print its page count, information and\n"
        "                         font table (--json: one object per line with the keys name, pages,\n"
        "                         version, title, author, subject, keywords, creator, producer,\n"
        "                         creationDate, modDate, baseUri and fonts; each font has index,\n"
        "                         name, subtype, program, programLength, encoding, differences,\n"
        "                         charMap, unitsPerEm, ascender, descender and bbox; a document\n"
        "                         that cannot be read gives name and error {code, message})\n"
        "  chart WORKBOOK [--sheet N] [--chart N] [-o FILE]\n"
        "                         convert a chart of a BIFF8 workbook (.xls) into a Vexum document\n"
        "                         written to FILE or to standard output (--sheet: sheet number from\n"
        "                         1, default the first sheet that holds a chart; --chart: the chart's\n"
        "                         number on that sheet from 1, default 1); errors go to standard\n"
        "                         error\n"
        "  --help                 show this text\n"
        "  --version              show the library version\n",
        out);
}

// toUTF8String appends to the string it is given, so out has to start empty.
std::string utf8(const UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

// A float as the shortest decimal that reads back as the same float (96.012, not 96.01200103...);
// null for not a number.
ordered_json number(float value) {
    // Infinity becomes null too, since JSON has no number for it.
    if (!std::isfinite(value))
        return nullptr;
    char text[32];
    // The digits are chosen for the float and then parsed as a double, whose own shortest form is
    // the same digits. Widening the float directly would bring its binary tail into the output.
    // to_chars writes no terminator, so the string is built from the range up to end.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::stod(std::string(text, end));
}

std::string hex(unsigned code) {
    char text[16];
    // Pads to four digits but never cuts: 10 becomes 0x000A, and a code above 0xFFFF keeps its
    // further digits.
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

// What the image reports, for its line.
struct PictureReport {
    std::string name;
    int type = 0;
    std::string typeName;
    std::string mimeType;
    int pixelX = 0;
    int pixelY = 0;
    std::optional<std::pair<float, float>> dpi;  // raster pictures only
    int bitsPerPixel = 0;
    float width = 0;
    float height = 0;
    std::optional<std::array<float, 4>> bbox;  // vector pictures only
    int pages = 0;
    int page = 0;
    // 0 means no warning, and both line writers then leave the warning out.
    unsigned warningCode = 0;
    std::string warningMessage;
};

// Gathers what jsonLine and humanLine print, so that neither has to touch the image and both forms
// report the same values.
PictureReport describe(const UnicodeString& name, const KVGraphicImage& image) {
    PictureReport report;
    report.name = utf8(name);
    report.type = static_cast<int>(image.getGraphicType());
    report.typeName = utf8(image.getTypeName());
    report.mimeType = utf8(image.getMimeType());
    report.pixelX = image.getPixelX();
    report.pixelY = image.getPixelY();
    // static_cast checks nothing itself, so isA has to confirm the type first. For other pictures
    // dpi stays empty and drops out of the line.
    if (image.isA(TypeIds::KVGraphicRaster)) {
        const auto& raster = static_cast<const KVGraphicRaster&>(image);
        report.dpi = {raster.getXDpi(), raster.getYDpi()};
    }
    report.bitsPerPixel = image.getBitsPerPixel();
    report.width = image.getLengthX(KvoCommon::KV_UNIT_PT);
    report.height = image.getLengthY(KvoCommon::KV_UNIT_PT);
    if (image.isA(TypeIds::KVGraphicVector)) {
        const auto& vector = static_cast<const KVGraphicVector&>(image);
        // The order is left, top, right, bottom; both line writers pick the edges by index.
        report.bbox = {vector.getBoundingLeft().pt(), vector.getBoundingTop().pt(), vector.getBoundingRight().pt(),
                       vector.getBoundingBottom().pt()};
    }
    report.pages = image.getPageCount();
    report.page = image.getPageNumber();
    // A picture that loaded can still carry an error object. A code other than 0 is reported as a
    // warning in the picture's line and does not change the exit status.
    if (const KvoCommon::KVError& warning = image.getError(); warning.getCode() != 0) {
        report.warningCode = warning.getCode();
        report.warningMessage = utf8(warning.getMessage());
    }
    return report;
}

// The JSON object of a picture's line.
std::string jsonLine(const PictureReport& report) {
    // ordered_json keeps the order of insertion, so the order of these assignments is the order of
    // the keys in the output.
    ordered_json info;
    info["name"] = report.name;
    info["type"] = report.type;
    info["typeName"] = report.typeName;
    info["mimeType"] = report.mimeType;
    info["pixelX"] = report.pixelX;
    info["pixelY"] = report.pixelY;
    // Without a resolution both keys are absent, not null; null stands for a value that is there
    // but not finite. The bbox key below follows the same rule.
    if (report.dpi) {
        info["xDpi"] = number(report.dpi->first);
        info["yDpi"] = number(report.dpi->second);
    }
    info["bitsPerPixel"] = report.bitsPerPixel;
    info["width"] = number(report.width);
    info["height"] = number(report.height);
    if (report.bbox) {
        const auto& b = *report.bbox;
        info["bbox"] = {number(b[0]), number(b[1]), number(b[2]), number(b[3])};
    }
    info["pages"] = report.pages;
    info["page"] = report.page;
    if (report.warningCode != 0)
        info["warning"] = {{"code", report.warningCode}, {"message", report.warningMessage}};
    // dump without an indent writes no line breaks and escapes those inside strings, which keeps
    // the object on one line.
    return info.dump();
}

// A message on the one line of its name: line breaks written as the escapes \n and \r.
std::string oneLine(const std::string& message) {
    // Backslashes already in the message stay as they are, so the result is meant for reading and
    // cannot be turned back reliably.
    std::string line;
    for (const char c : message)
        line += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return line;
}

// A JSON string would come out with its quotes, so callers pass numbers here and fetch bare
// strings with get.
std::string text(const ordered_json& value) {
    return value.is_null() ? "?" : value.dump();
}

// A float as the JSON line writes it (shortest form that reads back, "72.0" for a whole number,
// the exponent form far from 1), without building a JSON value; "?" for not a number.
std::string text(float value) {
    if (!std::isfinite(value))
        return "?";
    char digits[48];
    const float size = std::fabs(value);
    // Plain notation covers 0 and sizes from 0.0001 up to, but not including, 1e15. The test uses
    // the absolute value, so a negative number gets the same notation as its positive twin.
    const bool plain = size == 0 || (size >= 1e-4f && size < 1e15f);
    const auto end = plain ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr
                           : std::to_chars(digits, digits + sizeof digits, double(value)).ptr;
    std::string out(digits, end);
    // to_chars writes a whole number without a point, so 72 gets its ".0" here, while 96.012
    // already has a point and stays.
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

// The line of a loaded picture without --json.
std::string humanLine(const PictureReport& report) {
    // The dpi, bbox and warning parts vanish together with their separators when there is no
    // value, so the number of commas in the line varies from picture to picture.
    std::string line = report.name + ": " + report.typeName + " (" + report.mimeType + ") " +
                       std::to_string(report.pixelX) + " x " + std::to_string(report.pixelY) + " px";
    if (report.dpi)
        line += ", " + text(report.dpi->first) + " x " + text(report.dpi->second) + " dpi";
    line += ", " + std::to_string(report.bitsPerPixel) + " bits, " + text(report.width) + " x " +
            text(report.height) + " pt";
    if (report.bbox) {
        const auto& b = *report.bbox;
        line += ", bbox " + text(b[0]) + " " + text(b[1]) + " " + text(b[2]) + " " + text(b[3]);
    }
    line += ", page " + std::to_string(report.page) + " of " + std::to_string(report.pages);
    // The code is hexadecimal here but a decimal number in the JSON line: 258 appears as 0x0102.
    if (report.warningCode != 0)
        line += ", warning " + hex(report.warningCode) + ": " + oneLine(report.warningMessage);
    return line;
}

// The line of a name that failed: its error code and message.
void printError(bool json, const std::string& name, const KvoCommon::KVError& e) {
    // Both forms go to standard output, in the place where the line of the name would have stood,
    // so the results keep the order of the arguments.
    if (json) {
        const ordered_json error = {{"name", name}, {"error", {{"code", e.getCode()}, {"message", utf8(e.getMessage())}}}};
        std::printf("%s\n", error.dump().c_str());
    } else {
        std::printf("%s: error %s: %s\n", name.c_str(), hex(e.getCode()).c_str(), oneLine(utf8(e.getMessage())).c_str());
    }
}

// Shared by info and convert, which take the same arguments.
struct InfoOptions {
    bool json = false;
    // Positive and finite once parseInfoOptions has succeeded; forEachPicture divides by it.
    float dpi = 96.0f;
    std::string hint;
    std::vector<std::string> names;
};

// Reading starts at 2 because argv[1] is the command. On false the options may be partly filled,
// and main prints the usage instead of using them.
bool parseInfoOptions(int argc, char** argv, InfoOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--dpi" && i + 1 < argc) {
            const char* value = argv[++i];
            const auto [end, ec] = std::from_chars(value, value + std::strlen(value), options.dpi);
            // The whole value has to be a number: for "96x" from_chars stops at the x and the
            // option is refused. The negated comparison also catches NaN, for which every
            // comparison is false, and isfinite catches "inf"; from_chars accepts both words.
            if (ec != std::errc() || *end != '\0' || !(options.dpi > 0.0f) || !std::isfinite(options.dpi))
                return false;
        } else if (arg == "--hint" && i + 1 < argc) {
            options.hint = argv[++i];
        } else if (arg.starts_with("--")) {
            // A --dpi or --hint at the very end lands here as well, because their own branches
            // require a following argument. An argument with a single dash is taken as a picture
            // name.
            return false;
        } else {
            options.names.push_back(arg);
        }
    }
    return !options.names.empty();
}

// Loads each name and prints the line that `describeImage` makes of the image, or the load
// error. Exit status 0 when every name loaded.
template <class Describe>
int forEachPicture(const InfoOptions& options, Describe describeImage) {
    // One loader and one set of parameters serve the whole list, so what the loader remembers of
    // one name carries over to the next.
    KvoCommon::KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    KVOParameters params;
    params.contentType = UnicodeString::fromUTF8(options.hint);
    // The size of one screen pixel in points: 72 / 96 gives 0.75 at the default resolution, and
    // 144 dpi gives 0.5.
    params.pixelWidth = params.pixelHeight = KvoCommon::KVLength(72.0f / options.dpi);
    params.em = KvoCommon::KVLength(12.0f);
    params.ex = KvoCommon::KVLength(6.0f);
    // Once set to 1 it stays so: a later name that loads does not clear an earlier failure.
    int status = 0;
    for (const std::string& arg : options.names) {
        const UnicodeString name = UnicodeString::fromUTF8(arg);
        // The try block sits inside the loop so that a failure ends only its own name and the next
        // one is still loaded.
        try {
            const KVGraphicLoader::ImagePtr image = loader->loadFromFile(name, &params);
            if (!image)  // a name that failed before, and no fallback picture could be made
                throw KvoCommon::KVError(KVERR_UNKNOWN_FORMAT,
                                         graphicErrorMessage(KVERR_UNKNOWN_FORMAT, UnicodeString(), name));
            // describeImage runs inside the try block too, so a KVError thrown while describing or
            // converting is printed as the error of this name. Nothing has been printed for the
            // name by then, because the line is built first.
            std::printf("%s\n", describeImage(*loader, name, *image).c_str());
        } catch (const KvoCommon::KVError& e) {
            status = 1;
            printError(options.json, arg, e);
        }
    }
    return status;
}

int runInfo(const InfoOptions& options) {
    return forEachPicture(options, [&](KVGraphicLoader&, const UnicodeString& name, const KVGraphicImage& image) {
        const PictureReport report = describe(name, image);
        return options.json ? jsonLine(report) : humanLine(report);
    });
}

// PICTYPE_NONE and values not listed here share the answer "none".
const char* pictureKind(SHORT type) {
    switch (type) {
    case PICTYPE_BITMAP:
        return "bitmap";
    case PICTYPE_METAFILE:
        return "metafile";
    case PICTYPE_ICON:
        return "icon";
    case PICTYPE_ENHMETAFILE:
        return "enhanced metafile";
    default:
        return "none";
    }
}

// What the OLE picture of a converted image is, as the JSON object of its line.
ordered_json describeConversion(const UnicodeString& name, const KVGraphicWinGDI& converted) {
    ordered_json info;
    info["name"] = utf8(name);
    // These starting values are what gets printed when the converted image holds no OLE picture:
    // kind "none" and size 0 x 0.
    SHORT type = PICTYPE_NONE;
    LONG width = 0;
    LONG height = 0;
    if (IPicture* picture = converted.getIPicture()) {
        picture->get_Type(&type);
        picture->get_Width(&width);
        picture->get_Height(&height);
    }
    info["picture"] = pictureKind(type);
    // HIMETRIC as the picture reports it, without conversion: 2540 is one inch.
    info["width"] = width;
    info["height"] = height;
    if (const KvoCommon::KVError& warning = converted.getError(); warning.getCode() != 0)
        info["warning"] = {{"code", warning.getCode()}, {"message", utf8(warning.getMessage())}};
    return info;
}

// The line of a converted picture without --json.
std::string conversionLine(const ordered_json& info) {
    // Built from the JSON object, so both forms show the same facts. The name, picture, width and
    // height keys must be there; only the warning is optional.
    std::string line = info["name"].get<std::string>() + ": " + info["picture"].get<std::string>() + " " +
                       text(info["width"]) + " x " + text(info["height"]) + " HIMETRIC";
    if (info.contains("warning"))
        line += ", warning " + hex(info["warning"]["code"].get<unsigned>()) + ": " +
                oneLine(info["warning"]["message"].get<std::string>());
    return line;
}

// The GDI+ module beside the library (found from the library's own place), or by its name.
std::string gdiplusModulePath() {
    Dl_info info{};
    // dladdr tells which file an address was loaded from, so the address of a library function
    // leads to the library's folder whatever the working directory is. If it finds nothing, the
    // bare name below leaves the search to dlopen.
    if (dladdr(reinterpret_cast<const void*>(&KvoGraphic::getLibraryVersion), &info) && info.dli_fname)
        return (std::filesystem::path(info.dli_fname).parent_path() / kGdiplusModuleName).string();
    return kGdiplusModuleName;
}

// The GDI+ module, loaded and started as a host starts it before it converts pictures, and shut
// down afterwards; without the module the conversion goes on without it.
class GdiplusSession {
public:
    // A missing module, a missing entry point and a refused start all end with started_ false. The
    // constructor reports none of them, and the session object is still usable as a scope.
    GdiplusSession() : module_(dlopen(gdiplusModulePath().c_str(), RTLD_NOW)) {
        const auto startup = module_ ? reinterpret_cast<Gdiplus::GdiplusStartupFn>(dlsym(module_, "GdiplusStartup")) : nullptr;
        started_ = startup && startup(&token_, nullptr, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        // The order matters: terminateGdiplus runs while the module is still loaded and started,
        // then the token is given back, and dlclose comes last because the shutdown function lives
        // in the module.
        KVGraphicWinGDI::terminateGdiplus();
        if (started_)
            if (const auto shutdown = reinterpret_cast<Gdiplus::GdiplusShutdownFn>(dlsym(module_, "GdiplusShutdown")))
                shutdown(token_);
        if (module_)
            dlclose(module_);
    }
    // A copy would shut down the same token and close the same module handle a second time.
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    void* module_;
    // Filled by the startup function and handed back on shutdown; it means something only while
    // started_ is true.
    uintptr_t token_ = 0;
    bool started_ = false;
};

int runConvert(const InfoOptions& options) {
    // Created before forEachPicture and destroyed after it, so the loader, images and converted
    // pictures, all local to that call, are gone before GDI+ is shut down.
    const GdiplusSession gdiplus;
    const KvoCommon::KVColor white{KvoCommon::KVName(KvoCommon::KV_NAME_WHITE)};
    // The callback gets the loader because the conversion needs it as well as the image. The --dpi
    // and --hint values apply here too, since the loop that loads is the same as for info.
    return forEachPicture(options, [&](KVGraphicLoader& loader, const UnicodeString& name, const KVGraphicImage& image) {
        const KvoCommon::KVPtr<KVGraphicWinGDI> converted = KVGraphicWinGDI::convertFrom(&loader, &image, 0, 0, white);
        const ordered_json info = describeConversion(name, *converted);
        return options.json ? info.dump() : conversionLine(info);
    });
}

// Both TrueType kinds print the same word, so the output does not tell them apart; unlisted kinds
// print "none".
const char* programName(int32_t kind) {
    switch (kind) {
    case PDF_PROGRAM_TYPE1:
        return "type1";
    case PDF_PROGRAM_TRUETYPE:
    case PDF_PROGRAM_SIMPLE_TRUETYPE:
        return "truetype";
    case PDF_PROGRAM_CFF:
        return "cff";
    case PDF_PROGRAM_OPENTYPE:
        return "opentype";
    default:
        return "none";
    }
}

// Stops at the first zero byte or at capacity, whichever comes first, so a field filled to its
// last byte without a terminator is not read past its end.
std::string fixedText(const char* field, size_t capacity) { return std::string(field, strnlen(field, capacity)); }

// One font of the table, with what its face reports (0 and an empty box without a face).
ordered_json describeFont(const PdfExplorer& explorer, int index) {
    // The index has to lie within the font table, as the result is dereferenced at once;
    // describeDocument counts from 0 up to the table's count.
    const FontInfoTD& font = *explorer.getFontInfo(index);
    int differences = 0;
    // The first empty name ends the list, so entries after a gap are not counted. The bound is
    // tested before the array is read, which lets a completely filled table end the loop at
    // kFontDifferenceEntries.
    while (differences < kFontDifferenceEntries && font.differences[differences].name[0] != '\0')
        ++differences;
    const KvoCommon::KVRectT<int> box = explorer.getBBox(index);
    ordered_json info;
    info["index"] = index;
    info["name"] = fixedText(font.fontName, sizeof font.fontName);
    info["subtype"] = fixedText(font.subtype, sizeof font.subtype);
    info["program"] = programName(font.programKind);
    info["programLength"] = font.programLength;
    info["encoding"] = fixedText(font.encodingName, sizeof font.encodingName);
    info["differences"] = differences;
    info["charMap"] = static_cast<int>(explorer.getEncoding(index));
    info["unitsPerEm"] = explorer.getUnitPerEm(index);
    info["ascender"] = explorer.getAscender(index);
    info["descender"] = explorer.getDescender(index);
    info["bbox"] = {box.left, box.top, box.right, box.bottom};
    return info;
}

// Expects an explorer whose open has succeeded; runPdf sees to that. Empty texts keep their keys,
// so the JSON objects of all documents have the same shape.
ordered_json describeDocument(const UnicodeString& name, PdfExplorer& explorer) {
    ordered_json info;
    info["name"] = utf8(name);
    info["pages"] = explorer.getPageCount();
    info["version"] = utf8(explorer.getVersion());
    info["title"] = utf8(explorer.getTitle());
    info["author"] = utf8(explorer.getAuthor());
    info["subject"] = utf8(explorer.getSubject());
    info["keywords"] = utf8(explorer.getKeywords());
    info["creator"] = utf8(explorer.getCreator());
    info["producer"] = utf8(explorer.getProducer());
    info["creationDate"] = utf8(explorer.getCreationDate());
    info["modDate"] = utf8(explorer.getModDate());
    info["baseUri"] = utf8(explorer.getBaseUri());
    // Set before the loop so that a document without fonts prints an empty array. humanDocument
    // also relies on the key being there.
    info["fonts"] = ordered_json::array();
    for (int index = 0; index < explorer.getFontTable()->count; ++index)
        info["fonts"].push_back(describeFont(explorer, index));
    return info;
}

// The lines of a document without --json: the document, then one line per font.
std::string humanDocument(const ordered_json& info) {
    // info is const, and operator[] on a const JSON object requires the key to exist. A key read
    // here must therefore be written by describeDocument or describeFont.
    std::string out = info["name"].get<std::string>() + ": PDF " + info["version"].get<std::string>() + ", " +
                       text(info["pages"]) + " pages";
    // Empty entries are skipped. The others go through dump, which quotes them and escapes line
    // breaks, so a title of two lines still stays on the document's line.
    for (const char* key : {"title", "author", "subject", "keywords", "creator", "producer", "creationDate",
                            "modDate", "baseUri"})
        if (!info[key].get<std::string>().empty())
            out += ", " + std::string(key) + " " + info[key].dump();
    for (const ordered_json& font : info["fonts"]) {
        const auto& b = font["bbox"];
        // The line break goes in front of each font, so the text ends without one and runPdf adds
        // the last.
        out += "\n  font " + text(font["index"]) + ": " + font["name"].get<std::string>() + " (" +
                font["subtype"].get<std::string>() + "), " + font["program"].get<std::string>() + " program of " +
                text(font["programLength"]) + " bytes, encoding " + font["encoding"].dump() + ", " +
                text(font["differences"]) + " differences, character map " + text(font["charMap"]) + ", " +
                text(font["unitsPerEm"]) + " units per em, ascender " + text(font["ascender"]) + ", descender " +
                text(font["descender"]) + ", bbox " + text(b[0]) + " " + text(b[1]) + " " + text(b[2]) + " " +
                text(b[3]);
    }
    return out;
}

int runPdf(bool json, const std::vector<std::string>& names) {
    int status = 0;
    for (const std::string& arg : names) {
        const UnicodeString name = UnicodeString::fromUTF8(arg);
        // A new explorer for each file, so nothing of one document, or of a failed open, reaches
        // the next.
        KvoCommon::KVPtr<PdfExplorer> explorer(new PdfExplorer());
        try {
            explorer->open(name);
            // The description is complete before anything is printed, so a KVError halfway through
            // the fonts gives just the error line and no partial document.
            const ordered_json info = describeDocument(name, *explorer);
            std::printf("%s\n", json ? info.dump().c_str() : humanDocument(info).c_str());
        } catch (const KvoCommon::KVError& e) {
            status = 1;
            printError(json, arg, e);
        }
    }
    return status;
}

struct ChartOptions {
    std::string workbook;
    // Otherwise counted from 0. The mark cannot come from the command line: parseOrdinal subtracts
    // 1, so even the largest unsigned value ends one below ~0u.
    unsigned sheet = ~0u;  // the first sheet that holds a chart
    unsigned chart = 0;
    // Empty means standard output.
    std::string output;
};

// A number counting from 1, as a number counting from 0.
bool parseOrdinal(const char* text, unsigned& out) {
    // Parsed into a local, so out keeps its default when the text is refused. "3" gives 2; "0",
    // "-1", "3a" and a number too large for unsigned all give false.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
    if (ec != std::errc() || *end != '\0' || value == 0)
        return false;
    out = value - 1;
    return true;
}

bool parseChartOptions(int argc, char** argv, ChartOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet" && i + 1 < argc) {
            if (!parseOrdinal(argv[++i], options.sheet))
                return false;
        } else if (arg == "--chart" && i + 1 < argc) {
            if (!parseOrdinal(argv[++i], options.chart))
                return false;
        } else if (arg == "-o" && i + 1 < argc) {
            options.output = argv[++i];
        } else if (arg.starts_with("-") || !options.workbook.empty()) {
            // Also reached by a second workbook name and by an option that lacks its value. A
            // workbook whose name begins with a dash can be given with a folder in front, as in
            // ./-a.xls.
            return false;
        } else {
            options.workbook = arg;
        }
    }
    return !options.workbook.empty();
}

int runChart(const ChartOptions& options) {
    // The document is collected in memory first. The output file is opened only after the
    // conversion has succeeded, so a failure neither empties an existing file nor sends half a
    // document to standard output.
    std::ostringstream document;
    try {
        KvoGraphicVexum::BiffRecord workbook;
        workbook.Init(options.workbook, 0, -1, false);
        workbook.GetWorkbook(false);
        // Sheet and chart are passed on counting from 0, so "--sheet 2 --chart 1" arrives as 1 and
        // 0.
        KvoGraphicVexum::convertVexum(workbook, options.sheet, options.chart, document);
    } catch (const KvoCommon::KVError& e) {
        // Unlike info, convert and pdf, this command keeps errors off standard output, which is
        // reserved for the document.
        std::fprintf(stderr, "%s: error %s: %s\n", options.workbook.c_str(), hex(e.getCode()).c_str(),
                     oneLine(utf8(e.getMessage())).c_str());
        return 1;
    } catch (const KvoGraphicVexum::VxmConvException& e) {
        // This exception type is caught separately from KVError; its code is printed in decimal.
        std::fprintf(stderr, "%s: conversion error %d: %s\n", options.workbook.c_str(), e.getErrorCode(),
                     oneLine(e.getMessage()).c_str());
        return 1;
    }
    if (options.output.empty()) {
        std::cout << document.str();
        // The flush forces out what is still buffered, and the stream then tests false if this or
        // the write before it failed, which gives status 1.
        return std::cout.flush() ? 0 : 1;
    }
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    // A short document may sit in the buffer after <<, so success is known only after the flush.
    // The destructor would flush as well but could not report a failure.
    if (!(out << document.str()) || !out.flush()) {
        std::fprintf(stderr, "%s: cannot write the document\n", options.output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Exit status 0 means success, 1 that an input or the output failed, and 2 that the command line
// was wrong. Only the last prints the usage text to standard error.
int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("kvgraphic %s\n", KvoGraphic::getLibraryVersion());
        return 0;
    }
    if (command == "info" || command == "convert") {
        // One parser serves both commands; they part only after the options have been accepted.
        InfoOptions options;
        if (!parseInfoOptions(argc, argv, options)) {
            printUsage(stderr);
            return 2;
        }
        return command == "info" ? runInfo(options) : runConvert(options);
    }
    if (command == "pdf") {
        bool json = false;
        std::vector<std::string> names;
        // Only --json is known here, so --dpi and --hint are refused for pdf, while an argument
        // with a single dash counts as a file name.
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--json") {
                json = true;
            } else if (arg.starts_with("--")) {
                printUsage(stderr);
                return 2;
            } else {
                names.push_back(arg);
            }
        }
        if (names.empty()) {
            printUsage(stderr);
            return 2;
        }
        return runPdf(json, names);
    }
    if (command == "chart") {
        ChartOptions options;
        if (!parseChartOptions(argc, argv, options)) {
            printUsage(stderr);
            return 2;
        }
        return runChart(options);
    }
    // Names the unknown word before the usage text, so that a mistyped command can be told from
    // missing arguments.
    std::fprintf(stderr, "kvgraphic: unknown command '%s'\n", command.c_str());
    printUsage(stderr);
    return 2;
}
