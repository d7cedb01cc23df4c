#pragma once
// Builds Windows metafiles and enhanced metafiles for tests: the standard and placeable WMF
// headers with a list of records, and an EMF header record followed by the end record.
#include <cstdint>
#include <vector>

namespace kvotest {

struct WmfRecord {
    uint16_t function;
    std::vector<int16_t> params;
};

// The standard metafile header (type 1 memory or 2 disk metafile, version), the records and the
// end-of-file record.
std::vector<uint8_t> wmfMetafile(const std::vector<WmfRecord>& records, uint16_t type = 2,
                                 uint16_t version = 0x0300);
// The 22-byte placeable header (bounding box, units per inch, checksum) before a metafile.
std::vector<uint8_t> placeableWmf(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint16_t unitsPerInch, const std::vector<uint8_t>& metafile);

struct EmfFrame {
    int32_t left, top, right, bottom;  // hundredths of a millimetre
};
// EMR_HEADER (88 bytes, frame as given) and EMR_EOF.
std::vector<uint8_t> emfFile(const EmfFrame& frame);

}  // namespace kvotest
