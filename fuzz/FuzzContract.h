#pragma once
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace kvofuzz {

// Ends the run as a crash when the target's result contract is broken.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

// The most heap a chart conversion may take at its peak, whatever its data claims.
inline constexpr size_t kMaxChartHeapBytes = size_t(128) << 20;

// A size or length a reader may report: finite and not negative.
inline bool isSize(float v) { return std::isfinite(v) && v >= 0; }

}  // namespace kvofuzz
