#pragma once
// Global memory: blocks reached through a handle, as COM streams on memory keep their data.
#include <cstddef>

#include "win/WinTypes.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// A new block of `bytes` (zero-filled with GMEM_ZEROINIT); null when memory is short.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block resized, its data kept (new bytes zero-filled with GMEM_ZEROINIT); null, with the
// block unchanged, when memory is short.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
// The block's bytes (valid until it is resized or freed); null for a null handle.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Frees the block; returns null.
HGLOBAL GlobalFree(HGLOBAL block);
