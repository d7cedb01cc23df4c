/*
 * Checks the message that a file info builds from an error code, its own file name and an optional
 * argument, and that a thrown error carries the same text. messageFor() makes one error and
 * returns its message, which the table compares word for word, so a change to any wording or
 * punctuation shows up here.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicFileInfo.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;
using KvoCommon::KVError;
using KvoCommon::KVPtr;

namespace {

UnicodeString u(const char* s) { return UnicodeString::fromUTF8(s); }

// An empty name selects the constructor without a name, which is the case where messages end in a
// full stop. The checks inside are EXPECT and not ASSERT, because ASSERT cannot be used in a
// function that returns a value.
UnicodeString messageFor(const char* name, uint16_t code, const char* arg) {
    KVPtr<KVGraphicFileInfo> info(*name ? new KVGraphicFileInfo(u(name)) : new KVGraphicFileInfo());
    KVError e;
    // The cast lets the table pass numbers such as 0x1234 that stand for no known error.
    info->makeGraphicError(e, static_cast<KVGraphicError>(code), u(arg));
    EXPECT_EQ(e.getCode(), code);
    // The name and the argument go into the message alone; the numeric fields stay at -1 and the
    // extra texts stay empty.
    EXPECT_EQ(e.getInt1(), -1);
    EXPECT_EQ(e.getInt2(), -1);
    EXPECT_TRUE(e.getText2().isEmpty());
    EXPECT_TRUE(e.getText3().isEmpty());
    return e.getMessage();
}

}  // namespace

TEST(KVGraphicError, MessageTexts) {
    struct Case {
        const char* name;
        uint16_t code;
        const char* arg;
        const char* message;
    };
    // The usual form is the text, then the argument, then the quoted file name, joined by colons.
    // Code 0x4E03 puts the argument on a line of its own after the name. Some codes, such as
    // 0x4E01 and 0x4F07, leave the name out even when there is one. Codes without a text of their
    // own get the general message.
    const Case cases[] = {
        {"a.tif", 0x4801, "/tmp/x\nNo such file", "Cannot remove temporary file: /tmp/x\nNo such file: \"a.tif\""},
        {"a.pdf", 0x4802, "", "PDF file is protected by a password: \"a.pdf\""},
        {"a.pdf", 0x4803, "bad xref", "Cannot read PDF: bad xref: \"a.pdf\""},
        {"a.png", 0x4E01, "", "Cannot create temporary file for image."},
        {"a.png", 0x4E02, "", "Graphic file name is not specified."},
        {"a.png", 0x4E03, "", "Cannot load graphic file: \"a.png\""},
        {"a.png", 0x4E03, "refused", "Cannot load graphic file: \"a.png\"\nrefused"},
        {"a.png", 0x4E04, "", "Graphic file is not found: \"a.png\""},
        {"a.tif", 0x4E05, "", "Graphic file is broken: \"a.tif\""},
        {"a.tif", 0x4E05, "ExtraSamples is 999", "Graphic file is broken: ExtraSamples is 999: \"a.tif\""},
        {"a.xyz", 0x4E06, "", "Unknown or unsupported graphic file format: \"a.xyz\""},
        {"a.gif", 0x4E07, "", "GIF and TIFF-LZW images cannot be displayed at this version: \"a.gif\""},
        {"a.gif", 0x4E0A, "", "Cannot create temporary stream for image."},
        {"a.xls", 0x4E0B, "", "Cannot load specified chart from: \"a.xls\""},
        {"a.eps", 0x4F01, "", "Graphic file has no EPS preview: \"a.eps\""},
        {"a.png", 0x4F02, "image/jpeg", "Conflict media-type: image/jpeg: \"a.png\""},
        {"a.png", 0x4F03, "x/y", "Unknown media-type: x/y: \"a.png\""},
        {"a.png", 0x4F04, "x/y", "Unknown content-type: x/y: \"a.png\""},
        {"a.jpg", 0x4F06, "", "Missing EOI in JPEG: \"a.jpg\""},
        {"a.pdf", 0x4F07, "j.opt", "Joboptions is not exist: j.opt"},
        {"a.pdf", 0x4F08, "j.opt", "Joboptions is not a file: j.opt"},
        {"", 0x4F06, "", "Missing EOI in JPEG."},
        {"", 0x4E03, "why", "Cannot load graphic file.\nwhy"},
        {"a.svg", 0x4F05, "", "KvoGraphic Error."},
        {"a.svg", 0x4E08, "", "KvoGraphic Error."},
        {"a.svg", 0x1234, "", "KvoGraphic Error."},
    };
    for (const Case& c : cases) {
        std::string got;
        messageFor(c.name, c.code, c.arg).toUTF8String(got);
        // std::hex prints a failing code in the same base as the table.
        EXPECT_EQ(got, c.message) << std::hex << c.code << " " << c.name;
    }
}

TEST(KVGraphicError, ThrowCarriesTheBuiltError) {
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(u("b.bmp")));
    try {
        info->throwGraphicError(KVERR_NOT_FOUND);
        // Reached only if the call returns, which would mean that nothing was thrown.
        FAIL();
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E04);
        EXPECT_STREQ(e.what(), "Graphic file is not found: \"b.bmp\"");
    }
}
