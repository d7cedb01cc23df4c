#pragma once
#include <cstdint>

// Named limits of the browser loaders.
namespace KvoGraphic {

// The wait for a busy browser control: a poll every 10 ms, at most 6001 of them (about a minute).
inline constexpr int kBrowserPollMs = 10;
inline constexpr int kBrowserBusyPolls = 6000;

// Largest MathML file the MathPlayer loader reads into its page.
inline constexpr uint64_t kMaxMathPlayerSourceBytes = uint64_t{64} << 20;

}  // namespace KvoGraphic
