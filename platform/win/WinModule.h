#pragma once
// Modules loaded at run time: shared objects found by name through the dynamic loader.
#include "win/WinTypes.h"

// The shared object `name` when the process has loaded it already, else null; no reference is
// added.
HMODULE GetModuleHandleA(LPCSTR name);
// Loads the shared object `name` (one reference more when it is loaded already); null on failure.
HMODULE LoadLibraryA(LPCSTR name);
// The address of the exported function `name`, null when there is none.
void* GetProcAddress(HMODULE module, LPCSTR name);
// Drops one reference to the module.
BOOL FreeLibrary(HMODULE module);
