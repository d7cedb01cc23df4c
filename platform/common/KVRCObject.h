#pragma once
#include <atomic>

#include "common/KVObjectBase.h"

namespace KvoCommon {

// Reference-counted base. A new object has a count of 0; every holder adds one reference and
// drops it with release(), which deletes the object when the count reaches 0.
class KVO_EXPORT KVRCObject : public KVObjectBase {
    KVO_TYPE_IDENTITY(KVRCObject, KVObjectBase, 0x90AF0240u)

public:
    KVRCObject() = default;
    KVRCObject(const KVRCObject&) : KVObjectBase() {}
    KVRCObject& operator=(const KVRCObject&) { return *this; }

    void addRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() const {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    long getRefCount() const { return refs_.load(std::memory_order_acquire); }

protected:
    ~KVRCObject() override = default;

private:
    mutable std::atomic<long> refs_{0};
};

}  // namespace KvoCommon
