#pragma once
// COM streams, and the stream over a block of global memory that OLE picture loading reads.
#include "win/ComBase.h"

inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

inline constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);
inline constexpr HRESULT STG_E_MEDIUMFULL = HRESULT(0x80030070u);

// A byte stream with one position. Positions and sizes are 64-bit numbers here (Windows has
// LARGE_INTEGER and ULARGE_INTEGER).
struct IStream : IUnknown {
    // Reads up to `count` bytes; S_OK also for a short read at the end.
    virtual HRESULT Read(void* out, ULONG count, ULONG* read) = 0;
    // Writes at the position, growing the stream as needed.
    virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) = 0;
    virtual HRESULT SetSize(uint64_t size) = 0;
};

// A stream over `block`; with `deleteOnRelease` the stream frees the block when its last
// reference goes. A null block makes a new empty one, which the stream always frees.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block under a stream made by CreateStreamOnHGlobal.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);
