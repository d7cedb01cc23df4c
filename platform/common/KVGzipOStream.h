#pragma once
#include <memory>
#include <ostream>
#include <streambuf>

#include "common/KvoExport.h"

namespace KvoCommon {

// Writes gzip data into a target stream (borrowed). Every flush ends a gzip member, so the
// target holds complete gzip data after each flush; later writes begin a new member, which gzip
// readers take as a continuation. A failed write to the target sets the bad bit.
class KVO_EXPORT KVGzipOStream : public std::ostream {
public:
    explicit KVGzipOStream(std::ostream& target);
    // Ends the data as flush does.
    ~KVGzipOStream() override;

private:
    std::unique_ptr<std::streambuf> buf_;
};

}  // namespace KvoCommon
