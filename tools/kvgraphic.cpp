// kvgraphic: runs the picture-loading library from the command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicRaster.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "KvoGraphic/KVGraphicVersion.h"
#include "common/KVError.h"

namespace {

using namespace KvoGraphic;
using icu::UnicodeString;
using nlohmann::ordered_json;

void printUsage(FILE* out) {
    std::fputs(
        "usage: kvgraphic <command> [options] ...\n"
        "\n"
        "commands:\n"
        "  info [--json] [--dpi N] [--hint TEXT] NAME...\n"
        "                         load each picture and print what it reports, one line per name\n"
        "                         (--json: one JSON object per line; --dpi: screen resolution,\n"
        "                         default 96; --hint: content-type hint such as image/png)\n"
        "  --help                 show this text\n"
        "  --version              show the library version\n",
        out);
}

std::string utf8(const UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

// A float as the shortest decimal that reads back as the same float (96.012, not 96.01200103...);
// null for not a number.
ordered_json number(float value) {
    if (!std::isfinite(value))
        return nullptr;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::stod(std::string(text, end));
}

std::string hex(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

// What the image reports, as the JSON object of its line.
ordered_json describe(const UnicodeString& name, const KVGraphicImage& image) {
    ordered_json info;
    info["name"] = utf8(name);
    info["type"] = static_cast<int>(image.getGraphicType());
    info["typeName"] = utf8(image.getTypeName());
    info["mimeType"] = utf8(image.getMimeType());
    info["pixelX"] = image.getPixelX();
    info["pixelY"] = image.getPixelY();
    if (image.isA(TypeIds::KVGraphicRaster)) {
        const auto& raster = static_cast<const KVGraphicRaster&>(image);
        info["xDpi"] = number(raster.getXDpi());
        info["yDpi"] = number(raster.getYDpi());
    }
    info["bitsPerPixel"] = image.getBitsPerPixel();
    info["width"] = number(image.getLengthX(KvoCommon::KV_UNIT_PT));
    info["height"] = number(image.getLengthY(KvoCommon::KV_UNIT_PT));
    if (image.isA(TypeIds::KVGraphicVector)) {
        const auto& vector = static_cast<const KVGraphicVector&>(image);
        info["bbox"] = {number(vector.getBoundingLeft().pt()), number(vector.getBoundingTop().pt()),
                        number(vector.getBoundingRight().pt()), number(vector.getBoundingBottom().pt())};
    }
    info["pages"] = image.getPageCount();
    info["page"] = image.getPageNumber();
    if (const KvoCommon::KVError& warning = image.getError(); warning.getCode() != 0)
        info["warning"] = {{"code", warning.getCode()}, {"message", utf8(warning.getMessage())}};
    return info;
}

// A message on the one line of its name: line breaks written as the escapes \n and \r.
std::string oneLine(const std::string& message) {
    std::string line;
    for (const char c : message)
        line += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return line;
}

std::string text(const ordered_json& value) {
    return value.is_null() ? "?" : value.dump();
}

// The line of a loaded picture without --json.
std::string humanLine(const ordered_json& info) {
    std::string line = info["name"].get<std::string>() + ": " + info["typeName"].get<std::string>() + " (" +
                       info["mimeType"].get<std::string>() + ") " + text(info["pixelX"]) + " x " +
                       text(info["pixelY"]) + " px";
    if (info.contains("xDpi"))
        line += ", " + text(info["xDpi"]) + " x " + text(info["yDpi"]) + " dpi";
    line += ", " + text(info["bitsPerPixel"]) + " bits, " + text(info["width"]) + " x " + text(info["height"]) + " pt";
    if (info.contains("bbox")) {
        const auto& b = info["bbox"];
        line += ", bbox " + text(b[0]) + " " + text(b[1]) + " " + text(b[2]) + " " + text(b[3]);
    }
    line += ", page " + text(info["page"]) + " of " + text(info["pages"]);
    if (info.contains("warning"))
        line += ", warning " + hex(info["warning"]["code"].get<unsigned>()) + ": " +
                oneLine(info["warning"]["message"].get<std::string>());
    return line;
}

struct InfoOptions {
    bool json = false;
    float dpi = 96.0f;
    std::string hint;
    std::vector<std::string> names;
};

bool parseInfoOptions(int argc, char** argv, InfoOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--dpi" && i + 1 < argc) {
            const char* value = argv[++i];
            const auto [end, ec] = std::from_chars(value, value + std::strlen(value), options.dpi);
            if (ec != std::errc() || *end != '\0' || !(options.dpi > 0.0f) || !std::isfinite(options.dpi))
                return false;
        } else if (arg == "--hint" && i + 1 < argc) {
            options.hint = argv[++i];
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            options.names.push_back(arg);
        }
    }
    return !options.names.empty();
}

int runInfo(const InfoOptions& options) {
    KvoCommon::KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    KVOParameters params;
    params.contentType = UnicodeString::fromUTF8(options.hint);
    params.pixelWidth = params.pixelHeight = KvoCommon::KVLength(72.0f / options.dpi);
    params.em = KvoCommon::KVLength(12.0f);
    params.ex = KvoCommon::KVLength(6.0f);
    int status = 0;
    for (const std::string& arg : options.names) {
        const UnicodeString name = UnicodeString::fromUTF8(arg);
        try {
            const KVGraphicLoader::ImagePtr image = loader->loadFromFile(name, &params);
            if (!image)  // a name that failed before, and no fallback picture could be made
                throw KvoCommon::KVError(KVERR_UNKNOWN_FORMAT,
                                         graphicErrorMessage(KVERR_UNKNOWN_FORMAT, UnicodeString(), name));
            const ordered_json info = describe(name, *image);
            std::printf("%s\n", options.json ? info.dump().c_str() : humanLine(info).c_str());
        } catch (const KvoCommon::KVError& e) {
            status = 1;
            if (options.json) {
                const ordered_json error = {{"name", arg},
                                            {"error", {{"code", e.getCode()}, {"message", utf8(e.getMessage())}}}};
                std::printf("%s\n", error.dump().c_str());
            } else {
                std::printf("%s: error %s: %s\n", arg.c_str(), hex(e.getCode()).c_str(),
                            oneLine(utf8(e.getMessage())).c_str());
            }
        }
    }
    return status;
}

}  // namespace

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
    if (command == "info") {
        InfoOptions options;
        if (!parseInfoOptions(argc, argv, options)) {
            printUsage(stderr);
            return 2;
        }
        return runInfo(options);
    }
    std::fprintf(stderr, "kvgraphic: unknown command '%s'\n", command.c_str());
    printUsage(stderr);
    return 2;
}
