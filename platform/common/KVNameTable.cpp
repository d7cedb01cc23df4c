/*
 * Maps texts to numbers and back with two hash maps that are filled together under one
 * reader-writer lock. The static functions pass their calls to a single table, built on the first
 * call, which starts with the fixed names and the namespace URIs. Entries are added but never
 * erased, which is what lets a UTF-8 text be handed out by reference and remembered per thread.
 */
#include "common/KVNameTable.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace KvoCommon {

namespace {

struct FixedName {
    int32_t number;
    const char16_t* text;
};

// The numbers here must stay below FIRST_INTERNED, where run-time numbering starts, or a new text
// could be given a number already taken; the highest now is 1513.
constexpr FixedName kFixedNames[] = {
    {KV_NAME_EMPTY, u""},          {KV_NAME_AUTO, u"auto"},     {KV_NAME_CHART, u"chart"},
    {KV_NAME_CURSIVE, u"cursive"}, {KV_NAME_FALSE, u"false"},   {KV_NAME_HEIGHT, u"height"},
    {KV_NAME_ITALIC, u"italic"},   {KV_NAME_MATH, u"math"},     {KV_NAME_NORMAL, u"normal"},
    {KV_NAME_PAGE, u"page"},       {KV_NAME_SANS_SERIF, u"sans-serif"}, {KV_NAME_SERIF, u"serif"},
    {KV_NAME_SHEET, u"sheet"},     {KV_NAME_SVG, u"svg"},       {KV_NAME_TRUE, u"true"},
    {KV_NAME_WHITE, u"white"},     {KV_NAME_WIDTH, u"width"},
};

// A text in both forms.
struct NameText {
    UnicodeString text;
    std::string utf8;
    explicit NameText(const UnicodeString& t) : text(t) { text.toUTF8String(utf8); }
};

struct TextHash {
    size_t operator()(const UnicodeString& s) const { return static_cast<size_t>(s.hashCode()); }
};

class NameTable {
public:
    NameTable() {
        for (const FixedName& f : kFixedNames) {
            byText_.emplace(UnicodeString(f.text), f.number);
            byNumber_.emplace(f.number, NameText(UnicodeString(f.text)));
        }
        // The namespaces the readers compare documents with are there before any document is read.
        for (const char16_t* ns :
             {KVNameTable::SVG_NAMESPACE, KVNameTable::MATHML_NAMESPACE, KVNameTable::VEXUM_NAMESPACE})
            intern(UnicodeString(ns));
    }

    KVName intern(const UnicodeString& text) {
        // A known text needs only the shared lock. The second test lets the empty text return
        // here, as its name 0 looks the same as a miss.
        if (KVName known = find(text); !known.isEmpty() || text.isEmpty())
            return known;
        std::unique_lock lock(mutex_);
        // Another thread may have added the text between the two locks; emplace then keeps that
        // entry, whose number is returned, and next_ stays as it is.
        auto [it, added] = byText_.emplace(text, next_);
        if (added)
            byNumber_.emplace(next_++, NameText(text));
        return KVName(it->second);
    }

    KVName find(const UnicodeString& text) const {
        std::shared_lock lock(mutex_);
        auto it = byText_.find(text);
        return it == byText_.end() ? KVName() : KVName(it->second);
    }

    UnicodeString text(int32_t number) const {
        std::shared_lock lock(mutex_);
        auto it = byNumber_.find(number);
        return it == byNumber_.end() ? UnicodeString() : it->second.text;
    }

    // The map's nodes stay where they are when it grows, so the reference outlives the lock. As
    // no text is ever removed or changed, each thread remembers the texts it asked for, in slots
    // chosen by number, and finds one again without the lock.
    const std::string& utf8(int32_t number) const {
        static const std::string none;
        struct Recent {
            int32_t number = 0;
            const std::string* text = nullptr;
        };
        thread_local std::array<Recent, 256> recent;
        // The product wraps at 32 bits and its top 8 bits pick one of the 256 slots: number 1
        // gives 0x9E3779B1, so slot 158. Numbers that share a slot replace each other, which costs
        // a locked lookup.
        Recent& slot = recent[(static_cast<uint32_t>(number) * 2654435761u) >> 24];
        // A fresh slot holds number 0, which is also the number of the empty name, so the pointer
        // has to be tested too.
        if (slot.text && slot.number == number)
            return *slot.text;
        std::shared_lock lock(mutex_);
        auto it = byNumber_.find(number);
        // A miss is not put in the slot, as the number may be given to a text later.
        if (it == byNumber_.end())
            return none;
        slot = {number, &it->second.utf8};
        return it->second.utf8;
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<UnicodeString, int32_t, TextHash> byText_;
    std::unordered_map<int32_t, NameText> byNumber_;
    // Changed only under the exclusive lock. The constructor uses 2048 to 2050 for the namespaces,
    // so the next new text gets 2051.
    int32_t next_ = KVNameTable::FIRST_INTERNED;
};

NameTable& table() {
    static NameTable instance;
    return instance;
}

}  // namespace

KVName KVNameTable::getSharedNameEnum(const UnicodeString& text) { return table().intern(text); }

KVName KVNameTable::findSharedName(const UnicodeString& text) { return table().find(text); }

KVName KVNameTable::lookupSharedName(const UnicodeString& text) {
    const KVName found = table().find(text);
    // A miss and the empty text both come back as 0, so the text itself tells them apart: an
    // unknown text gives -1, the empty one 0, "auto" 251.
    return found.isEmpty() && !text.isEmpty() ? KVName(KV_NAME_UNSHARED) : found;
}

UnicodeString KVNameTable::getSharedNameString(int32_t number) { return table().text(number); }

const std::string& KVNameTable::getSharedNameUtf8(int32_t number) { return table().utf8(number); }

UnicodeString KVName::toString() const { return KVNameTable::getSharedNameString(number_); }

}  // namespace KvoCommon
