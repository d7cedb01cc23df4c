/*
 * Maps the module calls onto the dynamic loader, with its reference counts.
 */
#include "win/WinModule.h"

#include <dlfcn.h>

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name)
        return nullptr;
    // RTLD_NOLOAD finds a loaded object without loading it, but still adds a reference.
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);  // the module stays loaded: the process held it before this call
    return static_cast<HMODULE>(handle);
}

HMODULE LoadLibraryA(LPCSTR name) { return name ? static_cast<HMODULE>(dlopen(name, RTLD_NOW)) : nullptr; }

void* GetProcAddress(HMODULE module, LPCSTR name) { return module && name ? dlsym(module, name) : nullptr; }

// dlclose returns 0 on success, the reverse of BOOL.
BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }
