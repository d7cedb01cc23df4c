#include "pdf/PdfPageTree.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/PdfLibLimits.h"

namespace PDF_TOOL {

namespace {

// One token of PDF syntax, as far as recognising a page dictionary needs it.
struct Token {
    enum Kind { Integer, Real, Name, Word, String, DictOpen, DictClose, ArrayOpen, ArrayClose, Bad, End };
    Kind kind;
    std::string_view text;  // as written, for integers, names (with their slash) and words
};

// Splits bytes into tokens. The position only moves forward, and every byte is read below the
// end; running out of bytes inside a token, or at the end, gives End.
class Lexer {
public:
    explicit Lexer(std::string_view bytes) : bytes_(bytes) {}

    Token next() {
        skipSpaceAndComments();
        if (!more())
            return {Token::End, {}};
        const size_t start = pos_;
        switch (bytes_[pos_++]) {
        case '[':
            return {Token::ArrayOpen, {}};
        case ']':
            return {Token::ArrayClose, {}};
        case '<':
            if (more() && bytes_[pos_] == '<')
                return ++pos_, Token{Token::DictOpen, {}};
            return hexString();
        case '>':
            if (more() && bytes_[pos_] == '>')
                return ++pos_, Token{Token::DictClose, {}};
            return {Token::Bad, {}};
        case '(':
            return literalString();
        case ')':
        case '{':
        case '}':
            return {Token::Bad, {}};
        case '/':
            skipRegular();
            // A name with # escapes is left to qpdf, which decodes them.
            if (bytes_.substr(start, pos_ - start).find('#') != std::string_view::npos)
                return {Token::Bad, {}};
            return {Token::Name, bytes_.substr(start, pos_ - start)};
        default:
            skipRegular();
            return regular(bytes_.substr(start, pos_ - start));
        }
    }

private:
    enum CharClass : uint8_t { kRegular, kSpace, kDelimiter };

    // The class of every byte, looked up per byte of the scan.
    static constexpr std::array<CharClass, 256> kClasses = [] {
        std::array<CharClass, 256> classes{};
        for (unsigned char c : std::string_view("\0\t\n\f\r ", 6))
            classes[c] = kSpace;
        for (unsigned char c : std::string_view("()<>[]{}/%"))
            classes[c] = kDelimiter;
        return classes;
    }();

    static bool isSpace(char c) { return kClasses[static_cast<unsigned char>(c)] == kSpace; }
    static bool isRegular(char c) { return kClasses[static_cast<unsigned char>(c)] == kRegular; }

    bool more() const { return pos_ < bytes_.size(); }

    void skipRegular() {
        while (more() && isRegular(bytes_[pos_]))
            ++pos_;
    }

    void skipSpaceAndComments() {
        while (more()) {
            if (bytes_[pos_] == '%') {
                while (more() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n')
                    ++pos_;
            } else if (isSpace(bytes_[pos_])) {
                ++pos_;
            } else {
                return;
            }
        }
    }

    // After "<": hex digits and spaces up to ">".
    Token hexString() {
        while (more()) {
            const char c = bytes_[pos_++];
            if (c == '>')
                return {Token::String, {}};
            if (!isSpace(c) && !std::isxdigit(static_cast<unsigned char>(c)))
                return {Token::Bad, {}};
        }
        return {Token::End, {}};
    }

    // After "(": up to the parenthesis that balances it; a backslash escapes the next byte.
    Token literalString() {
        for (int depth = 1; more();) {
            const char c = bytes_[pos_++];
            if (c == '\\') {
                if (more())
                    ++pos_;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return {Token::String, {}};
            }
        }
        return {Token::End, {}};
    }

    // A number ([+-] digits [. digits], at least one digit) or a word.
    static Token regular(std::string_view text) {
        size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
        size_t digits = 0, dots = 0;
        for (; i < text.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(text[i])))
                ++digits;
            else if (text[i] == '.')
                ++dots;
            else
                return {Token::Word, text};
        }
        if (digits == 0 || dots > 1)
            return {Token::Word, text};
        return {dots ? Token::Real : Token::Integer, text};
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// Tells from the bytes of an uncompressed object whether it plainly is a page dictionary, so that
// the walk need not have qpdf build objects for every page just to count it. It answers yes only
// where qpdf reads the same: anything it is not sure of (an object in an object stream, an offset
// that does not hold the object, a /Kids key, a /Type that is not a direct name or is given twice,
// a stream, escaped names, damaged syntax, an object longer than kMaxRecognisedPageBytes) is a no,
// and the walk asks qpdf.
class PageRecogniser {
public:
    PageRecogniser(std::shared_ptr<InputSource> source, std::map<QPDFObjGen, QPDFXRefEntry> xref)
        : source_(std::move(source)), xref_(std::move(xref)) {}

    bool isPlainPage(QPDFObjGen object) {
        const auto entry = xref_.find(object);
        if (!source_ || entry == xref_.end() || entry->second.getType() != 1)
            return false;
        const qpdf_offset_t resume = source_->tell();
        std::optional<bool> page;
        // Most page objects fit the first read; a longer one is read again at the largest size.
        for (size_t length : {kFirstRead, kMaxRecognisedPageBytes}) {
            buffer_.resize(length);
            source_->seek(entry->second.getOffset(), SEEK_SET);
            buffer_.resize(source_->read(buffer_.data(), length));
            page = readsAsPage(std::string_view(buffer_.data(), buffer_.size()), object);
            if (page || buffer_.size() < length)
                break;
        }
        source_->seek(resume, SEEK_SET);
        return page.value_or(false);
    }

private:
    static constexpr size_t kFirstRead = 512;
    static constexpr size_t kMaxNesting = 16;

    // "N G obj << ... >> endobj" with no /Kids key and a /Type other than /Pages at the top level:
    // true or false, or nothing when the bytes end before the object does.
    static std::optional<bool> readsAsPage(std::string_view bytes, QPDFObjGen object) {
        Lexer lexer(bytes);
        Token token{};
        const auto next = [&]() -> Token& { return token = lexer.next(); };
        if (!isNumber(next(), object.getObj()) || !isNumber(next(), object.getGen()) ||
            !isWord(next(), "obj") || next().kind != Token::DictOpen)
            return token.kind == Token::End ? std::nullopt : std::optional<bool>(false);
        bool typed = false;
        bool pages = false;
        // Every pass reads a key and its value; the loop ends at the dictionary's close or the
        // first token that does not fit.
        for (next(); token.kind != Token::DictClose;) {
            if (token.kind != Token::Name || token.text == "/Kids")
                break;
            if (token.text == "/Type") {
                if (typed || next().kind != Token::Name)
                    break;
                typed = true;
                pages = token.text == "/Pages";
                next();
            } else if (!skipValue(lexer, token)) {
                break;
            }
        }
        if (token.kind == Token::DictClose && isWord(next(), "endobj"))
            return !pages;
        return token.kind == Token::End ? std::nullopt : std::optional<bool>(false);
    }

    static bool isNumber(const Token& token, int expected) {
        return token.kind == Token::Integer && token.text == std::to_string(expected);
    }
    static bool isWord(const Token& token, std::string_view word) {
        return token.kind == Token::Word && token.text == word;
    }

    // Skips the value that follows a key and leaves `token` at the token after it: a reference, a
    // direct value, or an array or dictionary with everything in it. False for anything else,
    // with `token` at the token that does not fit.
    static bool skipValue(Lexer& lexer, Token& token) {
        switch ((token = lexer.next()).kind) {
        case Token::Integer:
            // A number, or the first of "N G R".
            if ((token = lexer.next()).kind != Token::Integer)
                return true;
            if (!isWord(token = lexer.next(), "R"))
                return false;
            break;
        case Token::Word:
            if (token.text != "true" && token.text != "false" && token.text != "null")
                return false;
            break;
        case Token::Real:
        case Token::Name:
        case Token::String:
            break;
        case Token::ArrayOpen:
        case Token::DictOpen:
            if (!skipContainer(lexer, token))
                return false;
            break;
        default:
            return false;
        }
        token = lexer.next();
        return true;
    }

    // Skips to the close of the container that `token` opens; closes must match their opens, and
    // containers nested deeper than kMaxNesting are left to qpdf.
    static bool skipContainer(Lexer& lexer, Token& token) {
        std::array<Token::Kind, kMaxNesting> closes;
        size_t depth = 0;
        closes[depth++] = closeOf(token.kind);
        while (depth > 0) {
            token = lexer.next();
            if (token.kind == Token::ArrayOpen || token.kind == Token::DictOpen) {
                if (depth == kMaxNesting)
                    return false;
                closes[depth++] = closeOf(token.kind);
            } else if (token.kind == Token::ArrayClose || token.kind == Token::DictClose) {
                if (token.kind != closes[--depth])
                    return false;
            } else if (token.kind == Token::Bad || token.kind == Token::End) {
                return false;
            }
        }
        return true;
    }

    static Token::Kind closeOf(Token::Kind open) {
        return open == Token::ArrayOpen ? Token::ArrayClose : Token::DictClose;
    }

    std::shared_ptr<InputSource> source_;
    std::map<QPDFObjGen, QPDFXRefEntry> xref_;
    std::vector<char> buffer_;
};

// The attributes a node passes on to its kids: its own where it has them, its parent's otherwise.
PdfPage passedOn(QPDFObjectHandle node, const PdfPage& parent) {
    return {node, ownOrInherited(node, "/Resources", parent.resources),
            ownOrInherited(node, "/MediaBox", parent.mediaBox), ownOrInherited(node, "/CropBox", parent.cropBox),
            ownOrInherited(node, "/Rotate", parent.rotate)};
}

}  // namespace

QPDFObjectHandle ownOrInherited(QPDFObjectHandle node, const char* key, const QPDFObjectHandle& inherited) {
    QPDFObjectHandle own = node.getKey(key);
    return own.isIndirect() || !own.isNull() ? own : inherited;
}

std::vector<PdfPage> readPageTree(QPDF& pdf, const std::shared_ptr<InputSource>& source) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        throw std::runtime_error("the document has no page tree");
    PageRecogniser recogniser(source, pdf.getXRefTable());
    // An intermediate node being walked: what it passes on to its kids and the next kid to visit.
    // The stack holds one frame per level, however many kids a node has.
    struct Frame {
        PdfPage attributes;
        QPDFObjectHandle kids;
        int next = 0;
    };
    std::vector<PdfPage> pages;
    std::vector<Frame> stack;
    std::set<QPDFObjGen> visited;
    // Takes one node: a page is added, an intermediate node becomes a new frame; anything else, and
    // a node visited before, is skipped.
    const auto visit = [&](QPDFObjectHandle node, const PdfPage& parent) {
        if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
            return;
        PdfPage page = parent;
        page.page = node;
        if (node.isIndirect() && recogniser.isPlainPage(node.getObjGen())) {
            pages.push_back(std::move(page));
            return;
        }
        if (!node.isDictionary())
            return;
        QPDFObjectHandle type = node.getKey("/Type");
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (type.isNameAndEquals("/Pages") || (kids.isArray() && !type.isNameAndEquals("/Page")))
            stack.push_back({passedOn(node, parent), kids.isArray() ? kids : QPDFObjectHandle::newArray()});
        else
            pages.push_back(std::move(page));
    };
    visit(root, PdfPage{});
    // Every step moves one frame to its next kid or removes the frame.
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.kids.getArrayNItems()) {
            stack.pop_back();
            continue;
        }
        QPDFObjectHandle kid = top.kids.getArrayItem(top.next++);
        const PdfPage parent = top.attributes;  // `top` may move when visit() adds a frame
        visit(kid, parent);
    }
    return pages;
}

}  // namespace PDF_TOOL
