#pragma once
// The GDI+ module loaded into the test's process for the test's lifetime, as a host loads it;
// the library's binding is reset on both ends, so tests before and after see no module.
#include <dlfcn.h>

#include "KvoGraphic/windows/KVGraphicWinGDI.h"

namespace kvotest {

class GdiplusModule {
public:
    GdiplusModule() : module_(dlopen(KVO_GDIPLUS_MODULE, RTLD_NOW)) { KvoGraphic::KVGraphicWinGDI::terminateGdiplus(); }
    ~GdiplusModule() {
        KvoGraphic::KVGraphicWinGDI::terminateGdiplus();
        if (module_)
            dlclose(module_);
    }
    GdiplusModule(const GdiplusModule&) = delete;
    GdiplusModule& operator=(const GdiplusModule&) = delete;

    bool loaded() const { return module_ != nullptr; }

private:
    void* module_;
};

}  // namespace kvotest
