// The giflib functions of the GIF pixel decoder, opened on first use: a program that decodes no
// GIF does not load giflib.
#include <gif_lib.h>

#include "common/KVLazyLibrary.h"

namespace {
KvoCommon::KVLazyLibrary libgif(KVO_GIF_SONAME);
}  // namespace

KVO_LAZY_FUNCTION(libgif, GifFileType*, DGifOpen, (void* userPtr, InputFunc readFunc, int* error),
                  (userPtr, readFunc, error))
KVO_LAZY_FUNCTION(libgif, int, DGifCloseFile, (GifFileType * gif, int* error), (gif, error))
KVO_LAZY_FUNCTION(libgif, int, DGifGetRecordType, (GifFileType * gif, GifRecordType* type), (gif, type))
KVO_LAZY_FUNCTION(libgif, int, DGifGetImageDesc, (GifFileType * gif), (gif))
KVO_LAZY_FUNCTION(libgif, int, DGifGetLine, (GifFileType * gif, GifPixelType* line, int length), (gif, line, length))
KVO_LAZY_FUNCTION(libgif, int, DGifGetExtension, (GifFileType * gif, int* code, GifByteType** extension),
                  (gif, code, extension))
KVO_LAZY_FUNCTION(libgif, int, DGifGetExtensionNext, (GifFileType * gif, GifByteType** extension), (gif, extension))
KVO_LAZY_FUNCTION(libgif, int, DGifExtensionToGCB,
                  (const size_t length, const GifByteType* extension, GraphicsControlBlock* control),
                  (length, extension, control))
