#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unicode/unistr.h>
#include <utility>
#include <variant>
#include <vector>

#include "KvoGraphic/Vexum/chart/ConversionArena.h"
#include "common/KVColor.h"
#include "common/KVLength.h"
#include "common/KVNode.h"
#include "common/KVPtr.h"
#include "common/KVValue.h"

namespace Vexum {

// Named values filed under the type of their value. The type's place in the list below is its tag;
// the attribute writer goes through the tags in ascending order and, within a tag, through the
// names in byte order. A name may be held under several types at once.
//
// The values sit in one small vector of entries in the order set, each with its interned name;
// the entries are put in (tag, name) order when they are walked. An entry is 24 bytes that need no
// destructor: numbers, colours and lengths lie in it, a text is a view of constant text or of a
// copy that the store owns, and the few other values are objects the store owns. A store that
// owns nothing is dropped without a look at its entries.
class CMultiTypeContainers {
public:
    using Types = std::tuple<int, unsigned int, short, unsigned short, double, float, bool, std::string,
                             KvoCommon::KVColor, icu::UnicodeString, KvoCommon::KVLength, KvoCommon::KVValue>;

    CMultiTypeContainers() = default;
    ~CMultiTypeContainers() {
        if (owns_)
            releaseAll();
    }
    CMultiTypeContainers(const CMultiTypeContainers&) = delete;
    CMultiTypeContainers& operator=(const CMultiTypeContainers&) = delete;

    // An entry's short copy of its name's shared number when that does not fit in 16 bits.
    static constexpr int16_t kFarShared = INT16_MIN;
    // A narrow name with its shared name; one per distinct text and thread, never freed.
    struct Name {
        std::string text;
        KvoCommon::KVName shared;
        // The first eight bytes of the text, the first the highest: ordering these orders most
        // names without comparing their texts.
        uint64_t prefix = 0;
        // The shared name's number as an entry keeps it (see Entry::shortShared).
        int16_t shortShared = kFarShared;
    };
    // The interned name of a text. Most names come from the same few texts (the handlers' field
    // tables): the name last found for a text at an address is kept in a slot of that address and
    // checked against the text, which costs less than hashing it.
    static const Name& intern(std::string_view text) {
        const Recent& slot = recentNames_[recentSlot(text)];
        if (slot.name && slot.data == text.data() && slot.name->text.size() == text.size() &&
            sameText(slot.name->text.data(), text.data(), text.size()))
            return *slot.name;
        return internAnew(text);
    }

    // The tag of a value type.
    template <class T>
    static constexpr int tagOf() {
        return tagIn<T>(static_cast<Types*>(nullptr));
    }

private:
    // Defined before any use of tagOf, so that every use is a constant.
    template <class T, class... Ts>
    static constexpr int tagIn(std::tuple<Ts...>*) {
        static_assert((std::is_same_v<T, Ts> || ...), "not a value type of the store");
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        int tag = 0;
        while (!same[tag])
            ++tag;
        return tag;
    }

public:

    // Stores value under name unless the name is held already (then false, the first value stays).
    template <class T>
    bool set(const T& value, std::string_view name) {
        return set(value, intern(name));
    }
    // The same under an interned name.
    template <class T>
    bool set(const T& value, const Name& key) {
        if (find(tagOf<T>(), key) != entries_.end())
            return false;
        add(value, key);
        return true;
    }
    bool set(const char* value, std::string_view name) { return set(std::string(value), name); }

    // Makes room for count more values.
    void reserve(size_t count) { entries_.reserve(entries_.size() + count); }
    bool empty() const { return entries_.empty(); }
    // Stores value under key without looking for a value of its type held there already: for a
    // caller that knows there is none. InOrder: the caller also knows that the value comes after
    // every value held in (type, name) order.
    template <bool InOrder = false, class T>
    void add(const T& value, const Name& key);
    // The same for a narrow string value, of which the store keeps a copy.
    template <bool InOrder = false>
    void addText(std::string_view text, const Name& key) {
        push<InOrder>(Entry::ofText(key, text));
    }
    // The same for a constant text (of static storage), which the store views without a copy.
    template <bool InOrder = false>
    void addConstantText(std::string_view text, const Name& key) {
        push<InOrder>(Entry::ofConstantText(key, text));
    }
    // The same for KVValue(real, unit), without making the KVValue.
    template <bool InOrder = false>
    void addReal(float real, KvoCommon::KVValueUnitType unit, const Name& key) {
        push<InOrder>(Entry::ofReal(key, real, unit));
    }

    // Stores value under name, over a value held already; the type must hold a value ("not found").
    template <class T>
    void replace(const T& value, std::string_view name) {
        if (!holdsType(tagOf<T>()))
            notFound();
        const Name& key = intern(name);
        if (const auto at = find(tagOf<T>(), key); at != entries_.end()) {
            Entry& entry = entries_[size_t(at - entries_.begin())];
            const Entry replacement = held(value, key);
            entry.release();
            entry = replacement;
            owns_ = owns_ || entry.owns();
        } else {
            set(value, name);
        }
    }
    void replace(const char* value, std::string_view name) { replace(std::string(value), name); }

    // Copies the value held under name into out; "not found" when the type or the name is absent.
    template <class T>
    void get(T& out, std::string_view name) const {
        if (!tryGet(out, name))
            notFound();
    }

    // Copies the value held under name into out when there is one; false (out unchanged) otherwise.
    template <class T>
    bool tryGet(T& out, std::string_view name) const {
        const auto at = find(tagOf<T>(), intern(name));
        if (at == entries_.end())
            return false;
        out = valueOf<T>(*at);
        return true;
    }

    // The values of a type in ascending name order, as (name, value) pairs; "not found" when the
    // type holds no value.
    template <class T>
    class Iterator;
    template <class T>
    Iterator<T> begin() const {
        if (!holdsType(tagOf<T>()))
            notFound();
        return Iterator<T>(firstOfTag(tagOf<T>()));
    }
    template <class T>
    Iterator<T> end() const {
        if (!holdsType(tagOf<T>()))
            notFound();
        return Iterator<T>(firstOfTag(tagOf<T>() + 1));
    }

    // Sets every held value as an attribute of the element, tag by tag, name by name.
    KvoCommon::KVPtr<KvoCommon::KVNode>& writeAttributes(KvoCommon::KVPtr<KvoCommon::KVNode>& element) const;
    void writeAttributes(KvoCommon::KVNode& element) const;

    // The shared name of a narrow element or attribute name; the names are few, so each is
    // looked up in the name table once per thread.
    static KvoCommon::KVName sharedName(std::string_view name) { return intern(name).shared; }

    // A KVValue that is a real number with its unit and nothing else, as most are: the store holds
    // it as these two, and hands them so to a visit.
    struct PlainReal {
        float real;
        KvoCommon::KVValueUnitType unit;
    };

private:
    // A text's address with the name last found for it (both null in an unused slot).
    struct Recent {
        const char* data;
        const Name* name;
    };
    static constexpr unsigned kRecentNameBits = 10;
    static inline thread_local std::array<Recent, size_t(1) << kRecentNameBits> recentNames_{};
    // The slot of a text: every bit of its address and its size take part, as short constant texts
    // lie a few bytes apart and texts of a reused buffer share their address.
    static size_t recentSlot(std::string_view text) {
        const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(text.data())) ^ (uint64_t(text.size()) << 48);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kRecentNameBits));
    }

    // The interned name of a text that its slot does not hold; the slot then holds it.
    static const Name& internAnew(std::string_view text);
    // Whether two texts of the same size are equal, for the short texts of names: whole words are
    // compared, the last one overlapping the one before.
    static bool sameText(const char* a, const char* b, size_t size) {
        const auto word = [](const char* at) {
            uint64_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        if (size < sizeof(uint64_t))
            return std::memcmp(a, b, size) == 0;
        for (size_t at = 0; at + sizeof(uint64_t) < size; at += sizeof(uint64_t))
            if (word(a + at) != word(b + at))
                return false;
        return word(a + size - sizeof(uint64_t)) == word(b + size - sizeof(uint64_t));
    }

    // One value under its name. The value's 8 bytes hold a number, colour or length, a text's
    // first byte, or an owned object; `extra` holds a text's size or a plain real's unit.
    struct Entry {
        enum Form : uint8_t {
            kInPlace,       // the value lies in `bytes`
            kConstantText,  // a view of constant text
            kOwnedText,     // a copy of the text in memory of ConversionArena::allocate
            kOwnedObject,   // an object of the tag's type (KVValue: not a plain real) made by makeOwned
        };

        const Name* name;
        alignas(8) unsigned char bytes[8];
        uint32_t extra;
        uint8_t tag;
        Form form;
        // The name's shared number (kFarShared: too large, see the name), so that writing the
        // entry as an attribute need not go to its name.
        int16_t shortShared;

        template <class T>
        T as() const {
            static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof bytes);
            T value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        template <class T>
        [[gnu::always_inline]] static Entry of(const Name& key, int tag, Form form, const T& value, uint32_t extra = 0) {
            static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(Entry::bytes));
            Entry entry{&key, {}, extra, static_cast<uint8_t>(tag), form, key.shortShared};
            std::memcpy(entry.bytes, &value, sizeof value);
            return entry;
        }
        [[gnu::always_inline]] static Entry ofConstantText(const Name& key, std::string_view text) {
            return of(key, tagOf<std::string>(), kConstantText, text.data(), checkedSize(text.size()));
        }
        static Entry ofText(const Name& key, std::string_view text);
        [[gnu::always_inline]] static Entry ofReal(const Name& key, float real, KvoCommon::KVValueUnitType unit) {
            // NaN is held whole, as the KVValue it makes.
            if (real != real)
                return of(key, tagOf<KvoCommon::KVValue>(), kOwnedObject, makeOwned(KvoCommon::KVValue(real, unit)));
            return of(key, tagOf<KvoCommon::KVValue>(), kInPlace, real, static_cast<uint32_t>(unit));
        }

        int tagValue() const { return tag; }
        KvoCommon::KVName shared() const {
            return shortShared != kFarShared ? KvoCommon::KVName(shortShared) : name->shared;
        }
        bool owns() const { return form == kOwnedText || form == kOwnedObject; }
        std::string_view text() const { return {as<const char*>(), extra}; }
        template <class T>
        const T& object() const {
            return *as<const T*>();
        }
        // Frees what the entry owns.
        void release() const;

        // Calls visitor with the value: an int, unsigned int, short, unsigned short, double, float,
        // bool, std::string_view, KVColor, icu::UnicodeString, KVLength, or a KVValue as a
        // PlainReal or a KVValue.
        template <class Visitor>
        [[gnu::always_inline]] decltype(auto) visit(Visitor&& visitor) const;
    };
    static_assert(sizeof(Entry) == 24 && std::is_trivially_copyable_v<Entry>);
    // The entries in order set, in memory of ConversionArena::allocate. A list of its own rather
    // than a vector, so that appending to it, the converter's most common step, stays a few
    // instructions where it is used.
    class Entries {
    public:
        using const_iterator = const Entry*;
        Entries() = default;
        ~Entries() {
            if (data_)
                ConversionArena::release(data_, size_t(capacity_) * sizeof(Entry));
        }
        Entries(const Entries&) = delete;
        Entries& operator=(const Entries&) = delete;

        Entry* begin() { return data_; }
        Entry* end() { return data_ + size_; }
        const Entry* begin() const { return data_; }
        const Entry* end() const { return data_ + size_; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        size_t capacity() const { return capacity_; }
        Entry& operator[](size_t at) { return data_[at]; }
        const Entry& operator[](size_t at) const { return data_[at]; }
        void reserve(size_t capacity) {
            if (capacity > capacity_)
                reallocate(capacity);
        }
        [[gnu::always_inline]] void push_back(const Entry& entry) {
            if (size_ == capacity_)
                reallocate(size_t(capacity_) * 2);
            new (data_ + size_) Entry(entry);
            ++size_;
        }

    private:
        // Moves the entries to room for capacity of them (kFirstCapacity at least); more than
        // kMaxEntries are refused.
        void reallocate(size_t capacity);

        Entry* data_ = nullptr;
        uint32_t size_ = 0;
        uint32_t capacity_ = 0;
    };
    // The most entries a store holds: far more than any element has, and what a list's size counts.
    static constexpr size_t kMaxEntries = UINT32_MAX / sizeof(Entry);
    // Room made for the values of an element at its first value: most elements hold no more.
    static constexpr size_t kFirstCapacity = 8;

    // A text's size as an entry holds it; a text of 4 GiB or more is refused.
    static uint32_t checkedSize(size_t size);
    // A copy of value in memory of ConversionArena::allocate.
    template <class T>
    static const T* makeOwned(const T& value) {
        return new (ConversionArena::allocate(sizeof(T))) T(value);
    }
    template <class T>
    static void dropOwned(const T* value) {
        value->~T();
        ConversionArena::release(const_cast<T*>(value), sizeof(T));
    }
    void releaseAll();


    // The entry of a value of a type of the store.
    template <class T>
    static Entry held(const T& value, const Name& key) {
        constexpr int tag = tagOf<T>();
        if constexpr (std::is_same_v<T, std::string>)
            return Entry::ofText(key, value);
        else if constexpr (std::is_same_v<T, KvoCommon::KVValue>)
            return heldValue(value, key);
        else if constexpr (std::is_same_v<T, icu::UnicodeString>)
            return Entry::of(key, tag, Entry::kOwnedObject, makeOwned(value));
        else
            return Entry::of(key, tag, Entry::kInPlace, value);
    }
    // A real number without named items as a plain real, any other KVValue as an owned copy.
    static Entry heldValue(const KvoCommon::KVValue& value, const Name& key);
    // The held value of type T: a view of a text, a reference to an owned object, or the value.
    template <class T>
    using ValueRef = std::conditional_t<
        std::is_same_v<T, std::string>, std::string_view,
        std::conditional_t<std::is_same_v<T, icu::UnicodeString>, const icu::UnicodeString&, T>>;
    template <class T>
    static ValueRef<T> valueOf(const Entry& entry) {
        if constexpr (std::is_same_v<T, std::string>)
            return entry.text();
        else if constexpr (std::is_same_v<T, icu::UnicodeString>)
            return entry.object<T>();
        else if constexpr (std::is_same_v<T, KvoCommon::KVValue>)
            return entry.form == Entry::kOwnedObject
                       ? entry.object<T>()
                       : T(entry.as<float>(), static_cast<KvoCommon::KVValueUnitType>(entry.extra));
        else
            return entry.as<T>();
    }

    Entries::const_iterator find(int tag, const Name& name) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [tag, &name](const Entry& e) { return e.name == &name && e.tagValue() == tag; });
    }
    bool holdsType(int tag) const {
        return std::any_of(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tagValue() == tag; });
    }
    // The (tag, name) order of entries.
    static bool before(const Entry& a, const Entry& b) {
        if (a.tagValue() != b.tagValue())
            return a.tagValue() < b.tagValue();
        if (a.name->prefix != b.name->prefix)
            return a.name->prefix < b.name->prefix;
        return a.name->text < b.name->text;
    }
    // Appends an entry; the entries stay known to be in order while each comes after the one before.
    template <bool InOrder = false>
    [[gnu::always_inline]] void push(const Entry& entry) {
        owns_ = owns_ || entry.owns();
        entries_.push_back(entry);
        const size_t size = entries_.size();
        if constexpr (!InOrder)
            sorted_ = sorted_ && (size < 2 || before(entries_[size - 2], entries_[size - 1]));
    }
    // Puts the entries in (tag, name) order; the first entry of a tag or a later one, after that.
    void sort() const;
    Entries::const_iterator firstOfTag(int tag) const {
        sort();
        return std::find_if(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tagValue() >= tag; });
    }
    [[noreturn]] static void notFound();

    mutable Entries entries_;
    mutable bool sorted_ = true;
    // Some entry owns memory, which the destructor then frees.
    bool owns_ = false;
};

template <bool InOrder, class T>
void CMultiTypeContainers::add(const T& value, const Name& key) {
    push<InOrder>(held(value, key));
}

template <class Visitor>
inline decltype(auto) CMultiTypeContainers::Entry::visit(Visitor&& visitor) const {
    using KvoCommon::KVColor;
    using KvoCommon::KVLength;
    using KvoCommon::KVValue;
    switch (tag) {
    case tagOf<int>():
        return visitor(as<int>());
    case tagOf<unsigned int>():
        return visitor(as<unsigned int>());
    case tagOf<short>():
        return visitor(as<short>());
    case tagOf<unsigned short>():
        return visitor(as<unsigned short>());
    case tagOf<double>():
        return visitor(as<double>());
    case tagOf<float>():
        return visitor(as<float>());
    case tagOf<bool>():
        return visitor(as<bool>());
    case tagOf<std::string>():
        return visitor(text());
    case tagOf<KVColor>():
        return visitor(as<KVColor>());
    case tagOf<icu::UnicodeString>():
        return visitor(object<icu::UnicodeString>());
    case tagOf<KVLength>():
        return visitor(as<KVLength>());
    case tagOf<KVValue>():
        if (form == kOwnedObject)
            return visitor(object<KVValue>());
        return visitor(PlainReal{as<float>(), static_cast<KvoCommon::KVValueUnitType>(extra)});
    }
    // Entries are made only through tagOf, so every tag is one of the cases: the jump needs no
    // range check.
    static_assert(tagOf<KVValue>() + 1 == std::tuple_size_v<Types>, "a case for every value type");
    __builtin_unreachable();
}

// Walks the entries of one type as (name, value) pairs.
template <class T>
class CMultiTypeContainers::Iterator {
public:
    using value_type = std::pair<const std::string&, ValueRef<T>>;

    value_type operator*() const { return {at_->name->text, valueOf<T>(*at_)}; }
    struct Arrow {
        value_type pair;
        const value_type* operator->() const { return &pair; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    Iterator& operator++() {
        ++at_;
        return *this;
    }
    bool operator==(const Iterator&) const = default;

private:
    friend class CMultiTypeContainers;
    explicit Iterator(Entries::const_iterator at) : at_(at) {}
    Entries::const_iterator at_;
};

}  // namespace Vexum
