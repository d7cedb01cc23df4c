#pragma once
// OLE pictures: a counted picture object over a bitmap, a metafile, an icon or an enhanced
// metafile, made from a handle or loaded from picture data.
#include "win/ComBase.h"
#include "win/ComStream.h"

// A picture's handle. Windows keeps it in 32 bits; here it holds a pointer.
using OLE_HANDLE = uintptr_t;
// Sizes and positions in HIMETRIC units of 0.01 mm.
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_COLOR = DWORD;

// Picture types (get_Type, PICTDESC::picType), with the values the library's callers test.
inline constexpr SHORT PICTYPE_UNINITIALIZED = -1;
inline constexpr SHORT PICTYPE_NONE = 0;
inline constexpr SHORT PICTYPE_METAFILE = 1;
inline constexpr SHORT PICTYPE_BITMAP = 2;
inline constexpr SHORT PICTYPE_ICON = 3;
inline constexpr SHORT PICTYPE_ENHMETAFILE = 4;

// What a picture is made from. cbSizeofstruct is sizeof(PICTDESC) (20 bytes on 32-bit Windows;
// more here, where handles are pointers).
struct PICTDESC {
    UINT cbSizeofstruct;
    UINT picType;
    union {
        struct {
            HBITMAP hbitmap;
            HPALETTE hpal;
        } bmp;
        struct {
            HMETAFILE hmeta;
            int xExt;  // HIMETRIC
            int yExt;
        } wmf;
        struct {
            HICON hicon;
        } icon;
        struct {
            HENHMETAFILE hemf;
        } emf;
    };
};

inline constexpr IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

inline constexpr HRESULT CTL_E_PATHFILEACCESSERROR = HRESULT(0x800A004Bu);
inline constexpr HRESULT CTL_E_INVALIDPICTURE = HRESULT(0x800A01E1u);

struct IPicture : IUnknown {
    virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
    // The palette of a bitmap picture; 0 for any other.
    virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
    virtual HRESULT get_Type(SHORT* type) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws the source rectangle (HIMETRIC; the y axis runs up from the picture's bottom edge) into
    // the destination rectangle of `dc`, in the upright form where the source height is negative
    // (ySrc at the top edge); E_INVALIDARG for other source rectangles. Bitmaps are drawn, icons
    // through their mask, enhanced metafiles by their bitmap records (the whole metafile, scaled
    // so that the source rectangle lands on the destination); E_NOTIMPL for metafiles.
    virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                           OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* wBounds) = 0;
    // Writes the picture as a file: with `saveMemCopy`, the data that a JPEG or GIF picture was
    // loaded from; otherwise, and for pictures of other data or made from a handle, a Windows
    // bitmap, a placeable metafile, an icon or an enhanced metafile. `written` receives the byte
    // count.
    virtual HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* written) = 0;
};

// A picture of the handle that `desc` names (a bitmap made by KvoWin::createBitmap, a metafile, an
// icon or an enhanced metafile); with `own` the picture frees the handle when it goes. Sizes:
// bitmaps and icons at the reference device's resolution, metafiles as `desc` states,
// enhanced metafiles by their frame.
HRESULT OleCreatePictureIndirect(PICTDESC* desc, REFIID riid, BOOL own, void** picture);
// A picture of the next `size` bytes of the stream (all of the rest when `size` is 0 or less):
// a Windows bitmap, a placeable metafile, an enhanced metafile, an icon, a JPEG or a GIF picture
// (the last two become bitmaps). CTL_E_INVALIDPICTURE for other data.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL runMode, REFIID riid, void** picture);
// As OleLoadPicture, with the data of a local file.
HRESULT OleLoadPicturePath(LPOLESTR path, IUnknown* caller, DWORD reserved, OLE_COLOR color, REFIID riid,
                           void** picture);
