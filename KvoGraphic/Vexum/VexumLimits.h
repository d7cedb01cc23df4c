#pragma once
#include <cstdint>

namespace Vexum {

// BEGIN/END nesting depth of a chart's record tree that is built into nodes. Real charts nest
// about eight levels; the records of a subtree below this depth are read past and dropped, so
// that data cannot drive the recursive build without bound.
inline constexpr uint32_t kMaxRecordDepth = 64;

}  // namespace Vexum
