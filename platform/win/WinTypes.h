#pragma once
// The basic types of the Windows interfaces the library uses, as our own: integers at their
// Windows widths, rectangles and sizes, result codes, and handles as opaque pointers. Handles that
// Windows keeps as 32-bit numbers are pointers here (see OLE_HANDLE).
#include <cstdint>

using BOOL = int32_t;
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using SHORT = int16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using LPCSTR = const char*;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using HRESULT = int32_t;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using RECTL = RECT;

struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;
struct HICON__;
using HICON = HICON__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
// A module of the process: the library's own module is its table of resources (WinIcon.h).
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// A module loaded at run time (WinModule.h); unlike on Windows, not the same type as HINSTANCE.
struct HMODULE__;
using HMODULE = HMODULE__*;

// The OLE picture interface; the external loaders hand out references to it (OlePicture.h).
struct IPicture;
