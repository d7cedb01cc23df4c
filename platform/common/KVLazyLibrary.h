#pragma once
// A shared library opened on first use, so that a program pays for loading it (and what it
// depends on) only when it calls it. The functions the project calls are defined once, with the
// prototypes of the library's headers, as calls through the opened library (KVO_LAZY_FUNCTION);
// they are hidden, so the library's own calls never reach them.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace KvoCommon {

class KVLazyLibrary {
public:
    explicit KVLazyLibrary(const char* soname) : soname_(soname) {}

    // The address of the function `name`, opening the library first. A library or function that
    // cannot be had ends the process with the loader's message, as a missing library does at start.
    void* symbol(const char* name) {
        std::call_once(opened_, [this] { handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
        void* address = handle_ ? ::dlsym(handle_, name) : nullptr;
        if (!address) {
            std::fprintf(stderr, "kvographic: cannot load %s from %s: %s\n", name, soname_, ::dlerror());
            std::abort();
        }
        return address;
    }

private:
    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace KvoCommon

// Defines the C function `name` (result `ret`, parameters `params`) as the call of the same
// function of `library` with `args`; the name is parenthesised so that a macro of that name does
// not expand.
#define KVO_LAZY_FUNCTION(library, ret, name, params, args)                                   \
    extern "C" ret(name) params {                                                             \
        static const auto real = reinterpret_cast<decltype(&(name))>((library).symbol(#name)); \
        return real args;                                                                     \
    }
