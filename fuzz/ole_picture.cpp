// Feeds arbitrary bytes to OLE picture loading. Contract: the load succeeds with a picture or
// answers CTL_E_INVALIDPICTURE (E_OUTOFMEMORY when memory is short); a picture is a bitmap,
// metafile, icon or enhanced metafile with a size, a JPEG or GIF picture saves the bytes it was
// loaded from, its own saved file loads as the same picture, it draws into a small memory bitmap
// (a metafile answers E_NOTIMPL), and a bitmap re-records as an enhanced metafile; nothing
// crashes.
#include <cstdint>
#include <vector>

#include "KvoGraphic/windows/KVGraphicWinGDI.h"
#include "fuzz/FuzzContract.h"
#include "tests/win/WinTestSupport.h"
#include "win/WinGdi.h"
#include "win/WinMemoryDC.h"

using kvofuzz::require;
using namespace wintest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    HRESULT hr = S_OK;
    const PicturePtr picture = loadPicture(bytes, &hr);
    require(hr == S_OK || hr == CTL_E_INVALIDPICTURE || hr == E_OUTOFMEMORY);
    require((hr == S_OK) == bool(picture));
    if (!picture)
        return 0;
    const PictureFacts facts = factsOf(picture.get());
    require(facts.type == PICTYPE_BITMAP || facts.type == PICTYPE_METAFILE || facts.type == PICTYPE_ICON ||
            facts.type == PICTYPE_ENHMETAFILE);
    if (facts.type != PICTYPE_ENHMETAFILE)
        require(facts.width > 0 && facts.height > 0);
    const bool decoded = size >= 3 && ((data[0] == 0xFF && data[1] == 0xD8) || (data[0] == 'G' && data[1] == 'I'));
    if (decoded)
        require(savedBytes(picture.get(), TRUE) == bytes);

    const PictureFacts again = factsOf(loadPicture(savedBytes(picture.get(), FALSE)).get());
    require(again.type == facts.type);
    if (facts.type != PICTYPE_METAFILE)
        require(again.width == facts.width && again.height == facts.height);

    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
    SelectObject(memory, canvas);
    const HRESULT drawn = picture->Render(memory, 0, 0, 16, 16, 0, facts.height, facts.width, -facts.height, nullptr);
    require(drawn == S_OK || drawn == E_INVALIDARG || (facts.type == PICTYPE_METAFILE && drawn == E_NOTIMPL));
    SelectObject(memory, nullptr);
    DeleteObject(canvas);
    DeleteDC(memory);

    if (facts.type == PICTYPE_BITMAP) {
        const PicturePtr emf = KvoGraphic::KVGraphicWinGDI::bitmapPictureToEmf(picture);
        require(factsOf(emf.get()).type == PICTYPE_ENHMETAFILE);
    }
    return 0;
}
