#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoGraphic {

using icu::UnicodeString;

// Error and warning codes of the library (KvoCommon::KVError codes). The 0x4Fxx codes are
// warnings: they are stored on an image, never thrown.
enum KVGraphicError : uint16_t {
    KVERR_TEMPFILE_REMOVE = 0x4801,
    KVERR_PDF_PASSWORD = 0x4802,
    KVERR_PDF_READ = 0x4803,
    KVERR_TEMPFILE_CREATE = 0x4E01,
    KVERR_NO_FILENAME = 0x4E02,
    KVERR_CANNOT_LOAD = 0x4E03,
    KVERR_NOT_FOUND = 0x4E04,
    KVERR_BROKEN = 0x4E05,
    KVERR_UNKNOWN_FORMAT = 0x4E06,
    KVERR_LZW_UNSUPPORTED = 0x4E07,
    KVERR_TEMPSTREAM_CREATE = 0x4E0A,
    KVERR_CHART_LOAD = 0x4E0B,
    KVWARN_NO_EPS_PREVIEW = 0x4F01,
    KVWARN_MEDIA_CONFLICT = 0x4F02,
    KVWARN_UNKNOWN_MEDIA = 0x4F03,
    KVWARN_UNKNOWN_CONTENT = 0x4F04,
    KVWARN_SVG_PARSE = 0x4F05,  // no table text: the SVG reader writes its own message
    KVWARN_MISSING_EOI = 0x4F06,
    KVWARN_JOBOPTIONS_MISSING = 0x4F07,
    KVWARN_JOBOPTIONS_NOT_FILE = 0x4F08,
};

// The message of `code` for the file `fileName` (empty when the source has no name), with the
// argument text where the code's text takes one. Codes without a text give "KvoGraphic Error.".
KVO_EXPORT UnicodeString graphicErrorMessage(uint16_t code, const UnicodeString& arg,
                                             const UnicodeString& fileName);

}  // namespace KvoGraphic
