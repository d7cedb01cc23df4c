/*
 * Replaces the global operator new and delete to count the bytes in use and their highest level
 * across the whole program. Two helpers keep both numbers in atomics, and a measure is the peak
 * less the level at its start.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};

void* counted(void* p) {
    if (!p)
        throw std::bad_alloc();
    const size_t now = inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t high = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads high, so the loop also ends once another thread has stored a peak
    // of at least now.
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
    return p;
}

void uncounted(void* p) {
    if (!p)
        return;
    inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

// Every form but the aligned ones, which allocate apart and are not counted. A sanitizer's own
// forms would not pair with these, so none of them is left to it.
void* operator new(size_t size) { return counted(std::malloc(size ? size : 1)); }
// malloc(0) may return null, which would pass for a failure, so one byte is asked for.
void* operator new[](size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    return p ? counted(p) : nullptr;
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }

namespace kvotest {

// The peak is shared by all measures: starting one resets it for any still running.
HeapPeak::HeapPeak() : start_(inUse.load()) { peak.store(start_); }

size_t HeapPeak::bytes() const {
    const size_t high = peak.load();
    return high > start_ ? high - start_ : 0;
}

}  // namespace kvotest
