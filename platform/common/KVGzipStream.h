#pragma once
#include <istream>
#include <memory>
#include <streambuf>

#include "common/KvoExport.h"

namespace KvoCommon {

// Reads the gunzipped data of a gzip source (borrowed), from the source's start. Several members
// are read one after the other. Damaged or truncated data sets the bad bit where it is met, after
// the bytes decoded before it. Seeking works, by decompressing again from the start.
class KVO_EXPORT KVGzipStream : public std::istream {
public:
    explicit KVGzipStream(std::istream& source);
    ~KVGzipStream() override;

private:
    std::unique_ptr<std::streambuf> buf_;
};

}  // namespace KvoCommon
