/*
 * Reports keys as up or down from a table of atomic flags, initially all up, which only
 * setKeyDownForTesting changes; codes outside 0 to 255 read as up and are ignored when set.
 */
#include "win/WinKeyState.h"

#include <array>
#include <atomic>

namespace {

constexpr int kVirtualKeyCount = 256;
// Only the high bit is set, which makes the value negative.
constexpr int16_t kKeyDown = INT16_MIN;

std::array<std::atomic<bool>, kVirtualKeyCount> keysDown{};

bool isVirtualKey(int virtualKey) { return virtualKey >= 0 && virtualKey < kVirtualKeyCount; }

}  // namespace

int16_t GetKeyState(int virtualKey) {
    return isVirtualKey(virtualKey) && keysDown[virtualKey].load() ? kKeyDown : 0;
}

void setKeyDownForTesting(int virtualKey, bool down) {
    if (isVirtualKey(virtualKey))
        keysDown[virtualKey].store(down);
}
