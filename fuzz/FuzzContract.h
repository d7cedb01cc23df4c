#pragma once
#include <cstdlib>

namespace kvofuzz {

// Ends the run as a crash when the target's result contract is broken.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace kvofuzz
