#pragma once
#include "win/WinTypes.h"

namespace KvoWin {

// Frees a handle the stand-ins made with new (the Delete and Destroy calls); FALSE for a null one.
template <class Handle>
BOOL deleteHandle(Handle* handle) {
    if (!handle)
        return FALSE;
    delete handle;
    return TRUE;
}

}  // namespace KvoWin
