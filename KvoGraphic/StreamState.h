#pragma once
#include <istream>

namespace KvoGraphic {

// Clears a failed or ended stream's state: good again when it has a buffer, bad otherwise. True
// when the stream is good afterwards.
inline bool recoverStream(std::istream& s) {
    if (!s.good())
        s.clear(s.rdbuf() ? std::ios::goodbit : std::ios::badbit);
    return s.good();
}

// Recovers the stream and seeks it to its start when it is good.
inline void rewindStream(std::istream& s) {
    if (recoverStream(s))
        s.seekg(0);
}

}  // namespace KvoGraphic
