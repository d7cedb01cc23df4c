#include "KvoGraphic/windows/ExternalLoaderRegistry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>

#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/StreamState.h"
#include "KvoGraphic/windows/GdiplusDecoding.h"
#include "common/KVMemStream.h"
#include "common/KVUri.h"
#include "graphicservice/GS_Graphic.h"
#include "win/WinGdi.h"
#include "win/WinGlobal.h"
#include "win/WinLimits.h"

namespace KvoGraphic {

using R = ExternalLoaderRegistry;
using KvoCommon::KVUri;

namespace {

// The graphic service decodes at this resolution.
constexpr float kGraphicServiceDpi = 72.0f;
// The option the graphic service's output is written with.
constexpr int kGraphicServiceOption = 80;

constexpr std::streamsize kCopyChunk = 64 * 1024;

// The rest of `in` in a COM stream over global memory that frees the block with the stream, and
// its length; null when the stream fails or holds more than `limit` bytes (a bound that also
// stops a decompressing stream from growing without end). `expected` is the length when it is
// known, so that the block has its size from the start.
KvoWin::ComPtr<IStream> copyToComStream(std::istream& in, uint64_t limit, uint64_t expected, LONG& length) {
    size_t capacity = size_t(std::clamp<uint64_t>(expected, kCopyChunk, limit + 1));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, capacity);
    size_t size = 0;
    // Each round reads more data or ends at the stream's end; a full block grows by doubling.
    while (block && in.good() && size <= limit) {
        if (size == capacity) {
            if (in.peek() == std::char_traits<char>::eof())
                break;
            capacity *= 2;
            if (!GlobalReAlloc(block, capacity, 0)) {
                block = GlobalFree(block);
                break;
            }
        }
        in.read(static_cast<char*>(GlobalLock(block)) + size, std::streamsize(std::min<size_t>(kCopyChunk, capacity - size)));
        size += size_t(in.gcount());
        GlobalUnlock(block);
    }
    if (!block || in.bad() || size > limit || !GlobalReAlloc(block, size, 0)) {
        GlobalFree(block);
        return nullptr;
    }
    KvoWin::ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
        GlobalFree(block);
        return nullptr;
    }
    length = LONG(size);
    return stream;
}

R::PicturePtr loadFromStream(std::istream& in, uint64_t limit = KvoWin::kMaxPictureBytes, uint64_t expected = 0) {
    LONG length = 0;
    const KvoWin::ComPtr<IStream> stream = copyToComStream(in, limit, expected, length);
    R::PicturePtr picture;
    if (!stream || FAILED(OleLoadPicture(stream.get(), length, TRUE, IID_IPicture, picture.putVoid())))
        return nullptr;
    return picture;
}

// The graphic service's output format for the kind of picture it decoded; 0 for a kind it cannot
// hand to OLE picture loading.
int outputFormatOf(kwgs::GS_GraphicType kind) {
    switch (kind) {
    case kwgs::GS_BILEVEL:
        return kwgs::GS_OUT_BMP_BILEVEL;
    case kwgs::GS_GRAY:
        return kwgs::GS_OUT_BMP_GRAY;
    case kwgs::GS_PALETTE:
        return kwgs::GS_OUT_BMP_PALETTE;
    case kwgs::GS_RGB:
        return kwgs::GS_OUT_BMP_RGB;
    default:
        return 0;
    }
}

DisplayInfo readDisplay() {
    DisplayInfo info;
    if (HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
        info.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        info.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
    }
    return info;
}

}  // namespace

ExternalLoaderRegistry::ExternalLoaderRegistry() : display(readDisplay()) {}

R::LoaderList& ExternalLoaderRegistry::getLoaders(KVGraphicType type) {
    if (!defaultsMade) {
        defaultsMade = true;
        loaders = {
            {KVGRAPHIC_BMP, {&R::oleLoader}},
            {KVGRAPHIC_PNG, {&R::graphicServiceLoader, &R::ieLoader}},
            {KVGRAPHIC_GIF, {&R::oleLoader}},
            {KVGRAPHIC_TIFF, {&R::graphicServiceLoader}},
            {KVGRAPHIC_JPEG, {&R::graphicServiceLoader, &R::oleLoader}},
            {KVGRAPHIC_WMF, {&R::oleLoader}},
            {KVGRAPHIC_EMF, {&R::oleLoader}},
            {KVGRAPHIC_SVG, {&R::ieEmbedLoader}},
            {KVGRAPHIC_CGM, {&R::ieEmbedLoader}},
            {KVGRAPHIC_MATHML, {&R::mathPlayerLoader}},
            {KVGRAPHIC_JP2, {&R::graphicServiceLoader}},
            {KVGRAPHIC_JPX, {&R::graphicServiceLoader}},
            {KVGRAPHIC_LOADER_DEFAULT, {&R::graphicServiceLoader}},
        };
    }
    return loaders[type];
}

R::ExternalLoader ExternalLoaderRegistry::loaderByName(const char* name) {
    static const struct {
        const char* name;
        ExternalLoader loader;
    } kNamed[] = {
        {"OLELOADER", &R::oleLoader},         {"IE_LOADER", &R::ieLoader},
        {"IE_LOADER_URL", &R::ieUrlLoader},   {"IE_LOADER_EBD", &R::ieEmbedLoader},
        {"MATHPLAYER", &R::mathPlayerLoader},
    };
    for (const auto& n : kNamed)
        if (name && strcasecmp(name, n.name) == 0)
            return n.loader;
    return nullptr;
}

R::PicturePtr ExternalLoaderRegistry::oleLoader(const KVGraphicImage* source) {
    std::istream* stream = source->getLocalStream();
    std::unique_ptr<std::istream> decompressed;
    const KVGraphicType type = source->getGraphicType();
    if ((type == KVGRAPHIC_WMF || type == KVGRAPHIC_EMF) && stream && KVUri::isGzip(*stream)) {
        decompressed.reset(KVUri::getGzipStream(*stream));
        stream = decompressed.get();
    }
    // The requested name without its fragment: a local file is loaded by its path.
    KVUri uri(source->getOrgFileName(), KVUri::TEXT_KIND);
    uri.removeFragment();
    if (!decompressed && !uri.isEmpty() && uri.isFile()) {
        const UnicodeString local = uri.getFilePath();
        std::u16string path(local.getBuffer(), size_t(local.length()));
        PicturePtr picture;
        if (FAILED(OleLoadPicturePath(path.data(), nullptr, 0, 0, IID_IPicture, picture.putVoid())))
            return nullptr;
        return picture;
    }
    return stream ? loadFromStream(*stream, decompressed ? kMaxDecompressedMetafileBytes : KvoWin::kMaxPictureBytes)
                  : nullptr;
}

R::PicturePtr ExternalLoaderRegistry::graphicServiceLoader(const KVGraphicImage* source) {
    std::istream* data = source->getLocalStream();
    if (!data)
        return nullptr;
    auto graphic = std::make_unique<kwgs::GS_Graphic>(*data, kGraphicServiceDpi);
    if (!graphic->Loaded() || !graphic->isRaster())
        return nullptr;
    const int format = outputFormatOf(graphic->getRasterImage()->Gtype());
    if (format == 0)
        return nullptr;
    try {
        KvoCommon::KVMemStream output(nullptr, kMemStreamBlockSize, false);
        graphic->getRasterImage()->Write(output, format, kGraphicServiceOption);
        // The written bitmap holds the pixels now: one copy fewer while it is loaded.
        graphic.reset();
        const uint64_t length = output.length();
        if (length == 0)
            return nullptr;
        rewindStream(output);
        LONG size = 0;
        const KvoWin::ComPtr<IStream> stream = copyToComStream(output, KvoWin::kMaxPictureBytes, length, size);
        output.rdbuf()->remove();
        PicturePtr picture;
        if (!stream || FAILED(OleLoadPicture(stream.get(), size, TRUE, IID_IPicture, picture.putVoid())))
            return nullptr;
        return picture;
    } catch (...) {
        return nullptr;
    }
}

namespace {

R::TestLoader& installedTestLoader() {
    static R::TestLoader loader;
    return loader;
}

}  // namespace

void ExternalLoaderRegistry::setTestLoader(TestLoader loader) { installedTestLoader() = std::move(loader); }

R::PicturePtr ExternalLoaderRegistry::testLoader(const KVGraphicImage* source) {
    return installedTestLoader() ? installedTestLoader()(source) : nullptr;
}

R::PicturePtr ExternalLoaderRegistry::gdiplusLoader(const KVGraphicImage* source, int width, int height,
                                                    const KvoCommon::KVColor& background) {
    return gdiplusPicture(source, width, height, background);
}

}  // namespace KvoGraphic
