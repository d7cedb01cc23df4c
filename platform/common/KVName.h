#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// Numbers of the shared names with a fixed text (see KVNameTable).
enum KVSharedName : int32_t {
    // Stands for a text that is not interned (a name read from a document); it equals no shared name.
    KV_NAME_UNSHARED = -1,
    KV_NAME_EMPTY = 0,
    KV_NAME_AUTO = 251,
    KV_NAME_CHART = 410,
    KV_NAME_CURSIVE = 474,
    KV_NAME_FALSE = 567,
    KV_NAME_HEIGHT = 713,
    KV_NAME_ITALIC = 813,
    KV_NAME_MATH = 978,
    KV_NAME_NORMAL = 1056,
    KV_NAME_PAGE = 1124,
    KV_NAME_SANS_SERIF = 1281,
    KV_NAME_SERIF = 1299,
    KV_NAME_SHEET = 1301,
    KV_NAME_SVG = 1381,
    KV_NAME_TRUE = 1463,
    KV_NAME_WHITE = 1506,
    KV_NAME_WIDTH = 1513,
};

// A shared name: the number of an interned text (element and attribute names, named colours,
// keywords). Two names are equal when their numbers are; number 0 is the empty name.
class KVO_EXPORT KVName {
public:
    KVName() = default;
    explicit KVName(int32_t number) : number_(number) {}

    int32_t getEnum() const { return number_; }
    bool isEmpty() const { return number_ == KV_NAME_EMPTY; }
    // The interned text (KVNameTable::getSharedNameString).
    UnicodeString toString() const;

    bool operator==(const KVName&) const = default;
    auto operator<=>(const KVName&) const = default;

private:
    int32_t number_ = KV_NAME_EMPTY;
};

}  // namespace KvoCommon
