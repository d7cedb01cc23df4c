/*
 * Turns an error or warning code into its English message, adding the argument text and the file
 * name where the chosen case uses them. The file part is built once, ahead of the switch, and the
 * cases that name the file append it, so the same case reads properly with or without a name.
 * Nothing is kept between calls, and an unlisted code gets a general text instead of failing.
 */
#include "KvoGraphic/KVGraphicError.h"

#include "common/KVDataUri.h"
#include "common/KVError.h"

namespace KvoGraphic {

namespace {

// ': "name"' after a named file (a data URI by its short form), "." otherwise.
UnicodeString filePart(const UnicodeString& fileName) {
    if (fileName.isEmpty())
        return UNICODE_STRING_SIMPLE(".");
    const UnicodeString name = KvoCommon::KVDataUri::shortForm(fileName);
    return KvoCommon::KVMessage(UNICODE_STRING_SIMPLE(": \"{0}\""), name).getText();
}

// The -1 lets the text run to its NUL. US_INV limits it to ICU's invariant characters, so a new
// message must do without signs such as @ or #.
UnicodeString text(const char* s) { return UnicodeString(s, -1, US_INV); }

}  // namespace

UnicodeString graphicErrorMessage(uint16_t code, const UnicodeString& arg, const UnicodeString& fileName) {
    const UnicodeString file = filePart(fileName);
    switch (code) {
    case KVERR_TEMPFILE_REMOVE: return text("Cannot remove temporary file: ") + arg + file;
    case KVERR_PDF_PASSWORD: return text("PDF file is protected by a password") + file;
    case KVERR_PDF_READ: return text("Cannot read PDF: ") + arg + file;
    case KVERR_TEMPFILE_CREATE: return text("Cannot create temporary file for image.");
    case KVERR_NO_FILENAME: return text("Graphic file name is not specified.");
    case KVERR_CANNOT_LOAD: {
        UnicodeString m = text("Cannot load graphic file") + file;
        if (!arg.isEmpty())
            m += UNICODE_STRING_SIMPLE("\n") + arg;
        return m;
    }
    case KVERR_NOT_FOUND: return text("Graphic file is not found") + file;
    // Unlike KVERR_CANNOT_LOAD, the argument stands before the file part: argument x and file
    // a.png give 'Graphic file is broken: x: "a.png"'.
    case KVERR_BROKEN: {
        UnicodeString m = text("Graphic file is broken");
        if (!arg.isEmpty())
            m += UNICODE_STRING_SIMPLE(": ") + arg;
        return m + file;
    }
    case KVERR_UNKNOWN_FORMAT: return text("Unknown or unsupported graphic file format") + file;
    case KVERR_LZW_UNSUPPORTED: return text("GIF and TIFF-LZW images cannot be displayed at this version") + file;
    case KVERR_TEMPSTREAM_CREATE: return text("Cannot create temporary stream for image.");
    case KVERR_CHART_LOAD: return text("Cannot load specified chart from") + file;
    case KVWARN_NO_EPS_PREVIEW: return text("Graphic file has no EPS preview") + file;
    case KVWARN_MEDIA_CONFLICT: return text("Conflict media-type: ") + arg + file;
    case KVWARN_UNKNOWN_MEDIA: return text("Unknown media-type: ") + arg + file;
    case KVWARN_UNKNOWN_CONTENT: return text("Unknown content-type: ") + arg + file;
    case KVWARN_MISSING_EOI: return text("Missing EOI in JPEG") + file;
    // The argument ends this message and the next one, so neither gets the file part or its full
    // stop.
    case KVWARN_JOBOPTIONS_MISSING: return text("Joboptions is not exist: ") + arg;
    case KVWARN_JOBOPTIONS_NOT_FILE: return text("Joboptions is not a file: ") + arg;
    default: return text("KvoGraphic Error.");
    }
}

}  // namespace KvoGraphic
