/*
 * Records bitmap drawing into an enhanced metafile in memory, and takes in or gives out finished
 * metafiles as bytes. CreateEnhMetaFileA makes a RecordingDC, whose stretchDib appends one record
 * per drawing behind a space kept for the header. CloseEnhMetaFile then has finish fill that
 * space, append the end record and move the buffer into the handle. Bytes from a caller come in
 * through the two set functions, which share the check in isEnhMetaFile.
 */
#include "win/WinEnhMetaFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "win/WinBytes.h"
#include "win/WinDeviceContext.h"
#include "win/WinDib.h"
#include "win/WinGdi.h"
#include "win/WinHandle.h"
#include "win/WinLimits.h"

// Holds exactly nBytes bytes, starting with the header record: a recording writes that total
// itself, and the set functions cut off what follows it. GetEnhMetaFileHeader copies from the
// front without checking the length again, so any new way to fill this must satisfy isEnhMetaFile.
struct HENHMETAFILE__ {
    std::vector<uint8_t> bytes;
};

namespace {

using KvoCommon::KVByteView;
using KvoWin::putLE32;

constexpr uint32_t kMinHeaderBytes = 88;
// The part before the bitmap info: 8 bytes of type and size, 16 of bounds, 24 of positions and
// source size, 16 of offsets and lengths, 8 of usage and raster operation, 8 of destination size.
constexpr uint32_t kStretchDibFixedBytes = 80;
constexpr uint32_t kEofBytes = 20;
constexpr uint32_t kVersion = 0x10000;

// Offsets in the header record.
constexpr uint64_t kSizeField = 4;
constexpr uint64_t kSignatureField = 40;
constexpr uint64_t kBytesField = 48;

void putRect(std::vector<uint8_t>& out, const RECT& r) {
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        putLE32(out, uint32_t(v));
}

// A header record of at least 88 bytes with the signature, and a total size the data holds.
bool isEnhMetaFile(const KVByteView& r) {
    const uint32_t headerSize = r.le32(kSizeField);
    const uint32_t total = r.le32(kBytesField);
    return r.le32(0) == EMR_HEADER && headerSize >= kMinHeaderBytes && total >= headerSize && r.has(0, total) &&
           r.le32(kSignatureField) == ENHMETA_SIGNATURE;
}

class RecordingDC final : public HDC__ {
public:
    RecordingDC(const KvoWin::DeviceCaps& reference, const RECT* frame) : HDC__(reference) {
        if (frame)
            frame_ = *frame;
    }

    // Records the drawing; an icon's mask is not recorded, so masked drawing fails.
    bool stretchDib(const RECT& dest, const RECT& source, const KvoWin::DibView& dib, KvoWin::ByteSpan mask) override {
        const KvoWin::ByteSpan info = dib.info;
        const KvoWin::ByteSpan bits = dib.bits;
        const uint64_t size = kStretchDibFixedBytes + info.size() + bits.size();
        // The limit is checked before anything is appended, so a refused drawing leaves the
        // recording as it was. It also keeps the sizes and offsets below within 32 bits.
        if (!mask.empty() || records_.size() + size > sizeof(ENHMETAHEADER) + KvoWin::kMaxMetafileBytes)
            return false;
        // The right and bottom edges of `dest` are exclusive but those of a record's bounds are
        // inclusive: 10 to 20 becomes 10 to 19. Sorting the edges first gives a mirrored
        // destination the same box.
        const RECT box{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                       std::max(dest.left, dest.right) - 1, std::max(dest.top, dest.bottom) - 1};
        putLE32(records_, EMR_STRETCHDIBITS);
        putLE32(records_, uint32_t(size));
        putRect(records_, box);
        for (LONG v : {dest.left, dest.top, source.left, source.top, source.right - source.left,
                       source.bottom - source.top})
            putLE32(records_, uint32_t(v));
        // The info follows the fixed part and the bits follow the info, so 40 bytes of info put
        // the bits at offset 120.
        putLE32(records_, kStretchDibFixedBytes);
        putLE32(records_, uint32_t(info.size()));
        putLE32(records_, uint32_t(kStretchDibFixedBytes + info.size()));
        putLE32(records_, uint32_t(bits.size()));
        putLE32(records_, DIB_RGB_COLORS);
        putLE32(records_, SRCCOPY);
        // Unlike the box, these keep their sign, so a mirrored destination stays recognisable.
        putLE32(records_, uint32_t(dest.right - dest.left));
        putLE32(records_, uint32_t(dest.bottom - dest.top));
        records_.insert(records_.end(), info.begin(), info.end());
        records_.insert(records_.end(), bits.begin(), bits.end());
        ++recordCount_;
        // A destination without width or height is still recorded and counted, but its inverted
        // box must not enter the bounds.
        if (box.right >= box.left && box.bottom >= box.top)
            addToBounds(box);
        return true;
    }

    // The header record, the drawing and the end record, in the memory the drawing was recorded
    // into (the header's place was kept free at its front).
    std::vector<uint8_t> finish() {
        // With inclusive edges, right and bottom one below left and top mean an empty rectangle.
        const RECT bounds = bounds_.value_or(RECT{0, 0, -1, -1});
        // The caller's frame wins; otherwise the bounds are converted from pixels to 0.01 mm. On a
        // device 1920 pixels and 508 mm wide, pixel 96 lies at 96 x 50800 / 1920 = 2540.
        RECT frame;
        if (frame_)
            frame = *frame_;
        else if (bounds_)
            frame = {MulDiv(bounds.left, 100 * caps.widthMm, caps.widthPixels),
                     MulDiv(bounds.top, 100 * caps.heightMm, caps.heightPixels),
                     MulDiv(bounds.right, 100 * caps.widthMm, caps.widthPixels),
                     MulDiv(bounds.bottom, 100 * caps.heightMm, caps.heightPixels)};
        else
            frame = {0, 0, 0, 0};
        // The fields follow the order of ENHMETAHEADER and must add up to its 108 bytes; a longer
        // run would overwrite the first drawing record.
        std::vector<uint8_t> out;
        out.reserve(sizeof(ENHMETAHEADER));
        putLE32(out, EMR_HEADER);
        putLE32(out, sizeof(ENHMETAHEADER));
        putRect(out, bounds);
        putRect(out, frame);
        putLE32(out, ENHMETA_SIGNATURE);
        putLE32(out, kVersion);
        // The end record is not in records_ yet, so its 20 bytes are added here. The record count
        // likewise adds the header and end records: one drawing gives 3.
        putLE32(out, uint32_t(records_.size() + kEofBytes));
        putLE32(out, recordCount_ + 2);
        putLE32(out, 1);  // one handle, the metafile's own; no reserved word, description or palette
        putLE32(out, 0);
        putLE32(out, 0);
        putLE32(out, 0);
        for (int v : {caps.widthPixels, caps.heightPixels, caps.widthMm, caps.heightMm})
            putLE32(out, uint32_t(v));
        putLE32(out, 0);  // no pixel format, no OpenGL
        putLE32(out, 0);
        putLE32(out, 0);
        putLE32(out, uint32_t(caps.widthMm * 1000));
        putLE32(out, uint32_t(caps.heightMm * 1000));
        std::copy(out.begin(), out.end(), records_.begin());
        for (uint32_t v : {EMR_EOF, kEofBytes, 0u, 16u, kEofBytes})
            putLE32(records_, v);
        // The buffer leaves the recorder here, so finish can run only once per recording.
        return std::move(records_);
    }

private:
    void addToBounds(const RECT& box) {
        if (!bounds_) {
            bounds_ = box;
            return;
        }
        bounds_->left = std::min(bounds_->left, box.left);
        bounds_->top = std::min(bounds_->top, box.top);
        bounds_->right = std::max(bounds_->right, box.right);
        bounds_->bottom = std::max(bounds_->bottom, box.bottom);
    }

    std::optional<RECT> frame_;
    // The union of the inclusive boxes drawn so far; without a value until something with an area
    // is drawn.
    std::optional<RECT> bounds_;
    // Starts with 108 zero bytes that finish overwrites with the header, which spares moving the
    // records.
    std::vector<uint8_t> records_ = std::vector<uint8_t>(sizeof(ENHMETAHEADER));
    uint32_t recordCount_ = 0;
};

}  // namespace

HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR) {
    if (file)
        return nullptr;
    return new (std::nothrow) RecordingDC(reference ? reference->caps : KvoWin::referenceDevice(), frame);
}

// The cast tells recorders from other contexts, which are left undeleted. A recorder is deleted
// even when the metafile cannot be allocated, so `dc` must not be used after that.
HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    auto* recording = dynamic_cast<RecordingDC*>(dc);
    if (!recording)
        return nullptr;
    auto* metafile = new (std::nothrow) HENHMETAFILE__{recording->finish()};
    delete recording;
    return metafile;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer) {
    return metafile ? KvoWin::copyOut(metafile->bytes, size, buffer) : 0;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
    if (!metafile)
        return 0;
    const UINT recordSize = std::min<UINT>(KVByteView(metafile->bytes).le32(kSizeField), sizeof(ENHMETAHEADER));
    if (!header)
        return recordSize;
    // An 88-byte header fills only the front of the zeroed copy, so its last 20 bytes read as 0.
    // The count returned can therefore exceed the record's own size.
    ENHMETAHEADER full{};
    std::memcpy(&full, metafile->bytes.data(), recordSize);
    const UINT count = std::min<UINT>(size, sizeof(ENHMETAHEADER));
    std::memcpy(header, &full, count);
    return count;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    if (!data)
        return nullptr;
    const KVByteView r(KvoWin::ByteSpan(data, size));
    if (!isEnhMetaFile(r))
        return nullptr;
    return new (std::nothrow) HENHMETAFILE__{std::vector<uint8_t>(data, data + r.le32(kBytesField))};
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) { return KvoWin::deleteHandle(metafile); }

namespace KvoWin {

HENHMETAFILE setEnhMetaFileBits(std::vector<uint8_t>&& bytes) {
    const KVByteView r(bytes);
    const uint32_t total = r.le32(kBytesField);
    if (!isEnhMetaFile(r))
        return nullptr;
    // The check has shown that the data holds `total` bytes, so this only shrinks the vector and
    // its memory stays in place.
    bytes.resize(total);
    return new (std::nothrow) HENHMETAFILE__{std::move(bytes)};
}

std::span<const uint8_t> enhMetaFileData(HENHMETAFILE metafile) {
    return metafile ? std::span<const uint8_t>(metafile->bytes) : std::span<const uint8_t>();
}

}  // namespace KvoWin
