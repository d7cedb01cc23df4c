#pragma once
// Enhanced metafiles: recording drawing into one, its bytes, and playing it back.
#include <span>
#include <vector>

#include "win/WinTypes.h"

// The header record of an enhanced metafile, with both extensions (108 bytes; older files have
// the first 88 only).
struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;  // device pixels, inclusive
    RECTL rclFrame;   // 0.01 mm, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;       // the reference device in pixels
    SIZEL szlMillimeters;  // and in millimetres
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD EMR_EOF = 14;
inline constexpr DWORD EMR_STRETCHDIBITS = 81;
inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

// A device context that records drawing. The reference device is `reference` or, when null, the
// display (WinDeviceContext.h). Without `frame` (0.01 mm) the frame is that of what was drawn.
// Recording into a file is not supported: a file name gives null.
HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description);
// Ends the recording and deletes its context; null for a context that does not record.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// Copies up to `size` bytes of the metafile into `buffer` and returns how many; with a null
// buffer, the metafile's size.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer);
// Copies up to `size` bytes of the header record (missing extensions read as 0); with a null
// buffer, the header record's size.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
// A metafile of the bytes: a header record of at least 88 bytes with the signature, and a total
// size (nBytes) that the data holds; bytes after it are dropped. Null for other data.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// Draws the metafile's bitmap records (EMR_STRETCHDIBITS) into `rect` of the device, the frame
// mapped onto the rectangle; records of other kinds are passed over. FALSE for a null metafile
// or device, or a frame of no size.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);

namespace KvoWin {

// As SetEnhMetaFileBits, keeping the memory of `bytes`; null (and `bytes` as it was) for data
// that is no metafile.
HENHMETAFILE setEnhMetaFileBits(std::vector<uint8_t>&& bytes);
// The metafile's bytes, without a copy; empty for a null metafile.
std::span<const uint8_t> enhMetaFileData(HENHMETAFILE metafile);

}  // namespace KvoWin
