#pragma once
#include <cstdint>

// Virtual-key codes of the two modifier keys the library asks about.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;

// The state of a key as the Windows call reports it: negative (high bit set) while the key is
// down. A library on Linux has no keyboard of its own, so every key reads as up unless a test
// has set it down with setKeyDownForTesting.
int16_t GetKeyState(int virtualKey);

// Test hook: makes GetKeyState report the key as down, or as up again.
void setKeyDownForTesting(int virtualKey, bool down);
