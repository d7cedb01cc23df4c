#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// Root of every class with a type identity: a fixed 32-bit constant per class, an isA test over
// the class and its bases, and the class name.
class KVO_EXPORT KVObjectBase {
public:
    static constexpr uint32_t kTypeID = 0xA4EBD8C4u;
    static uint32_t getStaticTypeID() { return kTypeID; }

    virtual ~KVObjectBase() = default;
    virtual uint32_t getTypeID() const { return kTypeID; }
    virtual bool isA(uint32_t id) const { return id == kTypeID; }
    virtual UnicodeString getTypeName() const { return UNICODE_STRING_SIMPLE("KVObjectBase"); }
};

}  // namespace KvoCommon

// Declares the type identity of `Class`: its constant `id`, and an isA chain that continues with
// `ChainBase` (normally the direct base; a class may skip a base's constant by naming another).
#define KVO_TYPE_IDENTITY_CHAIN(Class, ChainBase, id)                                       \
public:                                                                                     \
    static constexpr uint32_t kTypeID = (id);                                               \
    static uint32_t getStaticTypeID() { return kTypeID; }                                   \
    uint32_t getTypeID() const override { return kTypeID; }                                 \
    bool isA(uint32_t other) const override { return other == kTypeID || ChainBase::isA(other); } \
    ::icu::UnicodeString getTypeName() const override { return UNICODE_STRING_SIMPLE(#Class); }

#define KVO_TYPE_IDENTITY(Class, Base, id) KVO_TYPE_IDENTITY_CHAIN(Class, Base, id)
