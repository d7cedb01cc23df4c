#include "pdf/PdfResLib.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pdf/PdfFixedText.h"
#include "pdf/PdfLibLimits.h"

namespace PDF_TOOL {

namespace {

// One predefined CMap: the CID of every one- and two-byte code (0 where it maps none), and the
// character collection it belongs to.
struct PredefinedCMap {
    std::string registry;
    std::string ordering;
    int32_t supplement = 0;
    int32_t writingMode = 0;
    std::vector<uint16_t> cids = std::vector<uint16_t>(0x10000, 0);
};

struct Token {
    enum Kind { END, HEX, NUMBER, NAME, STRING, KEYWORD, OTHER } kind = END;
    std::string text;    // name without the slash, string contents, keyword
    uint32_t value = 0;  // of a hex string or a non-negative number
    size_t bytes = 0;    // bytes of a hex string
    bool valid = false;  // a hex string of at most four bytes, a number within 32 bits
};

// Reads the tokens of a CMap file: comments, hex strings, numbers, names, strings and keywords.
class CMapTokenizer {
public:
    explicit CMapTokenizer(const std::string& text) : text_(text) {}

    // Every call moves past at least one character until the end.
    Token next() {
        skipSpaceAndComments();
        Token token;
        if (pos_ >= text_.size())
            return token;
        const char c = text_[pos_];
        if (c == '<' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '<')
            return hexString();
        if (c == '/') {
            ++pos_;
            token.kind = Token::NAME;
            token.text = word();
            return token;
        }
        if (c == '(')
            return string();
        if (std::isdigit(static_cast<unsigned char>(c))) {
            token.kind = Token::NUMBER;
            token.text = word();
            token.valid = token.text.size() <= 9 &&
                          std::all_of(token.text.begin(), token.text.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)); });
            token.value = token.valid ? uint32_t(std::stoul(token.text)) : 0;
            return token;
        }
        if (isRegular(c)) {
            token.kind = Token::KEYWORD;
            token.text = word();
            return token;
        }
        token.kind = Token::OTHER;
        ++pos_;
        return token;
    }

private:
    static bool isDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr; }
    static bool isRegular(char c) { return !std::isspace(static_cast<unsigned char>(c)) && !isDelimiter(c) && c != '\0'; }

    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '%') {
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r')
                    ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
                ++pos_;
            } else {
                return;
            }
        }
    }

    std::string word() {
        const size_t start = pos_;
        while (pos_ < text_.size() && isRegular(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    Token hexString() {
        Token token;
        token.kind = Token::HEX;
        ++pos_;
        size_t digits = 0;
        token.valid = true;
        for (; pos_ < text_.size() && text_[pos_] != '>'; ++pos_) {
            const char c = text_[pos_];
            if (std::isspace(static_cast<unsigned char>(c)))
                continue;
            if (!std::isxdigit(static_cast<unsigned char>(c)) || ++digits > 8) {
                token.valid = false;
                continue;
            }
            token.value = token.value << 4 | uint32_t(std::stoul(std::string(1, c), nullptr, 16));
        }
        ++pos_;
        token.bytes = (digits + 1) / 2;
        token.valid = token.valid && digits > 0 && digits % 2 == 0;
        return token;
    }

    // A string without nested parentheses or escapes, which CMap files do not use.
    Token string() {
        Token token;
        token.kind = Token::STRING;
        const size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != ')')
            ++pos_;
        token.text = text_.substr(start, pos_ - start);
        ++pos_;
        return token;
    }

    const std::string& text_;
    size_t pos_ = 0;
};

// A name of the predefined CMaps' character set, so that it names a file of the CMap folders and
// nothing outside them.
bool isCMapName(const char* name) {
    const size_t n = std::strlen(name);
    if (n == 0 || n > kMaxCMapNameLength || name[0] == '.')
        return false;
    return std::all_of(name, name + n, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '+';
    });
}

// The installed file of a CMap: at the top of the CMap folder or in one collection's folder.
std::filesystem::path findCMapFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base(kPredefinedCMapDirectory);
    if (fs::is_regular_file(base / name, ec))
        return base / name;
    std::vector<fs::path> collections;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            collections.push_back(it->path());
    std::sort(collections.begin(), collections.end());
    for (const fs::path& folder : collections)
        if (fs::is_regular_file(folder / name, ec))
            return folder / name;
    return {};
}

bool readFile(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxCMapFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    text.assign(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    return in.gcount() == std::streamsize(size);
}

class CMapLibrary {
public:
    const PredefinedCMap* load(const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex_);
        return loadLocked(name, 0);
    }

private:
    // Only CMaps that were found are kept, so the cache is bounded by the installed files.
    const PredefinedCMap* loadLocked(const std::string& name, int depth) {
        if (auto it = cache_.find(name); it != cache_.end())
            return it->second.get();
        if (depth > kMaxCMapUseDepth || !isCMapName(name.c_str()))
            return nullptr;
        const std::filesystem::path path = findCMapFile(name);
        std::string text;
        if (path.empty() || !readFile(path, text))
            return nullptr;
        auto cmap = std::make_unique<PredefinedCMap>();
        parse(text, *cmap, depth);
        return cache_.emplace(name, std::move(cmap)).first->second.get();
    }

    // Entries are applied in file order, so a CMap's own entries replace those of the CMap it
    // uses.
    void parse(const std::string& text, PredefinedCMap& cmap, int depth) {
        CMapTokenizer tokens(text);
        Token previous;
        for (Token token = tokens.next(); token.kind != Token::END; token = tokens.next()) {
            if (token.kind == Token::KEYWORD) {
                if (token.text == "usecmap" && previous.kind == Token::NAME)
                    useCMap(previous.text, cmap, depth);
                else if (token.text == "begincidrange")
                    readRanges(tokens, "endcidrange", cmap, true);
                else if (token.text == "beginnotdefrange")
                    readRanges(tokens, "endnotdefrange", cmap, false);
                else if (token.text == "begincidchar")
                    readChars(tokens, cmap);
            } else if (previous.kind == Token::NAME) {
                if (previous.text == "Registry" && token.kind == Token::STRING)
                    cmap.registry = token.text;
                else if (previous.text == "Ordering" && token.kind == Token::STRING)
                    cmap.ordering = token.text;
                else if (previous.text == "Supplement" && token.kind == Token::NUMBER)
                    cmap.supplement = int32_t(token.value);
                else if (previous.text == "WMode" && token.kind == Token::NUMBER)
                    cmap.writingMode = int32_t(token.value);
            }
            previous = token;
        }
    }

    void useCMap(const std::string& name, PredefinedCMap& cmap, int depth) {
        const PredefinedCMap* parent = loadLocked(name, depth + 1);
        if (!parent)
            return;
        cmap.cids = parent->cids;
        if (cmap.ordering.empty()) {
            cmap.registry = parent->registry;
            cmap.ordering = parent->ordering;
            cmap.supplement = parent->supplement;
        }
    }

    static bool isCode(const Token& t) { return t.kind == Token::HEX && t.valid && t.bytes <= 2; }

    // Triples <low> <high> CID up to `endKeyword`: a CID range counts up from the CID, a notdef
    // range gives every code the one CID. Codes of more than two bytes are left out.
    static void readRanges(CMapTokenizer& tokens, const char* endKeyword, PredefinedCMap& cmap, bool counting) {
        for (;;) {
            const Token low = tokens.next();
            if (low.kind == Token::END || (low.kind == Token::KEYWORD && low.text == endKeyword))
                return;
            const Token high = tokens.next();
            const Token cid = tokens.next();
            if (!isCode(low) || !isCode(high) || cid.kind != Token::NUMBER || !cid.valid || low.value > high.value)
                continue;
            for (uint32_t code = low.value; code <= high.value; ++code) {
                const uint32_t value = counting ? cid.value + (code - low.value) : cid.value;
                if (value > 0xFFFF)
                    break;
                cmap.cids[code] = uint16_t(value);
            }
        }
    }

    static void readChars(CMapTokenizer& tokens, PredefinedCMap& cmap) {
        for (;;) {
            const Token code = tokens.next();
            if (code.kind == Token::END || (code.kind == Token::KEYWORD && code.text == "endcidchar"))
                return;
            const Token cid = tokens.next();
            if (isCode(code) && cid.kind == Token::NUMBER && cid.valid && cid.value <= 0xFFFF)
                cmap.cids[code.value] = uint16_t(cid.value);
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<PredefinedCMap>> cache_;
};

CMapLibrary& library() {
    static CMapLibrary instance;
    return instance;
}


}  // namespace

}  // namespace PDF_TOOL

int loadPredefinedCMap(const char* name, int32_t, CMapInfoTD* info, int32_t) {
    if (!name || !info)
        return PDF_RES_ERR_ARGUMENT;
    const PDF_TOOL::PredefinedCMap* cmap = PDF_TOOL::library().load(name);
    if (!cmap)
        return PDF_RES_ERR_NOT_FOUND;
    *info = CMapInfoTD{};
    info->cmapData = cmap;
    PDF_TOOL::copyFixedText(info->registry, sizeof info->registry, cmap->registry);
    PDF_TOOL::copyFixedText(info->ordering, sizeof info->ordering, cmap->ordering);
    info->supplement = cmap->supplement;
    info->writingMode = cmap->writingMode;
    return 0;
}

uint16_t mapCodeToCID(const void* cmapData, uint16_t code) {
    if (!cmapData)
        return 0;
    return static_cast<const PDF_TOOL::PredefinedCMap*>(cmapData)->cids[code];
}
