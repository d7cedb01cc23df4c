#pragma once
// Windows metafiles (the 16-bit format) as OLE pictures hold them.
#include <cstdint>

#include "win/WinTypes.h"

// The key that starts a placeable metafile: its 22-byte header comes before the standard one.
inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// A metafile of the bytes, which start with the standard header (memory or disk metafile,
// header of 9 words, version 0x100 or 0x300); bytes beyond the size it states are dropped. Null
// for other data.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
// Copies up to `size` bytes into `buffer` and returns how many; with a null buffer, the size.
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer);
BOOL DeleteMetaFile(HMETAFILE metafile);
