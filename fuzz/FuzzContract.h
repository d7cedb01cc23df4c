#pragma once
#include <cmath>
#include <cstdlib>

namespace kvofuzz {

// Ends the run as a crash when the target's result contract is broken.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

// A size or length a reader may report: finite and not negative.
inline bool isSize(float v) { return std::isfinite(v) && v >= 0; }

}  // namespace kvofuzz
