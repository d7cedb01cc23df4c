#pragma once

namespace KvoCommon {

// Whether the build checks memory with AddressSanitizer: pools of reused blocks then hand every
// block to the heap, so that the sanitizer sees each use.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace KvoCommon
