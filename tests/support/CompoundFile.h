#pragma once
// Writes OLE compound files with libgsf's writer, for fixtures built in code.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvotest {

// One stream of a compound file: its path below the root ("Workbook", "Storage/Stream") and bytes.
using CompoundStream = std::pair<std::string, std::vector<uint8_t>>;

// The bytes of a compound file holding the streams in the order given; storages named in the
// paths are made on first use.
std::vector<uint8_t> compoundFile(const std::vector<CompoundStream>& streams);

}  // namespace kvotest
