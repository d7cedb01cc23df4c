#include "KvoGraphic/KVGraphicPDFEmbed.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "KvoGraphic/KVGraphicBMP.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicPictureBridge.h"
#include "common/KVName.h"
#include "common/KVTempFile.h"
#include "win/WinBytes.h"
#include "win/WinGdi.h"
#include "win/WinMemoryDC.h"

namespace KvoGraphic {

namespace {

constexpr int64_t kHimetricPerInch = 2540;
constexpr uint16_t kBitmapFileType = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kMaskBytes = 12;
// Rows are copied out and written a band at a time, so that no second copy of a large bitmap is
// made.
constexpr uint64_t kBandBytes = uint64_t{4} << 20;

// Pixels of a HIMETRIC extent at a resolution, rounded to the nearest pixel.
int64_t pixelsOf(LONG himetric, int dpi) {
    return (int64_t(himetric) * dpi + kHimetricPerInch / 2) / kHimetricPerInch;
}

// The size of the BITMAPINFO that GetDIBits fills for a bit count: the header with the three
// colour masks, the header alone, or the header with its colour table.
uint32_t infoBytesFor(WORD bitCount) {
    if (bitCount == 16 || bitCount == 32)
        return kInfoHeaderBytes + kMaskBytes;
    if (bitCount <= 8)
        return kInfoHeaderBytes + 4 * (1u << bitCount);
    return kInfoHeaderBytes;
}

// The bitmap selected into `dc` as a Windows bitmap file, written to the descriptor `fd`.
bool writeBitmapFile(HDC dc, int fd) {
    HBITMAP bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    std::vector<uint8_t> info(kInfoHeaderBytes + kMaskBytes + 4 * 256);
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = kInfoHeaderBytes;
    if (!GetDIBits(dc, bitmap, 0, 0, nullptr, header, DIB_RGB_COLORS))
        return false;
    const uint32_t infoBytes = infoBytesFor(header->bmiHeader.biBitCount);
    const uint64_t imageBytes = header->bmiHeader.biSizeImage;
    const UINT lines = UINT(header->bmiHeader.biHeight < 0 ? -header->bmiHeader.biHeight : header->bmiHeader.biHeight);
    if (lines == 0)
        return false;
    const uint64_t stride = imageBytes / lines;
    const UINT bandLines = UINT(std::clamp<uint64_t>(kBandBytes / std::max<uint64_t>(stride, 1), 1, lines));
    std::vector<uint8_t> band(stride * bandLines);

    std::vector<uint8_t> fileHeader;
    KvoWin::putLE16(fileHeader, kBitmapFileType);
    KvoWin::putLE32(fileHeader, uint32_t(infoBytes + kFileHeaderBytes + imageBytes));
    KvoWin::putLE32(fileHeader, 0);  // both reserved words
    KvoWin::putLE32(fileHeader, infoBytes + kFileHeaderBytes);
    // The first band also fills the masks or colour table, which go ahead of the rows.
    if (!KvoCommon::KVTempFile::writeAll(fd, fileHeader.data(), fileHeader.size()))
        return false;
    for (UINT start = 0; start < lines; start += bandLines) {
        const UINT count = std::min(bandLines, lines - start);
        if (GetDIBits(dc, bitmap, start, count, band.data(), header, DIB_RGB_COLORS) != int(count) ||
            (start == 0 && !KvoCommon::KVTempFile::writeAll(fd, info.data(), infoBytes)) ||
            !KvoCommon::KVTempFile::writeAll(fd, band.data(), stride * count))
            return false;
    }
    return true;
}

// Draws the picture upright over a bitmap of the screen's format, on the window colour, and
// writes it to the descriptor `fd`.
bool renderPictureToBmpFile(IPicture* picture, int fd, int dpiX, int dpiY) {
    if (!picture)
        return false;
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    HDC memory = CreateCompatibleDC(screen);
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    picture->get_Width(&hmW);
    picture->get_Height(&hmH);
    const int64_t width = pixelsOf(hmW, dpiX);
    const int64_t height = pixelsOf(hmH, dpiY);
    bool written = false;
    // CreateBitmap refuses sizes beyond the bitmap limit, so only sizes that fit are drawn.
    HBITMAP bitmap = width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX
                         ? CreateBitmap(int(width), int(height), UINT(GetDeviceCaps(memory, PLANES)),
                                        UINT(GetDeviceCaps(memory, BITSPIXEL)), nullptr)
                         : nullptr;
    if (bitmap) {
        HBITMAP previous = SelectObject(memory, bitmap);
        const RECT whole{0, 0, LONG(width), LONG(height)};
        FillRect(memory, &whole, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)));
        picture->Render(memory, 0, 0, LONG(width), LONG(height), 0, hmH, hmW, -hmH, nullptr);
        written = writeBitmapFile(memory, fd);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(desktop, screen);
    return written;
}

}  // namespace

KvoCommon::KVPtr<KVGraphicPDFEmbed> KVGraphicPDFEmbed::convertFrom(KVGraphicLoader* loader,
                                                                   const KVGraphicImage* source, int dpiX, int dpiY) {
    KvoCommon::KVPtr<KVGraphicPDFEmbed> image(new KVGraphicPDFEmbed());
    KvoCommon::KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(source->getOrgFileName()));
    info->setBaseUri(source->getBaseUri());

    const PictureBridge::Rendered rendered = PictureBridge::render(
        loader, source, 0, 0, KvoCommon::KVColor(KvoCommon::KVName(KvoCommon::KV_NAME_WHITE)));
    image->setError(rendered.warning);

    // The bitmap goes through the descriptor of the file just made, never through its name again.
    int fd = -1;
    const KVCStr path(KvoCommon::KVTempFile::createTempFile(UnicodeString(), UNICODE_STRING_SIMPLE("grad"),
                                                            KVGraphicBMP::tellExt(), fd));
    bool written = !path.isEmpty() && renderPictureToBmpFile(rendered.picture.get(), fd, dpiX, dpiY);
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    if (!written) {
        if (!path.isEmpty())
            KvoCommon::KVTempFile::removeTempFile(path);
        info->throwGraphicError(KVERR_TEMPFILE_CREATE);
    }
    info->setTempFile(path);
    image->setFileInfo(info.get());
    return image;
}

}  // namespace KvoGraphic
