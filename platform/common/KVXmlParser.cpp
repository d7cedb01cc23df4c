#include "common/KVXmlParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/KVCommonErrors.h"
#include "common/KVError.h"
#include "common/KVNameTable.h"

namespace KvoCommon {

namespace {

// Bytes handed to the parser at a time: the first piece is small, and each next one doubles up to
// the largest, so a reader that wants the root element only (which the parser reaches once the
// piece holding its start tag is parsed) costs a few hundred bytes of parsing, not a whole piece.
constexpr int kFirstPieceSize = 256;
constexpr int kPieceSize = 4096;

// Bytes of distinct names (element and attribute names, prefixes, namespace names) that the
// parser's name dictionary may hold. Its look-up slows down with every distinct name, so this
// bounds the time a document of many distinct names takes; a document beyond it is refused.
constexpr size_t kMaxNameBytes = size_t{1} << 20;

// Bytes of names that a finished parser's context may hold and still be kept for the next
// document; one that grew beyond them is freed, so past documents' names do not slow down the
// look-ups of the next one.
constexpr size_t kReusedNameBytes = size_t{64} << 10;

std::string utf8(const UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

std::string narrow(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Names and values in UTF-8 as the parser hands them over; a value becomes a UnicodeString when
// it is asked for.
struct Attribute {
    std::string localName;
    std::string ns;
    std::string value;
};

struct Event {
    int step = 0;  // a KVXmlParser::Step, or 0 for an error
    std::string localName;
    std::string ns;
    std::vector<Attribute> attributes;
    UnicodeString text;  // character data, or the error's message
    int depth = 0;
};

// The events met and not yet stepped to, first in first out. A vector read from a head index: it
// allocates nothing until an event comes, and its room is reused once every event is taken.
class EventQueue {
public:
    bool empty() const { return head_ == events_.size(); }
    Event& front() { return events_[head_]; }
    Event& back() { return events_.back(); }
    void push_back(Event&& event) { events_.push_back(std::move(event)); }
    Event& emplace_back() { return events_.emplace_back(); }
    void pop_back() { events_.pop_back(); }
    void pop_front() {
        if (++head_ == events_.size()) {
            events_.clear();
            head_ = 0;
        }
    }

private:
    std::vector<Event> events_;
    size_t head_ = 0;
};

// While a parser works, libxml2's messages that carry no parser context (encoding and I/O errors)
// go to that parser's structured handler, and its generic messages nowhere: none reaches the
// process's standard error. The handlers in place before are put back afterwards.
class MessageRouting {
public:
    MessageRouting(void* parser, xmlStructuredErrorFunc handler)
        : structured_(xmlStructuredError), structuredData_(xmlStructuredErrorContext), generic_(xmlGenericError),
          genericData_(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(parser, handler);
        xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
    }
    ~MessageRouting() {
        xmlSetStructuredErrorFunc(structuredData_, structured_);
        xmlSetGenericErrorFunc(genericData_, generic_);
    }
    MessageRouting(const MessageRouting&) = delete;
    MessageRouting& operator=(const MessageRouting&) = delete;

private:
    static void ignoreGeneric(void*, const char*, ...) {}

    xmlStructuredErrorFunc structured_;
    void* structuredData_;
    xmlGenericErrorFunc generic_;
    void* genericData_;
};

// The parser's input buffer is made at the size of the first piece rather than at libxml2's
// default of 8 KiB: a reader that wants the root element only never needs more, and the buffer
// grows as later pieces come. The default is this thread's libxml2 setting, put back at once.
class SmallInputBuffer {
public:
    SmallInputBuffer() : saved_(xmlDefaultBufferSize) { xmlDefaultBufferSize = kFirstPieceSize; }
    ~SmallInputBuffer() { xmlDefaultBufferSize = saved_; }
    SmallInputBuffer(const SmallInputBuffer&) = delete;
    SmallInputBuffer& operator=(const SmallInputBuffer&) = delete;

private:
    int saved_;
};

// One idle parser context per thread. Building a context (its dictionary, tables and handler)
// costs about as much as reading a short document's root element, so a finished parser leaves
// its context here and the next one resets it (xmlCtxtResetPush), which clears every state of
// the document before and keeps the allocations.
class IdleContext {
public:
    IdleContext() = default;
    IdleContext(const IdleContext&) = delete;
    IdleContext& operator=(const IdleContext&) = delete;
    ~IdleContext() { keep(nullptr); }

    xmlParserCtxtPtr take() { return std::exchange(context_, nullptr); }
    void keep(xmlParserCtxtPtr context) {
        if (context_)
            xmlFreeParserCtxt(context_);
        context_ = context;
    }

    static IdleContext& ofThisThread() {
        thread_local IdleContext idle;
        return idle;
    }

private:
    xmlParserCtxtPtr context_ = nullptr;
};

// The root element's start tag read from a document's first piece without libxml2, when the
// piece holds it in a plain form that libxml2 reads without a message and without changing a
// byte: the declaration exactly as kPlainDeclaration or none, white space, then a start tag
// whose element and attribute names are ASCII letters, digits, '_', '-' and '.' (no prefix),
// whose values are printable ASCII without '&' and '<', whose attributes are distinct, and whose
// namespace declaration, if any, names one of the namespaces the readers know. Anything else
// (a byte-order mark, a DOCTYPE, a comment, entity references, white space to normalise in a
// value, a start tag that the piece cuts) is left to libxml2.
class PlainRootReader {
public:
    explicit PlainRootReader(std::string_view piece) : text_(piece) {}

    // The root's start event, or false when the piece holds no plain start tag. Each name and
    // value is copied once, from the piece into the attribute it belongs to.
    bool read(Event& root) {
        if (text_.starts_with("<?xml")) {
            if (!text_.starts_with(kPlainDeclaration))
                return false;
            at_ = kPlainDeclaration.size();
        }
        skipSpace();
        std::string_view rootName;
        if (!take('<') || !name(rootName))
            return false;
        root.localName.assign(rootName);
        std::string_view ns;
        bool declared = false;
        // Room for the attributes of a usual root, made once.
        root.attributes.reserve(kUsualRootAttributes);
        for (;;) {
            const bool spaced = skipSpace();
            if (take('>'))
                break;
            if (take('/')) {
                if (take('>'))
                    break;
                return false;
            }
            std::string_view localName, text;
            if (!spaced || !name(localName) || (skipSpace(), !take('=')) || (skipSpace(), !value(text)))
                return false;
            if (localName == "xmlns") {
                if (declared || !isKnownNamespace(text))
                    return false;
                declared = true;
                ns = text;
                continue;
            }
            for (const Attribute& before : root.attributes)
                if (before.localName == localName)
                    return false;
            Attribute& a = root.attributes.emplace_back();
            a.localName.assign(localName);
            a.value.assign(text);
        }
        root.step = KVXmlParser::STEP_START_ELEMENT;
        root.ns.assign(ns);
        return true;
    }

private:
    static constexpr size_t kUsualRootAttributes = 8;
    static constexpr std::string_view kPlainDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

    // The bytes that may start a name (letters, '_') and those that may continue one (also digits,
    // '-' and '.'), looked up rather than compared, so a name costs one test a byte.
    static constexpr uint8_t kStartsName = 1;
    static constexpr uint8_t kContinuesName = 2;
    static constexpr std::array<uint8_t, 256> kNameBytes = [] {
        std::array<uint8_t, 256> bytes{};
        for (int c = 0; c < 256; ++c) {
            const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            const bool more = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
            bytes[size_t(c)] = uint8_t((start ? kStartsName : 0) | (more ? kContinuesName : 0));
        }
        return bytes;
    }();
    bool isNameByte(size_t at, uint8_t kind) const {
        return at < text_.size() && (kNameBytes[static_cast<unsigned char>(text_[at])] & kind) != 0;
    }
    static bool isKnownNamespace(std::string_view uri) {
        static const std::array<std::string, 3> known = {utf8(KVNameTable::SVG_NAMESPACE),
                                                         utf8(KVNameTable::MATHML_NAMESPACE),
                                                         utf8(KVNameTable::VEXUM_NAMESPACE)};
        return std::find(known.begin(), known.end(), uri) != known.end();
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool skipSpace() {
        const size_t start = at_;
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
        return at_ > start;
    }
    bool name(std::string_view& out) {
        const size_t start = at_;
        if (!isNameByte(at_, kStartsName))
            return false;
        while (isNameByte(++at_, kContinuesName)) {
        }
        out = text_.substr(start, at_ - start);
        return true;
    }
    bool value(std::string_view& out) {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
            return false;
        const char quote = text_[at_++];
        const size_t start = at_;
        const size_t end = text_.find(quote, start);
        if (end == std::string_view::npos)
            return false;
        // Every byte is tested without an early exit: one branch a value, not one a byte.
        bool plain = true;
        for (size_t i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            plain &= (c >= 0x20) & (c <= 0x7E) & (c != '&') & (c != '<');
        }
        if (!plain)
            return false;
        out = text_.substr(start, end - start);
        at_ = end + 1;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

// A push parser whose callbacks queue events; steps take them off the queue and feed the parser
// more of the stream when it is empty.
struct KVXmlParser::Events {
    std::istream& stream;
    std::string baseUri;
    std::string encoding;
    xmlParserCtxtPtr context = nullptr;
    EventQueue queue;
    Event current;
    int depth = 0;
    bool finished = false;  // the last piece went to the parser
    bool failed = false;    // an error is queued
    bool rootOnly = false;  // stop at the end of the root element's start tag
    bool stoppedAtRoot = false;
    uint64_t readLimit = 0; // bytes of the stream the parser may read, 0 for no limit
    uint64_t bytesRead = 0;
    size_t nameLimit = kMaxNameBytes;  // the dictionary's usage at which names are refused
    int pieceSize = kFirstPieceSize;

    Events(std::istream& in, std::string base, std::string charset)
        : stream(in), baseUri(std::move(base)), encoding(std::move(charset)) {}

    ~Events() {
        if (context) {
            const MessageRouting routing(this, onContextFreeError);
            xmlFreeDoc(context->myDoc);  // the shell that holds the internal subset's entities
            context->myDoc = nullptr;
            // A context that met damage is not kept: nothing of it is trusted for the next document.
            if (!failed && xmlDictGetUsage(context->dict) <= kReusedNameBytes) {
                context->_private = nullptr;
                IdleContext::ofThisThread().keep(context);
            } else {
                xmlFreeParserCtxt(context);
            }
        }
    }

    // The events of a parser context; contexts that the parser makes for entity content carry the
    // same private pointer.
    static Events* of(void* ctx) { return static_cast<Events*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }
    // The events of the document's own context: what the parser meets inside the replacement text
    // of an entity reference is left out, so references in content are not expanded.
    static Events* documentOf(void* ctx) {
        Events* self = of(ctx);
        return self && self->context == ctx ? self : nullptr;
    }

    void push(Event event) {
        if (!failed)
            queue.push_back(std::move(event));
    }

    void pushError(const UnicodeString& message) {
        if (failed)
            return;
        Event e;
        e.text = message;
        queue.push_back(std::move(e));
        failed = true;
    }

    // Text as the parser hands it over, in UTF-8; references to entities of the internal subset,
    // which it keeps as written in attribute values and namespace names, are replaced.
    static std::string decoded(void* ctx, const xmlChar* text, int length) {
        if (!std::memchr(text, '&', static_cast<size_t>(length)))
            return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        xmlChar* replaced =
            xmlStringLenDecodeEntities(static_cast<xmlParserCtxtPtr>(ctx), text, length, XML_SUBSTITUTE_REF, 0, 0, 0);
        std::string result = narrow(replaced);
        xmlFree(replaced);
        return result;
    }

    static std::string decodedName(void* ctx, const xmlChar* name) {
        return name ? decoded(ctx, name, xmlStrlen(name)) : std::string();
    }

    static void onStart(void* ctx, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes) {
        Events* self = documentOf(ctx);
        if (!self)
            return;
        Event e;
        e.step = STEP_START_ELEMENT;
        e.localName = narrow(localName);
        e.ns = decodedName(ctx, uri);
        e.depth = self->depth++;
        // Five pointers per attribute: local name, prefix, namespace, value start, value end.
        e.attributes.reserve(static_cast<size_t>(attributeCount));
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            e.attributes.push_back({narrow(a[0]), decodedName(ctx, a[2]), decoded(ctx, a[3], static_cast<int>(a[4] - a[3]))});
        }
        const bool stop = self->rootOnly && e.depth == 0;
        self->push(std::move(e));
        if (stop) {
            // Nothing after the root's start tag is parsed, even of the piece at hand.
            self->stoppedAtRoot = true;
            xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
        }
    }

    static void onEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Events* self = documentOf(ctx);
        if (!self)
            return;
        Event e;
        e.step = STEP_END_ELEMENT;
        e.depth = --self->depth;
        self->push(std::move(e));
    }

    static void onText(void* ctx, const xmlChar* text, int length) {
        Events* self = documentOf(ctx);
        if (!self)
            return;
        const UnicodeString piece = UnicodeString::fromUTF8(std::string_view(reinterpret_cast<const char*>(text), length));
        // The parser hands long text over in pieces; a step gives it whole.
        if (!self->queue.empty() && self->queue.back().step == STEP_TEXT) {
            self->queue.back().text += piece;
            return;
        }
        Event e;
        e.step = STEP_TEXT;
        e.text = piece;
        e.depth = self->depth;
        self->push(std::move(e));
    }

    static void onEndDocument(void* ctx) {
        if (Events* self = documentOf(ctx)) {
            Event e;
            e.step = STEP_END;
            self->push(std::move(e));
        }
    }

    static void onError(void* ctx, xmlErrorPtr error) {
        if (Events* self = of(ctx))
            self->report(error);
    }

    // Messages raised without a parser context; routed here with this object as their data.
    static void onContextFreeError(void* events, xmlErrorPtr error) { static_cast<Events*>(events)->report(error); }

    void report(xmlErrorPtr error) {
        if (!error || error->level < XML_ERR_ERROR)
            return;
        UnicodeString message = UnicodeString::fromUTF8(error->message ? error->message : "XML parse error");
        message.trim();
        if (error->code == XML_ERR_NO_MEMORY && context && context->dict &&
            xmlDictGetUsage(context->dict) + kPieceSize >= nameLimit)
            message = UnicodeString(u"The document holds more distinct names than the parser takes");
        if (error->line > 0)
            message = UnicodeString(u"line ") + UnicodeString::fromUTF8(std::to_string(error->line)) + u": " + message;
        pushError(message);
    }

    // External entities and the external subset are never read.
    static xmlParserInputPtr refuseEntity(void*, const xmlChar*, const xmlChar*) { return nullptr; }
    static void skipExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

    // libxml2's own handlers, whose entity bookkeeping of the internal subset the parser uses.
    static const xmlSAXHandler& libraryHandlers() {
        static const xmlSAXHandler handlers = [] {
            xmlSAXHandler sax{};
            xmlSAXVersion(&sax, 2);
            return sax;
        }();
        return handlers;
    }

    // The document shell that holds the internal subset's entities is made for a document that
    // has an internal subset only, where libxml2 makes it for every document.
    static void onInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
        if (!static_cast<xmlParserCtxtPtr>(ctx)->myDoc)
            libraryHandlers().startDocument(ctx);
        libraryHandlers().internalSubset(ctx, name, externalId, systemId);
    }
    static void skipReference(void*, const xmlChar*) {}

    void start(const char* piece, int length) {
        static std::once_flag initialised;
        std::call_once(initialised, xmlInitParser);
        const char* base = baseUri.empty() ? nullptr : baseUri.c_str();
        const SmallInputBuffer smallBuffer;
        // An empty document takes a new context, which reports it as a new one does.
        if (xmlParserCtxtPtr idle = length > 0 ? IdleContext::ofThisThread().take() : nullptr) {
            idle->_private = this;
            if (xmlCtxtResetPush(idle, piece, length, base, nullptr) == 0)
                context = idle;
            else
                xmlFreeParserCtxt(idle);
        }
        if (!context)
            context = newContext(piece, length, base);
        context->_private = this;
        // Without XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_DTDVALID: no entity expansion in
        // content, no DTD loading.
        xmlCtxtUseOptions(context, XML_PARSE_NONET);
        // Each document may add as many bytes of names, whatever a reused dictionary holds.
        nameLimit = xmlDictGetUsage(context->dict) + kMaxNameBytes;
        xmlDictSetLimit(context->dict, nameLimit);
        if (!encoding.empty())
            xmlSwitchEncoding(context, xmlParseCharEncoding(encoding.c_str()));
    }

    static xmlParserCtxtPtr newContext(const char* piece, int length, const char* base) {
        xmlSAXHandler sax = libraryHandlers();
        sax.startDocument = nullptr;
        sax.internalSubset = onInternalSubset;
        sax.startElementNs = onStart;
        sax.endElementNs = onEnd;
        sax.characters = onText;
        sax.cdataBlock = onText;
        sax.ignorableWhitespace = onText;
        sax.endDocument = onEndDocument;
        sax.resolveEntity = refuseEntity;
        sax.externalSubset = skipExternalSubset;
        sax.reference = skipReference;
        sax.comment = nullptr;
        sax.processingInstruction = nullptr;
        sax.warning = nullptr;
        sax.error = nullptr;
        sax.fatalError = nullptr;
        sax.serror = onError;
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, piece, length, base);
        if (!context)
            throw KVError(KV_ERROR_XML_PARSE, UnicodeString(u"Cannot start the XML parser"));
        return context;
    }

    // Reads the root's start tag from the first piece when it is plain, as the parser would have
    // read it, and stops there. The event is built where it is queued: at the first piece the
    // queue is empty and holds no error.
    bool readPlainRoot(std::string_view piece) {
        Event& root = queue.emplace_back();
        if (!PlainRootReader(piece).read(root)) {
            queue.pop_back();
            return false;
        }
        root.depth = depth++;
        stoppedAtRoot = true;
        finished = true;
        return true;
    }

    // Hands the next piece of the stream to the parser; past the read limit, an error instead.
    void feed() {
        char piece[kPieceSize];
        // A short read leaves eof and fail set; read again so that damage behind it is met.
        stream.clear(stream.rdstate() & std::ios_base::badbit);
        const uint64_t wanted = static_cast<uint64_t>(pieceSize);
        pieceSize = std::min(pieceSize * 2, kPieceSize);
        const uint64_t room = readLimit > 0 ? readLimit - std::min(readLimit, bytesRead) : wanted;
        if (room == 0 && stream.peek() != std::char_traits<char>::eof()) {
            pushError(UnicodeString(u"The document is longer than ") +
                      UnicodeString::fromUTF8(std::to_string(readLimit)) + u" bytes; the rest is not read");
            return;
        }
        stream.clear(stream.rdstate() & std::ios_base::badbit);
        stream.read(piece, static_cast<std::streamsize>(std::min(room, wanted)));
        const int got = static_cast<int>(stream.gcount());
        bytesRead += static_cast<uint64_t>(got);
        if (got == 0 && stream.bad()) {
            pushError(UnicodeString(u"Cannot read the XML data"));
            return;
        }
        if (!context && rootOnly && encoding.empty() && readPlainRoot(std::string_view(piece, static_cast<size_t>(got))))
            return;
        const MessageRouting routing(this, onContextFreeError);
        if (!context && encoding.empty() && got > 0 && !mayBeginDocument(static_cast<unsigned char>(piece[0]))) {
            pushError(UnicodeString(u"line 1: Start tag expected, '<' not found"));
            return;
        }
        if (!context) {
            start(piece, got);
            xmlParseChunk(context, nullptr, 0, got == 0);  // parses the first piece
        } else {
            xmlParseChunk(context, piece, got, got == 0);
        }
        finished = got == 0 || stoppedAtRoot;
    }
};

bool KVXmlParser::mayBeginDocument(unsigned char c) {
    switch (c) {
    case '<': case ' ': case '\t': case '\n': case '\r':
    case 0x00: case 0x4C: case 0xEF: case 0xFE: case 0xFF: return true;
    default: return false;
    }
}

KVXmlParser::KVXmlParser(std::istream& stream, const UnicodeString& baseUri, const UnicodeString& encoding)
    : events_(std::make_unique<Events>(stream, utf8(baseUri), utf8(encoding))) {}

KVXmlParser::~KVXmlParser() = default;

void KVXmlParser::setOption(int option, int value) {
    if (option == OPTION_CHECK_ONLY)
        checkOnly_ = value == 1;
    else if (option == OPTION_ROOT_ONLY)
        events_->rootOnly = value == 1;
    else if (option == OPTION_READ_LIMIT)
        events_->readLimit = value > 0 ? static_cast<uint64_t>(value) : 0;
}

int KVXmlParser::step() {
    const int step = tryStep();
    if (step == STEP_ERROR)
        throw KVError(KV_ERROR_XML_PARSE, events_->queue.front().text);
    return step;
}

int KVXmlParser::tryStep() {
    Events& e = *events_;
    // Every pass takes an event or feeds a piece of the stream; once the stream is used up the
    // parser has queued the end of the document or an error.
    for (;;) {
        if (e.queue.empty()) {
            if (e.finished) {
                if (e.current.step == STEP_END)
                    return STEP_END;
                e.pushError(UnicodeString(e.stoppedAtRoot ? u"Only the root element was read"
                                                          : u"The XML document ends early"));
            } else {
                e.feed();
            }
            continue;
        }
        if (e.queue.front().step == STEP_ERROR)
            return STEP_ERROR;  // stays: later steps fail alike
        e.current = std::move(e.queue.front());
        e.queue.pop_front();
        if (!checkOnly_ || e.current.step == STEP_END)
            return e.current.step;
    }
}

KVName KVXmlParser::getLocalName() const {
    return KVNameTable::lookupSharedName(UnicodeString::fromUTF8(events_->current.localName));
}

KVName KVXmlParser::getNamespace() const {
    return KVNameTable::lookupSharedName(UnicodeString::fromUTF8(events_->current.ns));
}

UnicodeString KVXmlParser::getAttributeValue(const KVName& namespaceName, const KVName& localName) const {
    // The empty name's text without a look-up in the name table.
    const std::string_view ns =
        namespaceName.isEmpty() ? std::string_view() : KVNameTable::getSharedNameUtf8(namespaceName.getEnum());
    return UnicodeString::fromUTF8(getAttributeUtf8(ns, KVNameTable::getSharedNameUtf8(localName.getEnum())));
}

std::string_view KVXmlParser::getAttributeUtf8(std::string_view namespaceText, std::string_view localText) const {
    for (const Attribute& a : events_->current.attributes)
        if (a.localName == localText && a.ns == namespaceText)
            return a.value;
    return {};
}

UnicodeString KVXmlParser::getText() const { return events_->current.text; }

int KVXmlParser::getDepth() const { return events_->current.depth; }

}  // namespace KvoCommon
