#pragma once
// Icons, and the icon resources of a module.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "win/WinBytes.h"
#include "win/WinDib.h"
#include "win/WinTypes.h"

// One icon resource of a module: its number and the bytes of an icon file.
struct WinIconResource {
    int id;
    const unsigned char* data;
    size_t size;
};

// A module instance. A library on Linux has no resource section, so a module is the table of its
// resources.
struct HINSTANCE__ {
    std::span<const WinIconResource> icons;
};

// A resource number in the form of a name, as the resource functions take it.
inline LPCSTR MAKEINTRESOURCEA(int id) { return reinterpret_cast<LPCSTR>(uintptr_t(uint16_t(id))); }

// The icon of the module's icon resource `name` (a MAKEINTRESOURCEA number), in the entry of the
// system's icon size, 32 x 32, with the most colours (else the first entry); null when the module
// has no such resource or its data is not an icon. DestroyIcon frees it.
HICON LoadIconA(HINSTANCE module, LPCSTR name);
BOOL DestroyIcon(HICON icon);

namespace KvoWin {

// The system's icon size in pixels.
inline constexpr int kIconSize = 32;

// The entry of an icon file that LoadIconA takes, as an icon; null when the data is not an icon
// file with an uncompressed entry that holds its bitmap and mask.
HICON createIconFromFile(ByteSpan file);
// The icon's colour bitmap (rows of its own size) and its 1-bit mask; null for a null handle.
const PackedDib* iconImage(HICON icon);
const std::vector<uint8_t>* iconMask(HICON icon);
// An icon file of one entry holding the icon.
std::vector<uint8_t> iconToFile(HICON icon);

}  // namespace KvoWin
