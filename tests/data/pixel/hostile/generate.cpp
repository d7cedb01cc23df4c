// Writes the hostile pictures of the decoders' bounds with the reference encoders:
//   scans.jpg       a 16 x 16 progressive JPEG whose last scan is repeated, 1200 scans in all
//   subsampled.jp2  a JP2 file whose codestream announces 1376306 x 48 pixels whose three components
//                   are sub-sampled by 7 across and 255 down, so the data holds a few samples only
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <openjpeg.h>

#include "../Jp2Encoding.h"

namespace {

// Does not return, which the callers and encodeJp2 rely on after a failed step.
void fail(const char* what) {
    std::fprintf(stderr, "generate: %s failed\n", what);
    std::exit(1);
}

// A file that cannot be opened and a short write both end the program.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) fail("write");
    std::fclose(f);
}

std::vector<unsigned char> progressiveJpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer of size 0, the library allocates one itself and sets `out` and `size`
    // when compression finishes. The buffer is the caller's to free, once its bytes are copied.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Replaces the scan layout chosen by the defaults, so it must follow them and precede the
    // start of compression.
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(16 * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 16; ++x) {
            row[x * 3] = (unsigned char)(x * 16);
            row[x * 3 + 1] = (unsigned char)(info.next_scanline * 16);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// The JPEG with its last scan (SOS segment and entropy data) repeated until it has `scans` scans.
std::vector<unsigned char> withScans(const std::vector<unsigned char>& jpeg, int scans) {
    // Skips the two-byte start-of-image marker, which has no length field.
    size_t at = 2;
    size_t lastScan = 0;
    int count = 0;
    // Walks from segment to segment and stops at the end-of-image marker, at a byte that starts no
    // marker, or when fewer than four bytes remain.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // The big-endian length counts its own two bytes but not the marker: a length of 12 puts
        // the end 14 bytes after `at`.
        size_t end = at + 2 + length;
        if (jpeg[at + 1] == 0xDA) {
            // Entropy data has no length, so look for the next marker. FF 00 is a stuffed data
            // byte and FF D0 to FF D7 are restart markers; both belong to the scan.
            while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0))
                ++end;
            lastScan = at;
            ++count;
        }
        at = end;
    }
    // `at` now stands on the end marker, which is left out. The last scan directly precedes it, so
    // the bytes from lastScan to `at` are exactly one whole scan to repeat. A picture that already
    // has enough scans gains none.
    std::vector<unsigned char> out(jpeg.begin(), jpeg.begin() + long(at));
    for (; count < scans; ++count)
        out.insert(out.end(), jpeg.begin() + long(lastScan), jpeg.begin() + long(at));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

void writeSubsampledCodestream(const std::string& path) {
    const unsigned width = 1376306;
    const unsigned height = 48;
    opj_image_cmptparm_t parms[3];
    std::memset(parms, 0, sizeof parms);
    for (auto& p : parms) {
        p.dx = 7;
        p.dy = 255;
        // Rounded up: (1376306 + 6) / 7 = 196616 samples across. The 48 rows are fewer than the
        // vertical step of 255, so one row of samples covers them.
        p.w = (width + 6) / 7;
        p.h = 1;
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
    if (!image) fail("jp2 image");
    image->x1 = width;
    image->y1 = height;
    for (int c = 0; c < 3; ++c)
        for (unsigned i = 0; i < parms[c].w; ++i) image->comps[c].data[i] = 100;
    encodeJp2(path, image,
              [](opj_cparameters_t& params) {
                  // One resolution means no wavelet decomposition. Code blocks of 1024 x 4 reach
                  // the format's limit of 4096 samples, and 196616 samples across need 193 of
                  // them.
                  params.numresolution = 1;
                  params.cblockw_init = 1024;
                  params.cblockh_init = 4;
              },
              fail);
}

}  // namespace

// Writes into the directory named by the first argument, or the current one.
int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    writeFile(dir + "/scans.jpg", withScans(progressiveJpeg(), 1200));
    writeSubsampledCodestream(dir + "/subsampled.jp2");
    return 0;
}
