#pragma once
// Handle types of the Windows interfaces the library keeps, as opaque pointers of our own.

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
