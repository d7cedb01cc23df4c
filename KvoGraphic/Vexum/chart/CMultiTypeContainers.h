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
// the entries are put in (tag, name) order when they are walked. The two large value types are
// held through a pointer, so an entry stays small.
class CMultiTypeContainers {
public:
    using Types = std::tuple<int, unsigned int, short, unsigned short, double, float, bool, std::string,
                             KvoCommon::KVColor, icu::UnicodeString, KvoCommon::KVLength, KvoCommon::KVValue>;

    // A narrow name with its shared name; one per distinct text and thread, never freed.
    struct Name {
        std::string text;
        KvoCommon::KVName shared;
        // The first eight bytes of the text, the first the highest: ordering these orders most
        // names without comparing their texts.
        uint64_t prefix = 0;
    };
    // The interned name of a text. Most names come from the same few texts (the handlers' field
    // tables): the name last found for a text at an address is kept in a slot of that address and
    // checked against the text, which costs less than hashing it.
    static const Name& intern(std::string_view text) {
        const Recent& slot = recentNames_[(reinterpret_cast<uintptr_t>(text.data()) >> 3) % kRecentNames];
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
    // The same for a narrow string value.
    template <bool InOrder = false>
    void addText(std::string_view text, const Name& key);
    // The same for KVValue(real, unit), without making the KVValue.
    template <bool InOrder = false>
    void addReal(float real, KvoCommon::KVValueUnitType unit, const Name& key) {
        push<tagOf<KvoCommon::KVValue>(), InOrder>(key, real, unit);
    }

    // Stores value under name, over a value held already; the type must hold a value ("not found").
    template <class T>
    void replace(const T& value, std::string_view name) {
        if (!holdsType(tagOf<T>()))
            notFound();
        const Name& key = intern(name);
        if (const auto at = find(tagOf<T>(), key); at != entries_.end())
            entries_[size_t(at - entries_.begin())].value = held(value);
        else
            set(value, name);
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

    // A KVValue as the store holds it: a real number with its unit and nothing else, as most are,
    // in place; any other value through a pointer.
    class HeldValue {
    public:
        explicit HeldValue(const KvoCommon::KVValue& value);
        // KVValue(real, unit), held as its number and unit unless it is NaN.
        HeldValue(float real, KvoCommon::KVValueUnitType unit);
        KvoCommon::KVValue value() const {
            return other_ ? *other_ : KvoCommon::KVValue(real_, unit_);
        }
        // The value itself when it is not a plain real number.
        const KvoCommon::KVValue* other() const { return other_.get(); }
        float real() const { return real_; }
        KvoCommon::KVValueUnitType unit() const { return unit_; }

    private:
        std::unique_ptr<KvoCommon::KVValue> other_;
        float real_ = 0;
        KvoCommon::KVValueUnitType unit_ = KvoCommon::KV_UNIT_NONE;
    };

private:
    // A text's address with the name last found for it (both null in an unused slot).
    struct Recent {
        const char* data;
        const Name* name;
    };
    static constexpr size_t kRecentNames = 256;
    static inline thread_local std::array<Recent, kRecentNames> recentNames_{};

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

    // How a value type is held: in place when small, else through a pointer; a KVValue as above.
    template <class T>
    struct SlotOf {
        using type =
            std::conditional_t<std::is_same_v<T, KvoCommon::KVValue>, HeldValue,
                               std::conditional_t<(sizeof(T) > sizeof(std::string)), std::unique_ptr<T>, T>>;
    };
    template <class... Ts>
    using HeldOf = std::variant<typename SlotOf<Ts>::type...>;
    template <class Tuple>
    struct VariantOf;
    template <class... Ts>
    struct VariantOf<std::tuple<Ts...>> {
        using type = HeldOf<Ts...>;
    };
    using Held = VariantOf<Types>::type;

    struct Entry {
        template <size_t Tag, class... Args>
        Entry(const Name& key, std::in_place_index_t<Tag> tag, Args&&... args)
            : name(&key), value(tag, std::forward<Args>(args)...) {}
        const Name* name;
        Held value;
        int tag() const { return static_cast<int>(value.index()); }
    };
    using Entries = std::vector<Entry, ConversionAllocator<Entry>>;
    // Room made for the values of an element at its first value: most elements hold no more.
    static constexpr size_t kFirstCapacity = 8;

    template <class T, class... Ts>
    static constexpr int tagIn(std::tuple<Ts...>*) {
        static_assert((std::is_same_v<T, Ts> || ...), "not a value type of the store");
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        int tag = 0;
        while (!same[tag])
            ++tag;
        return tag;
    }

    template <class T>
    static Held held(const T& value) {
        using Slot = std::variant_alternative_t<tagOf<T>(), Held>;
        if constexpr (std::is_same_v<Slot, T> || std::is_same_v<Slot, HeldValue>)
            return Held(std::in_place_index<tagOf<T>()>, value);
        else
            return Held(std::in_place_index<tagOf<T>()>, std::make_unique<T>(value));
    }
    // The held value of type T: a reference to it, or a KVValue made anew from its compact form.
    template <class T>
    using ValueRef = std::conditional_t<std::is_same_v<T, KvoCommon::KVValue>, KvoCommon::KVValue, const T&>;
    template <class T>
    static ValueRef<T> valueOf(const Entry& entry) {
        const auto& slot = std::get<tagOf<T>()>(entry.value);
        if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, T>)
            return slot;
        else if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, HeldValue>)
            return slot.value();
        else
            return *slot;
    }

    Entries::const_iterator find(int tag, const Name& name) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [tag, &name](const Entry& e) { return e.name == &name && e.tag() == tag; });
    }
    bool holdsType(int tag) const {
        return std::any_of(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tag() == tag; });
    }
    // The (tag, name) order of entries.
    static bool before(const Entry& a, const Entry& b) {
        if (a.tag() != b.tag())
            return a.tag() < b.tag();
        if (a.name->prefix != b.name->prefix)
            return a.name->prefix < b.name->prefix;
        return a.name->text < b.name->text;
    }
    // Appends an entry; the entries stay known to be in order while each comes after the one before.
    template <size_t Tag, bool InOrder = false, class... Args>
    void push(const Name& key, Args&&... args) {
        if (entries_.capacity() == 0)
            entries_.reserve(kFirstCapacity);
        entries_.emplace_back(key, std::in_place_index<Tag>, std::forward<Args>(args)...);
        const size_t size = entries_.size();
        if constexpr (!InOrder)
            sorted_ = sorted_ && (size < 2 || before(entries_[size - 2], entries_[size - 1]));
    }
    // Puts the entries in (tag, name) order; the first entry of a tag or a later one, after that.
    void sort() const;
    Entries::const_iterator firstOfTag(int tag) const {
        sort();
        return std::find_if(entries_.begin(), entries_.end(), [tag](const Entry& e) { return e.tag() >= tag; });
    }
    [[noreturn]] static void notFound();

    mutable Entries entries_;
    mutable bool sorted_ = true;
};

template <bool InOrder, class T>
void CMultiTypeContainers::add(const T& value, const Name& key) {
    using Slot = std::variant_alternative_t<tagOf<T>(), Held>;
    if constexpr (std::is_same_v<Slot, T> || std::is_same_v<Slot, HeldValue>)
        push<tagOf<T>(), InOrder>(key, value);
    else
        push<tagOf<T>(), InOrder>(key, std::make_unique<T>(value));
}

template <bool InOrder>
void CMultiTypeContainers::addText(std::string_view text, const Name& key) {
    push<tagOf<std::string>(), InOrder>(key, text);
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
