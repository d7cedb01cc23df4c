/*
 * Holds an intrusive reference: the count lives in the object itself, so pointers made separately
 * from one raw pointer still share a single count.
 */
#pragma once
#include <utility>

#include "common/KVRCObject.h"

namespace KvoCommon {

// Smart pointer to a KVRCObject: copying adds a reference, dropping removes one.
template <class T>
class KVPtr {
public:
    KVPtr() = default;
    KVPtr(T* p) : p_(p) { if (p_) p_->addRef(); }  // NOLINT: implicit like a raw pointer
    KVPtr(const KVPtr& o) : KVPtr(o.p_) {}
    KVPtr(KVPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    KVPtr(const KVPtr<U>& o) : KVPtr(o.get()) {}  // NOLINT: upcast
    ~KVPtr() { if (p_) p_->release(); }

    KVPtr& operator=(const KVPtr& o) { reset(o.p_); return *this; }
    KVPtr& operator=(KVPtr&& o) noexcept {
        // p_ gets its new value before release(), since the delete may run code that reaches this
        // pointer again.
        if (this != &o) { T* old = std::exchange(p_, std::exchange(o.p_, nullptr)); if (old) old->release(); }
        return *this;
    }

    void reset(T* p = nullptr) {
        // Adding before releasing keeps the object alive when p is the pointer already held and
        // this is its last reference.
        if (p) p->addRef();
        T* old = std::exchange(p_, p);
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const KVPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

}  // namespace KvoCommon
