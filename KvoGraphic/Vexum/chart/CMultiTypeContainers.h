#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <unicode/unistr.h>
#include <utility>
#include <variant>
#include <vector>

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
// The values sit in one vector of entries kept sorted by (tag, name), so a store with few values
// costs little; the two large value types are held through a pointer, so an entry stays small.
class CMultiTypeContainers {
public:
    using Types = std::tuple<int, unsigned int, short, unsigned short, double, float, bool, std::string,
                             KvoCommon::KVColor, icu::UnicodeString, KvoCommon::KVLength, KvoCommon::KVValue>;

    // The tag of a value type.
    template <class T>
    static constexpr int tagOf() {
        return tagIn<T>(static_cast<Types*>(nullptr));
    }

    // Stores value under name unless the name is held already (then false, the first value stays).
    template <class T>
    bool set(const T& value, const std::string& name) {
        const auto at = position(tagOf<T>(), name);
        if (at != entries_.end() && at->tag() == tagOf<T>() && at->name == name)
            return false;
        entries_.insert(at, Entry{name, held(value)});
        return true;
    }
    bool set(const char* value, const std::string& name) { return set(std::string(value), name); }

    // Stores value under name, over a value held already; the type must hold a value ("not found").
    template <class T>
    void replace(const T& value, const std::string& name) {
        if (!holdsType(tagOf<T>()))
            notFound();
        const auto at = position(tagOf<T>(), name);
        if (at != entries_.end() && at->tag() == tagOf<T>() && at->name == name)
            at->value = held(value);
        else
            entries_.insert(at, Entry{name, held(value)});
    }
    void replace(const char* value, const std::string& name) { replace(std::string(value), name); }

    // Copies the value held under name into out; "not found" when the type or the name is absent.
    template <class T>
    void get(T& out, const std::string& name) const {
        if (!tryGet(out, name))
            notFound();
    }

    // Copies the value held under name into out when there is one; false (out unchanged) otherwise.
    template <class T>
    bool tryGet(T& out, const std::string& name) const {
        const auto at = position(tagOf<T>(), name);
        if (at == entries_.end() || at->tag() != tagOf<T>() || at->name != name)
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
        return Iterator<T>(position(tagOf<T>(), std::string()));
    }
    template <class T>
    Iterator<T> end() const {
        if (!holdsType(tagOf<T>()))
            notFound();
        return Iterator<T>(position(tagOf<T>() + 1, std::string()));
    }

    // Sets every held value as an attribute of the element, tag by tag, name by name.
    KvoCommon::KVPtr<KvoCommon::KVNode>& writeAttributes(KvoCommon::KVPtr<KvoCommon::KVNode>& element) const;
    void writeAttributes(KvoCommon::KVNode& element) const;

    // The shared name of a narrow element or attribute name; the names are few, so each is
    // looked up in the name table once per thread.
    static KvoCommon::KVName sharedName(const std::string& name);

private:
    template <class... Ts>
    using HeldOf = std::variant<std::conditional_t<(sizeof(Ts) > sizeof(std::string)), std::unique_ptr<Ts>, Ts>...>;
    template <class Tuple>
    struct VariantOf;
    template <class... Ts>
    struct VariantOf<std::tuple<Ts...>> {
        using type = HeldOf<Ts...>;
    };
    using Held = VariantOf<Types>::type;

    struct Entry {
        std::string name;
        Held value;
        int tag() const { return static_cast<int>(value.index()); }
    };
    using Entries = std::vector<Entry>;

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
        if constexpr (std::is_same_v<Slot, T>)
            return Held(std::in_place_index<tagOf<T>()>, value);
        else
            return Held(std::in_place_index<tagOf<T>()>, std::make_unique<T>(value));
    }
    template <class T>
    static const T& valueOf(const Entry& entry) {
        const auto& slot = std::get<tagOf<T>()>(entry.value);
        if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, T>)
            return slot;
        else
            return *slot;
    }

    // The first entry at or after (tag, name).
    Entries::const_iterator position(int tag, const std::string& name) const {
        return std::lower_bound(entries_.begin(), entries_.end(), std::pair<int, const std::string&>(tag, name),
                                [](const Entry& e, const std::pair<int, const std::string&>& key) {
                                    return e.tag() != key.first ? e.tag() < key.first : e.name < key.second;
                                });
    }
    Entries::iterator position(int tag, const std::string& name) {
        return entries_.begin() + (std::as_const(*this).position(tag, name) - entries_.cbegin());
    }
    bool holdsType(int tag) const {
        const auto at = position(tag, std::string());
        return at != entries_.end() && at->tag() == tag;
    }
    [[noreturn]] static void notFound();

    Entries entries_;
};

// Walks the entries of one type as (name, value) pairs.
template <class T>
class CMultiTypeContainers::Iterator {
public:
    using value_type = std::pair<const std::string&, const T&>;

    value_type operator*() const { return {at_->name, valueOf<T>(*at_)}; }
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
