#pragma once
// Runs one format class on a byte string the way the loader does (a file info over the bytes, a
// check buffer, the class's format test, its setInfo), without the loader's tables, so that tests
// and fuzz targets also reach the classes the loader never chooses. Header-only: the fuzz targets
// link only the library.
#include <memory>
#include <sstream>
#include <string>
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "common/KVPtr.h"

namespace kvotest {

template <class Image>
class HeaderReader : public Image {
public:
    // The class's format test on `bytes`.
    static KvoGraphic::KVGraphicType check(const std::string& bytes) {
        KvoCommon::KVPtr<KvoGraphic::KVGraphicFileInfo> info = fileInfo(bytes, UNICODE_STRING_SIMPLE("picture"));
        KvoGraphic::KVGraphicCheckBuff buf(info.get());
        return Image::checkFormat(buf);
    }

    // A new image of the class whose setInfo has read `bytes`; errors name the file `name`. What
    // setInfo throws passes on.
    static KvoCommon::KVPtr<Image> read(const std::string& bytes,
                                        const icu::UnicodeString& name = UNICODE_STRING_SIMPLE("picture")) {
        KvoCommon::KVPtr<KvoGraphic::KVGraphicFileInfo> info = fileInfo(bytes, name);
        KvoCommon::KVPtr<HeaderReader> image(new HeaderReader);
        image->setFileInfo(info.get());
        KvoGraphic::KVGraphicCheckBuff buf(info.get());
        image->setInfo(buf, nullptr);
        return KvoCommon::KVPtr<Image>(image);
    }

private:
    static KvoCommon::KVPtr<KvoGraphic::KVGraphicFileInfo> fileInfo(const std::string& bytes,
                                                                   const icu::UnicodeString& name) {
        KvoCommon::KVPtr<KvoGraphic::KVGraphicFileInfo> info(new KvoGraphic::KVGraphicFileInfo(name));
        info->setLocalStream(new std::istringstream(bytes), true);
        return info;
    }
};

}  // namespace kvotest
