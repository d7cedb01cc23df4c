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

// Logs a warning and a critical message in each log domain of the compound-file library.
void logInEveryCompoundFileDomain();

// A damaged copy of file: the sector chain of the root stream `name` (stored in big sectors)
// loops back to its first sector after `kept` sectors.
std::vector<uint8_t> loopSectorChain(std::vector<uint8_t> file, const std::string& name, unsigned kept);

// A damaged copy of file: the chain of the root stream `name`, small enough to be stored in the
// mini stream, ends after `kept` mini sectors, short of the size its directory entry gives.
std::vector<uint8_t> endMiniSectorChain(std::vector<uint8_t> file, const std::string& name, unsigned kept);

}  // namespace kvotest
