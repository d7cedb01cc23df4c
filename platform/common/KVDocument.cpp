#include "common/KVDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/KVCommonErrors.h"
#include "common/KVError.h"
#include "common/KVMemStreamBuf.h"
#include "common/KVNameTable.h"
#include "common/KVShortCopy.h"

namespace KvoCommon {

namespace {

constexpr size_t kFlushSize = 1 << 16;
// Room the writer makes at its start: enough for a chart document, so its text grows rarely.
constexpr size_t kFirstBufferSize = 1 << 13;

bool isXmlChar(UChar32 c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Which bytes are written as they stand in text and in attributes: ASCII from the space on, but
// for & < > and ".
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (unsigned c = 0x20; c < 0x80; ++c)
        plain[c] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
}();

bool isPlain(unsigned char c) { return kPlain[c]; }

// Whether a word holds a byte that is not plain: one below 0x20, from 0x80 on, or one of & < > ".
bool hasSpecialByte(const char* at) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    const auto hasZero = [](uint64_t w) { return (w - kOnes) & ~w & kHigh; };
    uint64_t w;
    std::memcpy(&w, at, 8);
    const uint64_t special = hasZero(w ^ (kOnes * '&')) | hasZero(w ^ (kOnes * '<')) | hasZero(w ^ (kOnes * '>')) |
                             hasZero(w ^ (kOnes * '"'));
    return ((w & kHigh) | ((w - kOnes * 0x20) & ~w & kHigh) | special) != 0;
}

#if defined(__SSE2__)
// The same for sixteen bytes: as signed bytes, those from 0x80 on are negative, so one comparison
// finds them with those below 0x20.
bool hasSpecialByte16(const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i control = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    return _mm_movemask_epi8(_mm_or_si128(control, markup)) != 0;
}
#endif

// Whether every byte of the text is plain, looked at sixteen or eight bytes at a time; the last
// piece overlaps the one before it rather than being looked at byte by byte.
bool isAllPlain(std::string_view text) {
    const char* data = text.data();
    const size_t n = text.size();
#if defined(__SSE2__)
    if (n >= 16) {
        for (size_t i = 0; i + 16 <= n; i += 16)
            if (hasSpecialByte16(data + i))
                return false;
        return !hasSpecialByte16(data + n - 16);
    }
#endif
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8)
            if (hasSpecialByte(data + i))
                return false;
        return !hasSpecialByte(data + n - 8);
    }
    for (size_t i = 0; i < n; ++i)
        if (!isPlain(static_cast<unsigned char>(data[i])))
            return false;
    return true;
}

// What an ASCII byte is written as, or empty when it is written as it stands.
std::string_view asciiEscape(unsigned char c, bool attribute) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '"': return attribute ? "&quot;" : std::string_view();
    default: return c < 0x20 && c != '\t' && c != '\n' ? kReplacement : std::string_view();
    }
}

// The namespace an element is written in, with its prefix: its own, else its parent's.
std::pair<KVName, KVName> effectiveNamespace(const KVNode* node) {
    for (; node && node->isElement(); node = node->getParent())
        if (!node->getNamespace().isEmpty())
            return {node->getNamespace(), node->getPrefix()};
    return {};
}

// The most bytes that escaping writes for one byte of text ("&quot;").
constexpr size_t kMostEscapedPerByte = 6;

// Writes UTF-8 text escaped at `out`, which has room for kMostEscapedPerByte bytes per byte of
// text, copying the runs that need no escape whole; returns the end. A byte sequence that is not
// UTF-8, and a character that XML 1.0 does not allow, become U+FFFD.
char* escapeInto(char* out, std::string_view text, bool attribute) {
    size_t run = 0;
    for (size_t i = 0; i < text.size();) {
        // Plain bytes are passed over in a tight loop; only the others are looked at.
        while (i < text.size() && isPlain(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t at = i;
        std::string_view replacement;
        if (c < 0x80) {
            replacement = asciiEscape(c, attribute);
            ++i;
        } else {
            // One character, decoded from at most its four bytes.
            int32_t length = 0;
            UChar32 decoded = 0;
            U8_NEXT(text.data() + at, length, static_cast<int32_t>(std::min<size_t>(text.size() - at, 4)), decoded);
            i += static_cast<size_t>(length);
            if (decoded < 0 || !isXmlChar(decoded))
                replacement = kReplacement;
        }
        if (replacement.empty())
            continue;
        out = std::copy(text.data() + run, text.data() + at, out);
        out = std::copy(replacement.begin(), replacement.end(), out);
        run = i;
    }
    return std::copy(text.data() + run, text.data() + text.size(), out);
}

// The document text being made: room is made before each piece, so pieces are copied straight
// into it. Into a memory stream the text is made in the stream's own blocks; a piece that does
// not fit in the rest of a block is made apart and written after it. Into any other stream it
// is made in a buffer that goes to the stream when it grows past kFlushSize, and at the end.
class Writer {
public:
    explicit Writer(std::ostream& out)
        : out_(out), memory_(out.good() && !out.tie() ? dynamic_cast<KVMemStreamBuf*>(out.rdbuf()) : nullptr) {}
    ~Writer() { flush(); }

    void raw(std::string_view text) { end_ = copy(text, room(text.size())); }

    // Writes a shared name's text, escaped.
    void putName(const KVName& name) {
        if (const NameSlot* slot = knownName(name)) {
            char* at = room(kSlotText);
            std::memcpy(at, slot->text, kSlotText);
            end_ = at + slot->size;
        } else {
            raw(newNameText(name));
        }
    }

    // Writes `node` and what is below it; `scope` holds the namespace bindings declared around it,
    // `outer` the namespace (with its prefix) that an element without one of its own is written in,
    // and `outerBound` whether scope binds that prefix to it (as it does below an element).
    void node(const KVNode& n, std::vector<std::pair<KVName, KVName>>& scope, const std::pair<KVName, KVName>& outer,
              bool outerBound = false) {
        if (n.isTextNode()) {
            const std::string& text = n.getUtf8Text();
            end_ = escapeInto(room(text.size() * kMostEscapedPerByte), text, false);
            return;
        }
        if (!n.isElement()) {
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope, {});
            return;
        }
        const std::pair<KVName, KVName> own =
            n.getNamespace().isEmpty() ? outer : std::pair<KVName, KVName>(n.getNamespace(), n.getPrefix());
        const auto& [ns, prefix] = own;
        tagName("<", prefix, n.getName());
        const size_t scopeSize = scope.size();
        // An element in the namespace of its parent, which is bound, declares nothing.
        if (!(outerBound && own == outer) && boundNamespace(scope, prefix) != ns) {
            raw(" xmlns");
            if (!prefix.isEmpty()) {
                raw(":");
                putName(prefix);
            }
            raw("=\"");
            putName(ns);
            raw("\"");
            scope.emplace_back(prefix, ns);
        }
        attributes(n);
        if (n.getChildren().empty()) {
            raw("/>");
        } else {
            raw(">");
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope, own, true);
            tagName("</", prefix, n.getName());
            raw(">");
        }
        scope.resize(scopeSize);
    }

private:
    static char* copy(std::string_view text, char* at) { return std::copy(text.begin(), text.end(), at); }

    // Where `count` more bytes go.
    char* room(size_t count) {
        if (static_cast<size_t>(limit_ - end_) >= count)
            return end_;
        return moreRoom(count);
    }

    // Room when the buffer has too little. In a memory stream: the written bytes are counted, and
    // the rest of the stream's block is taken, or a piece of exactly `count` bytes apart when that
    // is too small, so that the next piece writes it. Otherwise the text is written out first once
    // it has reached kFlushSize, and the buffer grows when that leaves too little room.
    char* moreRoom(size_t count) {
        if (memory_) {
            flush();
            if (const std::span<char> block = blockRoom(); block.size() >= count) {
                inBlock_ = true;
                start_ = end_ = block.data();
                limit_ = block.data() + block.size();
                return end_;
            }
            end_ = ownRoom(count);
            limit_ = end_ + count;
            return end_;
        }
        if (used() >= kFlushSize)
            flush();
        if (static_cast<size_t>(limit_ - end_) < count) {
            ownRoom(used() + count);
            limit_ = buffer_.get() + capacity_;
        }
        return end_;
    }

    // The room of the memory stream's block at its position. A stream that fails to make it is
    // left bad, as a failed write leaves it (rethrowing when it throws on that), and is written
    // as any stream from then on.
    std::span<char> blockRoom() {
        try {
            return memory_->writeRoom();
        } catch (...) {
            memory_ = nullptr;
            const bool rethrow = (out_.exceptions() & std::ios_base::badbit) != 0;
            try {
                out_.setstate(std::ios_base::badbit);
            } catch (const std::ios_base::failure&) {
            }
            if (rethrow)
                throw;
            return {};
        }
    }

    // Makes the own buffer hold at least `capacity` bytes, keeping what it holds; returns its end.
    char* ownRoom(size_t capacity) {
        if (capacity > capacity_) {
            // Bytes are written before they are read: the new room is not filled.
            const size_t size = used();
            const size_t grown = std::max({kFirstBufferSize, capacity_ * 2, capacity});
            auto buffer = std::make_unique_for_overwrite<char[]>(grown);
            if (size > 0)
                std::memcpy(buffer.get(), start_, size);
            buffer_ = std::move(buffer);
            capacity_ = grown;
            start_ = buffer_.get();
            end_ = start_ + size;
        }
        return end_;
    }
    size_t used() const { return static_cast<size_t>(end_ - start_); }

    // Writes `lead` ("<" or "</") and an element's name; a name without a prefix that was
    // written before is copied from its slot with the lead in one piece.
    template <size_t N>
    void tagName(const char (&lead)[N], const KVName& prefix, const KVName& local) {
        constexpr size_t kLead = N - 1;
        if (const NameSlot* slot = prefix.isEmpty() ? knownName(local) : nullptr) {
            char* at = room(kLead + kSlotText);
            std::memcpy(at, lead, kLead);
            std::memcpy(at + kLead, slot->text, kSlotText);
            end_ = at + kLead + slot->size;
            return;
        }
        raw(lead);
        if (!prefix.isEmpty()) {
            putName(prefix);
            raw(":");
        }
        putName(local);
    }

    // Writes an element's attributes. When none of the values needs an escape (they lie
    // together, so one look tells), room for all is made at once and each name whose text is in
    // its slot is copied from there, then its value as it stands.
    void attributes(const KVNode& n) {
        const size_t count = n.getAttributeCount();
        if (count == 0)
            return;
        const std::string_view values = n.getUtf8AttributeValues();
        if (!isAllPlain(values)) {
            for (size_t i = 0; i < count; ++i)
                attribute(n.getUtf8Attribute(i), true);
            return;
        }
        // Each takes a space, a slot's text, =" and ", and its value.
        const size_t allRoom = count * (kSlotText + 4) + values.size();
        char* at = room(allRoom);
        for (size_t i = 0; i < count; ++i) {
            const auto [key, value] = n.getUtf8Attribute(i);
            const NameSlot* slot = knownName(key);
            if (!slot) {
                // A name written for the first time may take more room than a slot's text.
                end_ = at;
                attribute({key, value}, false);
                at = room(allRoom);
                continue;
            }
            at = quotedValue(slotName(at, *slot), value, false);
        }
        end_ = at;
    }

    // Writes one attribute, its value escaped or as it stands.
    void attribute(const std::pair<KVName, std::string_view>& keyValue, bool escaped) {
        const auto& [key, value] = keyValue;
        // The key is copied from its slot whole (its room is made), then the value after it.
        const size_t valueRoom = (escaped ? value.size() * kMostEscapedPerByte : value.size()) + 2;
        char* at;
        if (const NameSlot* slot = knownName(key)) {
            at = slotName(room(1 + kSlotText + 2 + valueRoom), *slot);
        } else {
            const std::string_view keyText = newNameText(key);
            at = room(1 + keyText.size() + 2 + valueRoom);
            *at++ = ' ';
            at = copy(keyText, at);
        }
        end_ = quotedValue(at, value, escaped);
    }

    // The escaped texts of names written before, per thread, in slots chosen by number: the name
    // table keeps its texts for as long as the process runs and never changes one, so a slot
    // stays right. A name written again costs a comparison and one copy of kSlotText bytes.
    static constexpr size_t kSlotText = 32;
    struct NameSlot {
        int32_t number = 0;
        uint8_t size = 0;  // 0: empty slot (a name's text that is written is never empty)
        char text[kSlotText];
    };
    using NameSlots = std::array<NameSlot, 256>;
    static NameSlots& nameSlots() {
        thread_local NameSlots slots;
        return slots;
    }
    NameSlot& slotOf(int32_t number) const { return slots_[(static_cast<uint32_t>(number) * 2654435761u) >> 24]; }
    const NameSlot* knownName(const KVName& name) const {
        const NameSlot& slot = slotOf(name.getEnum());
        return slot.size != 0 && slot.number == name.getEnum() ? &slot : nullptr;
    }

    // Writes a space and a name from its slot (room for the slot's whole text is made); returns
    // the end of the name.
    static char* slotName(char* at, const NameSlot& slot) {
        *at++ = ' ';
        std::memcpy(at, slot.text, kSlotText);
        return at + slot.size;
    }
    // Writes =" the value, escaped or as it stands, and "; returns the end.
    static char* quotedValue(char* at, std::string_view value, bool escaped) {
        *at++ = '=';
        *at++ = '"';
        at = escaped ? escapeInto(at, value, true) : copyShort(at, value);
        *at++ = '"';
        return at;
    }

    // A name's text, escaped, made from the name table's text and kept in its slot when short.
    std::string_view newNameText(const KVName& name) {
        const std::string& text = KVNameTable::getSharedNameUtf8(name.getEnum());
        escapedName_.resize(text.size() * kMostEscapedPerByte);
        escapedName_.resize(static_cast<size_t>(escapeInto(escapedName_.data(), text, true) - escapedName_.data()));
        if (!escapedName_.empty() && escapedName_.size() <= kSlotText) {
            NameSlot& slot = slotOf(name.getEnum());
            slot.number = name.getEnum();
            slot.size = static_cast<uint8_t>(escapedName_.size());
            std::memcpy(slot.text, escapedName_.data(), escapedName_.size());
        }
        return escapedName_;
    }

    static KVName boundNamespace(const std::vector<std::pair<KVName, KVName>>& scope, const KVName& prefix) {
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == prefix)
                return it->second;
        return KVName();
    }

    // Counts the bytes made in the stream's block, or writes those of the own buffer.
    void flush() {
        if (inBlock_) {
            memory_->written(used());
            inBlock_ = false;
        } else if (used() > 0) {
            out_.write(start_, static_cast<std::streamsize>(used()));
        }
        start_ = end_ = buffer_.get();
        // Into a memory stream, the own buffer holds one piece at a time.
        limit_ = memory_ ? end_ : buffer_.get() + capacity_;
    }

    std::ostream& out_;
    // The memory stream written in place, or null.
    KVMemStreamBuf* memory_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    // The text not yet written or counted: in the stream's block (inBlock_) or the own buffer.
    bool inBlock_ = false;
    char* start_ = nullptr;
    char* end_ = nullptr;
    char* limit_ = nullptr;
    // The escaped text of the name last made.
    std::string escapedName_;
    // This thread's slots, found once.
    NameSlots& slots_ = nameSlots();
};

}  // namespace

KVDocument::KVDocument() : KVNode(DOCUMENT_NODE, KVPtr<DocumentLink>(new DocumentLink), KVName(), KVName(), KVName()) {
    getLink()->document = this;
}

KVDocument::~KVDocument() { getLink()->document = nullptr; }

KVPtr<KVNode> KVDocument::createElement(const KVName& name) { return createElement(KVName(), KVName(), name); }

KVPtr<KVNode> KVDocument::createElement(const KVName& ns, const KVName& prefix, const KVName& localName) {
    if (localName.isEmpty())
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element needs a name"));
    return KVPtr<KVNode>(new KVNode(ELEMENT_NODE, getLink(), ns, prefix, localName));
}

KVPtr<KVNode> KVDocument::createTextNode(const UnicodeString& text) {
    std::string bytes;
    text.toUTF8String(bytes);
    return KVPtr<KVNode>(new KVNode(TEXT_NODE, getLink(), KVName(), KVName(), KVName(), std::move(bytes)));
}

KVNode* KVDocument::getDocumentElement() const {
    return getChildren().empty() ? nullptr : getChildren().front().get();
}

void KVDocument::save(std::ostream& out, const KVNode* node, const UnicodeString& encoding) const {
    if (!encoding.isEmpty() && encoding.caseCompare(UnicodeString(u"UTF-8"), U_FOLD_CASE_DEFAULT) != 0)
        throw KVError(KV_ERROR_XML_ENCODING, UnicodeString(u"The XML writer writes UTF-8 only, not ") + encoding);
    Writer writer(out);
    std::vector<std::pair<KVName, KVName>> scope;
    if (!node) {
        writer.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        writer.node(*this, scope, {});
        writer.raw("\n");
    } else {
        writer.node(*node, scope, effectiveNamespace(node->getParent()));
    }
}

}  // namespace KvoCommon
