#pragma once
#include <mutex>

#include "common/KvoExport.h"

namespace KvoCommon {

// A recursive lock: a thread that holds it may take it again.
class KVO_EXPORT KVLock {
public:
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

// Holds a KVLock for its scope.
class KVMutex {
public:
    explicit KVMutex(KVLock& lock) : lock_(lock) { lock_.lock(); }
    ~KVMutex() { lock_.unlock(); }
    KVMutex(const KVMutex&) = delete;
    KVMutex& operator=(const KVMutex&) = delete;

private:
    KVLock& lock_;
};

}  // namespace KvoCommon
