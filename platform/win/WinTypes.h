#pragma once
// Handle types of the Windows interfaces the library keeps, as opaque pointers of our own.

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct HWND__;
using HWND = HWND__*;

// The OLE picture interface; the external loaders hand out references to it.
struct IPicture;
