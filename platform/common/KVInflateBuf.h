#pragma once
#include <istream>
#include <memory>
#include <streambuf>

namespace KvoCommon {

enum class KVInflateFormat { Gzip, RawDeflate };

// A read-only buffer that decompresses `source` from its start (from where it stands when it
// cannot seek). Gzip data may hold several members one after the other; bytes after the last member that
// start no new one are ignored. Corrupt or truncated data makes the read at that point fail as
// bad. Seeking forward decompresses up to the target; seeking back starts again (when the
// source can seek).
std::unique_ptr<std::streambuf> makeInflateBuf(std::istream& source, KVInflateFormat format);

}  // namespace KvoCommon
