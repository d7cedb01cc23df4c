// The libtiff functions of the TIFF pixel decoder, opened on first use: a program that decodes no
// TIFF does not load libtiff and its codecs.
#include <cstdarg>
#include <tiffio.h>

#include "common/KVLazyLibrary.h"

namespace {
// Shared by all entries below and local to this source; the build supplies the library's name.
KvoCommon::KVLazyLibrary libtiff(KVO_TIFF_SONAME);
}  // namespace

// Parameter types follow tiffio.h, and the last list repeats the parameter names in order.
// TIFFVGetField is here for the sake of TIFFGetField below, which cannot forward its own variable
// arguments. TIFFGetR and its siblings need no entry, being macros of the header.
KVO_LAZY_FUNCTION(libtiff, TIFF*, TIFFClientOpenExt,
                  (const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                   TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                   TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* options),
                  (name, mode, client, read, write, seek, close, size, map, unmap, options))
KVO_LAZY_FUNCTION(libtiff, void, TIFFClose, (TIFF * tif), (tif))
KVO_LAZY_FUNCTION(libtiff, int, TIFFVGetField, (TIFF * tif, uint32_t tag, va_list ap), (tif, tag, ap))
KVO_LAZY_FUNCTION(libtiff, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (void), ())
KVO_LAZY_FUNCTION(libtiff, void, TIFFOpenOptionsFree, (TIFFOpenOptions * options), (options))
KVO_LAZY_FUNCTION(libtiff, void, TIFFOpenOptionsSetMaxSingleMemAlloc, (TIFFOpenOptions * opts, tmsize_t limit),
                  (opts, limit))
KVO_LAZY_FUNCTION(libtiff, void, TIFFOpenOptionsSetErrorHandlerExtR,
                  (TIFFOpenOptions * opts, TIFFErrorHandlerExtR handler, void* data), (opts, handler, data))
KVO_LAZY_FUNCTION(libtiff, void, TIFFOpenOptionsSetWarningHandlerExtR,
                  (TIFFOpenOptions * opts, TIFFErrorHandlerExtR handler, void* data), (opts, handler, data))
KVO_LAZY_FUNCTION(libtiff, int, TIFFRGBAImageOK, (TIFF * tif, char message[1024]), (tif, message))
KVO_LAZY_FUNCTION(libtiff, int, TIFFReadRGBAImageOriented,
                  (TIFF * tif, uint32_t width, uint32_t height, uint32_t* raster, int orientation, int stop),
                  (tif, width, height, raster, orientation, stop))

// The one variadic function: its values pass on as a va_list.
extern "C" int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
    // For a call such as decodeTiff's, with &width after the tag, the list holds a pointer to
    // uint32_t, and TIFFVGetField writes the value through it. The types passed must therefore be
    // those libtiff expects for the tag.
    va_list ap;
    va_start(ap, tag);
    // The result is kept in a variable because va_end has to run before the function returns.
    const int result = TIFFVGetField(tif, tag, ap);
    va_end(ap);
    return result;
}
