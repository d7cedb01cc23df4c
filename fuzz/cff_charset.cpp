// Reads the charset of arbitrary bytes taken as a CFF program. Contract: the reader answers true
// only with ranges, and every range runs forward; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "fuzz/FuzzContract.h"

using kvofuzz::require;

namespace KvoGraphic {

struct PdfExplorerProbe {
    static bool readCFFCharSet(std::istream& cff, PdfExplorer::CharsetRanges& ranges) {
        return PdfExplorer::readCFFCharSet(cff, ranges);
    }
};

}  // namespace KvoGraphic

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    KvoGraphic::PdfExplorer::CharsetRanges ranges;
    const bool ok = KvoGraphic::PdfExplorerProbe::readCFFCharSet(stream, ranges);
    require(!ok || !ranges.empty());
    for (const auto& range : ranges.ranges())
        require(range.first <= range.last);
    return 0;
}
