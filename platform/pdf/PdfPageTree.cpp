#include "pdf/PdfPageTree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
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
    size_t begin = 0;       // offsets of the token's first byte and of the byte after it
    size_t end = 0;
};

// Splits bytes into tokens. The position only moves forward, and every byte is read below the
// end; running out of bytes inside a token, or at the end, gives End.
class Lexer {
public:
    explicit Lexer(std::string_view bytes) : bytes_(bytes) {}

    [[gnu::always_inline]] Token next() {
        skipSpaceAndComments();
        const size_t start = pos_;
        Token token = more() ? scan() : Token{Token::End, {}};
        token.begin = start;
        token.end = pos_;
        return token;
    }

    std::string_view slice(size_t begin, size_t end) const { return bytes_.substr(begin, end - begin); }

private:
    // The token that starts at the position, which is below the end.
    [[gnu::always_inline]] Token scan() {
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
        case '/': {
            // A name with # escapes is left to qpdf, which decodes them.
            bool escaped = false;
            for (; more() && isRegular(bytes_[pos_]); ++pos_)
                escaped |= bytes_[pos_] == '#';
            if (escaped)
                return {Token::Bad, {}};
            return {Token::Name, bytes_.substr(start, pos_ - start)};
        }
        default:
            skipRegular();
            return regular(bytes_.substr(start, pos_ - start));
        }
    }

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
            if (isSpace(bytes_[pos_])) {
                ++pos_;
            } else if (bytes_[pos_] == '%') {
                while (more() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n')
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

    // A number ([+-] digits [. digits], at least one digit) or a word. An integer beyond 64 bits
    // is bad: qpdf fails to read an object that holds one.
    static Token regular(std::string_view text) {
        size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
        size_t digits = 0, dots = 0;
        for (; i < text.size(); ++i) {
            if (text[i] >= '0' && text[i] <= '9')
                ++digits;
            else if (text[i] == '.')
                ++dots;
            else
                return {Token::Word, text};
        }
        if (digits == 0 || dots > 1)
            return {Token::Word, text};
        if (dots)
            return {Token::Real, text};
        const std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
        long long value = 0;
        if (number.size() > 18 &&
            std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
            return {Token::Bad, {}};
        return {Token::Integer, text};
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// The inheritable attributes a page tree node may give, in the order of PdfPage's fields.
constexpr std::array<std::string_view, 4> kInheritedKeys = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// What the walk takes of an object whose bytes plainly are a page or a page tree node.
struct PlainObject {
    enum Kind { Page, Node };
    Kind kind = Page;
    std::vector<QPDFObjGen> kids;                            // of a node: its /Kids, in order
    // Each inheritable value it gives, as written; the bytes stay in the recogniser until its next
    // read. Empty where it gives none.
    std::array<std::string_view, kInheritedKeys.size()> inherited;
};

// Tells from the bytes of an uncompressed object whether it plainly is a page dictionary or a
// page tree node, so that the walk need not have qpdf build objects for every node and page just
// to count them. It answers only where qpdf reads the same; anything it is not sure of (an object
// in an object stream, an offset that does not hold the object, a /Kids that is not an array of
// references, a /Type that is not a direct name, a key the walk reads given twice, a stream,
// escaped names, damaged syntax, an object longer than kMaxRecognisedObjectBytes, bytes beyond
// the recognition budget, a document qpdf has warned about) gets no answer, and the walk asks
// qpdf.
class PageRecogniser {
public:
    PageRecogniser(QPDF& pdf, std::shared_ptr<InputSource> source)
        : pdf_(pdf), source_(std::move(source)), xref_(pdf.getXRefTable()) {
        if (source_) {
            const qpdf_offset_t resume = source_->tell();
            source_->seek(0, SEEK_END);
            budget_ = uint64_t(source_->tell()) * kRecognisedBytesPerInputByte + kMaxRecognisedObjectBytes;
            if (!headerAtStart())
                budget_ = 0;
            source_->seek(resume, SEEK_SET);
        }
    }

    // One more than the largest object number of the cross-reference table, at most a few times
    // its number of entries, so that a flag per number stays within what the table holds.
    size_t objectNumbers() const {
        const size_t largest = xref_.empty() ? 0 : size_t(std::max(0, xref_.rbegin()->first.getObj()));
        return std::min(largest + 1, xref_.size() * 4 + 1024);
    }

    std::optional<PlainObject> read(QPDFObjGen object) {
        // A warning means damage, after which qpdf may repair its cross-reference table, or hold
        // objects it read before the repair at offsets the table no longer gives.
        if (pdf_.anyWarnings())
            return std::nullopt;
        const auto entry = xref_.find(object);
        if (!source_ || entry == xref_.end() || entry->second.getType() != 1)
            return std::nullopt;
        // qpdf takes an object at offset 0 for null.
        const qpdf_offset_t offset = entry->second.getOffset();
        if (offset <= 0)
            return std::nullopt;
        const qpdf_offset_t resume = source_->tell();
        std::optional<PlainObject> plain;
        // Most objects fit the first read; a longer one is read again at eight times the size,
        // up to the largest.
        for (size_t length = kFirstRead; budget_ > 0; length = std::min(length * 8, kMaxRecognisedObjectBytes)) {
            buffer_.resize(std::min<uint64_t>(length, budget_));
            source_->seek(offset, SEEK_SET);
            buffer_.resize(source_->read(buffer_.data(), buffer_.size()));
            PlainObject candidate;
            size_t scanned = 0;
            const Scan scan = readObject(std::string_view(buffer_.data(), buffer_.size()), object, candidate, scanned);
            budget_ -= std::min<uint64_t>(budget_, scanned);
            if (scan == Scan::Plain)
                plain = std::move(candidate);
            if (scan != Scan::Cut || buffer_.size() < length || length == kMaxRecognisedObjectBytes)
                break;
        }
        source_->seek(resume, SEEK_SET);
        return plain;
    }

private:
    static constexpr size_t kFirstRead = 512;

    // Whether the source starts with a header that qpdf takes ("%PDF-", digits, a dot, a digit).
    // Offsets in a document with bytes before its header count from the header, where qpdf reads
    // them, so the recogniser reads nothing of such a document.
    bool headerAtStart() {
        char header[64];
        source_->seek(0, SEEK_SET);
        const std::string_view bytes(header, source_->read(header, sizeof header));
        if (bytes.substr(0, 5) != "%PDF-")
            return false;
        const size_t dot = bytes.find_first_not_of("0123456789", 5);
        return dot != std::string_view::npos && dot > 5 && dot + 1 < bytes.size() && bytes[dot] == '.' &&
               bytes[dot + 1] >= '0' && bytes[dot + 1] <= '9';
    }
    static constexpr size_t kMaxNesting = 16;

    // Cut: the bytes end before the object does.
    enum class Scan { Plain, NotPlain, Cut };

    // "N G obj << ... >> endobj" with a /Type other than /Pages and no /Kids (a page), or with
    // /Kids, an array of references, and /Pages or no /Type (a node). `scanned` is how far the
    // bytes were read.
    static Scan readObject(std::string_view bytes, QPDFObjGen object, PlainObject& plain, size_t& scanned) {
        Lexer lexer(bytes);
        Token token{};
        const auto next = [&]() -> Token& { return token = lexer.next(); };
        const auto result = [&](Scan scan) {
            scanned = token.end;
            return token.kind == Token::End ? Scan::Cut : scan;
        };
        // The object starts at its offset: a comment before it is left to qpdf.
        if (!isNumber(next(), object.getObj()) ||
            (token.begin > 0 && bytes.substr(0, token.begin).find('%') != std::string_view::npos) ||
            !isNumber(next(), object.getGen()) || !isWord(next(), "obj") || next().kind != Token::DictOpen)
            return result(Scan::NotPlain);
        std::optional<std::string_view> type;
        bool kids = false;
        std::array<bool, kInheritedKeys.size()> given{};
        // Every pass reads a key and its value; the loop ends at the dictionary's close, and a
        // token that does not fit leaves the object to qpdf.
        for (next(); token.kind != Token::DictClose;) {
            if (token.kind != Token::Name)
                return result(Scan::NotPlain);
            const size_t key = size_t(std::find(kInheritedKeys.begin(), kInheritedKeys.end(), token.text) -
                                      kInheritedKeys.begin());
            if (token.text == "/Type") {
                if (type || next().kind != Token::Name)
                    return result(Scan::NotPlain);
                type = token.text;
                next();
            } else if (token.text == "/Kids") {
                if (kids || !readReferences(lexer, token, plain.kids))
                    return result(Scan::NotPlain);
                kids = true;
            } else if (key < kInheritedKeys.size()) {
                if (given[key] || !skipValue(lexer, token, &plain.inherited[key]))
                    return result(Scan::NotPlain);
                given[key] = true;
            } else if (!skipValue(lexer, token)) {
                return result(Scan::NotPlain);
            }
        }
        if (!isWord(next(), "endobj"))
            return result(Scan::NotPlain);
        if (!kids && type != "/Pages") {
            plain.kind = PlainObject::Page;
            return result(Scan::Plain);
        }
        plain.kind = PlainObject::Node;
        return result(kids && (!type || type == "/Pages") ? Scan::Plain : Scan::NotPlain);
    }

    // An integer of plain digits, without sign or leading zeros, that fits an int.
    static bool toInt(const Token& token, int& value) {
        const std::string_view text = token.text;
        if (token.kind != Token::Integer || text[0] < '0' || text[0] > '9' || (text[0] == '0' && text.size() > 1) ||
            text.size() > 10)
            return false;
        long long number = 0;
        for (char digit : text)
            number = number * 10 + (digit - '0');
        if (number > std::numeric_limits<int>::max())
            return false;
        value = int(number);
        return true;
    }
    static bool isNumber(const Token& token, int expected) {
        int value = 0;
        return toInt(token, value) && value == expected;
    }
    static bool isWord(const Token& token, std::string_view word) {
        return token.kind == Token::Word && token.text == word;
    }

    // Reads "[N G R ...]" after the /Kids key into `kids` and leaves `token` at the token after
    // it. False for an array that holds anything else or an object number below 1, with `token` at
    // the token that does not fit.
    static bool readReferences(Lexer& lexer, Token& token, std::vector<QPDFObjGen>& kids) {
        if ((token = lexer.next()).kind != Token::ArrayOpen)
            return false;
        // Every pass reads one reference or ends.
        for (int object = 0, generation = 0; (token = lexer.next()).kind != Token::ArrayClose;) {
            if (!toInt(token, object) || object < 1 || !toInt(token = lexer.next(), generation) ||
                !isWord(token = lexer.next(), "R"))
                return false;
            kids.emplace_back(object, generation);
        }
        token = lexer.next();
        return true;
    }

    // Skips the value that follows a key and leaves `token` at the token after it: a reference, a
    // direct value, or an array or dictionary with everything in it; `value`, when given, gets
    // its bytes. False for anything else, with `token` at the token that does not fit.
    static bool skipValue(Lexer& lexer, Token& token, std::string_view* value = nullptr) {
        const size_t begin = (token = lexer.next()).begin;
        size_t end = token.end;
        switch (token.kind) {
        case Token::Integer:
            // A number, or the first of "N G R".
            if ((token = lexer.next()).kind != Token::Integer) {
                if (value)
                    *value = lexer.slice(begin, end);
                return true;
            }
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
        end = token.end;
        if (value)
            *value = lexer.slice(begin, end);
        token = lexer.next();
        return true;
    }

    // Skips to the close of the container that `token` opens; closes must match their opens,
    // containers nested deeper than kMaxNesting are left to qpdf, and so are keywords other than
    // true, false, null and the R of a reference (qpdf gives up on an object with too many).
    static bool skipContainer(Lexer& lexer, Token& token) {
        std::array<Token::Kind, kMaxNesting> closes;
        size_t depth = 0;
        closes[depth++] = closeOf(token.kind);
        // Every pass reads one token; `integers` counts the integers just before it.
        for (int integers = 0; depth > 0; integers = token.kind == Token::Integer ? integers + 1 : 0) {
            token = lexer.next();
            if (token.kind == Token::ArrayOpen || token.kind == Token::DictOpen) {
                if (depth == kMaxNesting)
                    return false;
                closes[depth++] = closeOf(token.kind);
            } else if (token.kind == Token::ArrayClose || token.kind == Token::DictClose) {
                if (token.kind != closes[--depth])
                    return false;
            } else if (token.kind == Token::Word) {
                if (token.text != "true" && token.text != "false" && token.text != "null" &&
                    (token.text != "R" || integers < 2))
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

    QPDF& pdf_;
    std::shared_ptr<InputSource> source_;
    std::map<QPDFObjGen, QPDFXRefEntry> xref_;
    std::vector<char> buffer_;
    uint64_t budget_ = 0;  // bytes the recogniser may still scan
};


// The indirect objects that the walk has visited: a flag per object number below `numbers` for
// generation 0, as nearly every object is, and a set for the others.
class VisitedObjects {
public:
    explicit VisitedObjects(size_t numbers) : flags_(numbers) {}

    // True the first time `object` is given.
    bool firstVisit(QPDFObjGen object) {
        const size_t number = size_t(object.getObj());
        if (object.getGen() != 0 || object.getObj() < 0 || number >= flags_.size())
            return others_.insert(object).second;
        const bool first = !flags_[number];
        flags_[number] = true;
        return first;
    }

private:
    std::vector<bool> flags_;
    std::set<QPDFObjGen> others_;
};

// The attributes a node passes on to its kids: its own where it has them, its parent's otherwise.
PdfPage passedOn(QPDFObjectHandle node, const PdfPage& parent) {
    return {node, node.getObjGen(), ownOrInherited(node, "/Resources", parent.resources),
            ownOrInherited(node, "/MediaBox", parent.mediaBox), ownOrInherited(node, "/CropBox", parent.cropBox),
            ownOrInherited(node, "/Rotate", parent.rotate)};
}

// The same for a node read from its bytes: each value it gives is parsed by qpdf from the bytes
// as written. Nothing when a value does not parse, or when the document is encrypted (its strings
// would need decrypting); qpdf then reads the node.
std::optional<PdfPage> passedOn(QPDF& pdf, const PlainObject& plain, const PdfPage& parent) {
    PdfPage result = parent;
    QPDFObjectHandle* const fields[] = {&result.resources, &result.mediaBox, &result.cropBox, &result.rotate};
    for (size_t i = 0; i < kInheritedKeys.size(); ++i) {
        if (plain.inherited[i].empty())
            continue;
        if (pdf.isEncrypted())
            return std::nullopt;
        try {
            QPDFObjectHandle own = QPDFObjectHandle::parse(&pdf, std::string(plain.inherited[i]));
            if (own.isIndirect() || !own.isNull())
                *fields[i] = own;
        } catch (...) {
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace

QPDFObjectHandle pageObject(QPDF& pdf, const PdfPage& page) {
    return page.page.isInitialized() ? page.page : pdf.getObject(page.object);
}

QPDFObjectHandle ownOrInherited(QPDFObjectHandle node, const char* key, const QPDFObjectHandle& inherited) {
    QPDFObjectHandle own = node.getKey(key);
    return own.isIndirect() || !own.isNull() ? own : inherited;
}

std::vector<PdfPage> readPageTree(QPDF& pdf, const std::shared_ptr<InputSource>& source) {
    PageRecogniser recogniser(pdf, source);
    // An intermediate node being walked: what it passes on to its kids, its kids (the array qpdf
    // read, or the references read from its bytes) and the next kid to visit. The stack holds one
    // frame per level, however many kids a node has.
    struct Frame {
        PdfPage attributes;
        QPDFObjectHandle kids;
        std::vector<QPDFObjGen> kidsFromBytes;
        size_t count = 0;
        size_t next = 0;
    };
    std::vector<PdfPage> pages;
    std::vector<Frame> stack;
    VisitedObjects visited(recogniser.objectNumbers());
    // Takes one node, given by its handle, or by its object number alone when it was named in the
    // bytes of its parent: a page is added, an intermediate node becomes a new frame; anything
    // else, and a node visited before, is skipped. True when the node is a dictionary. `parent` is
    // read only before a frame is added.
    const auto visit = [&](QPDFObjectHandle node, QPDFObjGen object, const PdfPage& parent) {
        const bool indirect = !node.isInitialized() || node.isIndirect();
        if (indirect && !visited.firstVisit(object))
            return true;
        PdfPage page = parent;
        page.page = node;
        page.object = object;
        if (std::optional<PlainObject> plain = indirect ? recogniser.read(object) : std::nullopt) {
            if (plain->kind == PlainObject::Page) {
                pages.push_back(std::move(page));
                return true;
            }
            if (std::optional<PdfPage> attributes = passedOn(pdf, *plain, parent)) {
                const size_t count = plain->kids.size();
                stack.push_back({std::move(*attributes), QPDFObjectHandle(), std::move(plain->kids), count});
                return true;
            }
        }
        if (!node.isInitialized())
            node = page.page = pdf.getObject(object);
        if (!node.isDictionary())
            return false;
        QPDFObjectHandle type = node.getKey("/Type");
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (type.isNameAndEquals("/Pages") || (kids.isArray() && !type.isNameAndEquals("/Page"))) {
            const size_t count = kids.isArray() ? size_t(kids.getArrayNItems()) : 0;
            stack.push_back({passedOn(node, parent), kids, {}, count});
        } else {
            pages.push_back(std::move(page));
        }
        return true;
    };
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!visit(root, root.getObjGen(), PdfPage{}))
        throw std::runtime_error("the document has no page tree");
    // Every step moves one frame to its next kid or removes the frame.
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.count) {
            stack.pop_back();
            continue;
        }
        const size_t index = top.next++;
        // visit() reads the parent's attributes before it adds a frame, which may move `top`.
        if (top.kids.isArray()) {
            QPDFObjectHandle kid = top.kids.getArrayItem(int(index));
            visit(kid, kid.getObjGen(), top.attributes);
        } else {
            visit(QPDFObjectHandle(), top.kidsFromBytes[index], top.attributes);
        }
    }
    return pages;
}

}  // namespace PDF_TOOL
