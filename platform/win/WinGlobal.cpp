/*
 * Keeps heap blocks behind a small handle object, so that a block can move when resized while its
 * handle stays the same. Locking keeps no count; it just gives the current address, which must be
 * fetched again after GlobalReAlloc.
 */
#include "win/WinGlobal.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct HGLOBAL__ {
    void* data = nullptr;
    size_t size = 0;
};

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    // A request for 0 bytes still allocates one, so null means only a failure; the recorded size
    // stays 0.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data)
        return nullptr;
    auto* block = new (std::nothrow) HGLOBAL__{data, bytes};
    if (!block)
        std::free(data);
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags) {
    if (!block)
        return nullptr;
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    // Needs the old size, so it comes before the update: growing from 10 to 16 clears bytes 10 to
    // 15.
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
    block->data = data;
    block->size = bytes;
    return block;
}

void* GlobalLock(HGLOBAL block) { return block ? block->data : nullptr; }

BOOL GlobalUnlock(HGLOBAL block) { return block ? TRUE : FALSE; }

size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
    if (block) {
        std::free(block->data);
        delete block;
    }
    return nullptr;
}
