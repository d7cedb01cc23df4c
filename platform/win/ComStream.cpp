/*
 * Serves stream reads and writes straight from one global memory block. The block's current size
 * is the stream's length, asked for afresh when needed, so the object itself tracks just a
 * position. Writes past the end grow the block through SetSize, and GetHGlobalFromStream hands out
 * the same block, still under the stream's ownership rule.
 */
#include "win/ComStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "win/ComObject.h"
#include "win/WinGlobal.h"

namespace {

class GlobalStream final : public KvoWin::ComObject<IStream, IID_IStream> {
public:
    GlobalStream(HGLOBAL block, bool deleteOnRelease) : block_(block), deleteOnRelease_(deleteOnRelease) {}

    HRESULT Read(void* out, ULONG count, ULONG* read) override {
        const uint64_t size = GlobalSize(block_);
        // With 10 bytes and position 8, a request for 5 gives 2. A position past the end gives 0;
        // without the test the subtraction would wrap.
        const uint64_t n = position_ < size ? std::min<uint64_t>(count, size - position_) : 0;
        if (n)
            std::memcpy(out, static_cast<const char*>(GlobalLock(block_)) + position_, n);
        position_ += n;
        if (read)
            *read = ULONG(n);
        return S_OK;
    }

    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        if (written)
            *written = 0;
        if (count == 0)
            return S_OK;
        const uint64_t end = position_ + count;
        // After a seek to 10 in a 4-byte block, writing 3 bytes grows it to 13. If growth fails,
        // the position stays put.
        if (end > GlobalSize(block_) && FAILED(SetSize(end)))
            return STG_E_MEDIUMFULL;
        std::memcpy(static_cast<char*>(GlobalLock(block_)) + position_, data, count);
        position_ = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) override {
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = int64_t(position_);
        else if (origin == STREAM_SEEK_END)
            base = int64_t(GlobalSize(block_));
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        // Tested before adding, so the sum cannot overflow. Positions past the end are allowed.
        if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move))
            return STG_E_INVALIDFUNCTION;
        position_ = uint64_t(base + move);
        if (position)
            *position = position_;
        return S_OK;
    }

    HRESULT SetSize(uint64_t size) override {
        // The position is not pulled back when the block shrinks.
        if (size > SIZE_MAX || !GlobalReAlloc(block_, size_t(size), GMEM_ZEROINIT))
            return STG_E_MEDIUMFULL;
        return S_OK;
    }

    HGLOBAL block() const { return block_; }

private:
    ~GlobalStream() override {
        if (deleteOnRelease_)
            GlobalFree(block_);
    }

    HGLOBAL block_;
    bool deleteOnRelease_;
    uint64_t position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    const bool created = !block;
    if (created && !(block = GlobalAlloc(GMEM_MOVEABLE, 0)))
        return E_OUTOFMEMORY;
    auto* s = new (std::nothrow) GlobalStream(block, deleteOnRelease || created);
    if (!s) {
        // A block the caller passed in stays the caller's on failure.
        if (created)
            GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    *stream = s;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    auto* s = dynamic_cast<GlobalStream*>(stream);
    if (!s || !block)
        return E_INVALIDARG;
    *block = s->block();
    return S_OK;
}
