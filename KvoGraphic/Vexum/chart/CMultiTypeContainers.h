#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unicode/unistr.h>

#include "common/KVColor.h"
#include "common/KVLength.h"
#include "common/KVNode.h"
#include "common/KVPtr.h"
#include "common/KVValue.h"

namespace Vexum {

// Named values filed under the type of their value: one map from name to value per type, made on
// the first value of that type. The type's place in the list below is its tag; the attribute
// writer goes through the tags in ascending order and through each map in byte order of the names.
// A name may be held under several types at once.
class CMultiTypeContainers {
public:
    using Types = std::tuple<int, unsigned int, short, unsigned short, double, float, bool, std::string,
                             KvoCommon::KVColor, icu::UnicodeString, KvoCommon::KVLength, KvoCommon::KVValue>;
    template <class T>
    using Map = std::map<std::string, T>;

    // The tag of a value type.
    template <class T>
    static constexpr int tagOf() {
        return tagIn<T>(static_cast<Types*>(nullptr));
    }

    // Stores value under name unless the name is held already (then false, the first value stays).
    template <class T>
    bool set(const T& value, const std::string& name) {
        auto& map = slot<T>();
        if (!map)
            map.emplace();
        return map->emplace(name, value).second;
    }
    bool set(const char* value, const std::string& name) { return set(std::string(value), name); }

    // Stores value under name, over a value held already; the type must have a map ("not found").
    template <class T>
    void replace(const T& value, const std::string& name) {
        existing<T>()[name] = value;
    }
    void replace(const char* value, const std::string& name) { replace(std::string(value), name); }

    // Copies the value held under name into out; "not found" when the type or the name is absent.
    template <class T>
    void get(T& out, const std::string& name) const {
        const auto& map = existing<T>();
        const auto found = map.find(name);
        if (found == map.end())
            notFound();
        out = found->second;
    }

    // The values of a type in ascending name order; "not found" when the type has no map.
    template <class T>
    typename Map<T>::const_iterator begin() const {
        return existing<T>().begin();
    }
    template <class T>
    typename Map<T>::const_iterator end() const {
        return existing<T>().end();
    }

    // Sets every held value as an attribute of the element, tag by tag, name by name.
    KvoCommon::KVPtr<KvoCommon::KVNode>& writeAttributes(KvoCommon::KVPtr<KvoCommon::KVNode>& element) const;

private:
    template <class T, class... Ts>
    static constexpr int tagIn(std::tuple<Ts...>*) {
        static_assert((std::is_same_v<T, Ts> || ...), "not a value type of the store");
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        int tag = 0;
        while (!same[tag])
            ++tag;
        return tag;
    }
    template <class Tuple>
    struct MapsOf;
    template <class... Ts>
    struct MapsOf<std::tuple<Ts...>> {
        using type = std::tuple<std::optional<Map<Ts>>...>;
    };

    template <class T>
    std::optional<Map<T>>& slot() {
        return std::get<tagOf<T>()>(maps_);
    }
    template <class T>
    const Map<T>& existing() const {
        const auto& map = std::get<tagOf<T>()>(maps_);
        if (!map)
            notFound();
        return *map;
    }
    template <class T>
    Map<T>& existing() {
        auto& map = slot<T>();
        if (!map)
            notFound();
        return *map;
    }
    [[noreturn]] static void notFound();

    MapsOf<Types>::type maps_;
};

}  // namespace Vexum
