#pragma once
// What a window is inside the stand-ins: the desktop, or a window that hosts a control.
#include "win/WinTypes.h"

struct HWND__ {
    HWND__() = default;
    virtual ~HWND__() = default;
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;
};
