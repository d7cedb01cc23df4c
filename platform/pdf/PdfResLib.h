#pragma once
// The PDF resource library: the predefined CMaps of the installed character collections, loaded
// by name and kept for the life of the process.
#include <cstdint>

// What loadPredefinedCMap reports. `cmapData` is at offset 0 and `ordering` at offset 36 of the
// 32-bit layout; the pointer is of this build's width here, so the texts follow it later.
struct CMapInfoTD {
    const void* cmapData;  // 0: the handle that mapCodeToCID takes
    char registry[32];     // 4: the registry of the CMap's character collection ("Adobe")
    char ordering[32];     // 36: its ordering ("Japan1", "GB1")
    int32_t supplement;    // 68
    int32_t writingMode;   // 72: 0 horizontal, 1 vertical
};

// Loads the predefined CMap `name` (such as "UniJIS-UCS2-H"); 0 on success, with `info` filled.
// Every installed CMap is offered for every PDF version flag (1, 2, 4 or 8); `reserved` is 0.
// A handle stays valid until the process ends.
int loadPredefinedCMap(const char* name, int32_t versionFlag, CMapInfoTD* info, int32_t reserved);

// The CID of a one- or two-byte code in the CMap; 0 (the .notdef CID) for a code it does not map
// and for a null handle.
uint16_t mapCodeToCID(const void* cmapData, uint16_t code);

// Results of loadPredefinedCMap besides 0.
inline constexpr int PDF_RES_ERR_ARGUMENT = 1;  // a null name or record
inline constexpr int PDF_RES_ERR_NOT_FOUND = 2;  // no installed CMap has that name
