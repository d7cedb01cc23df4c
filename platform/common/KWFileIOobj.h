#pragma once
#include <string>

#include "common/KWIOobj.h"

namespace KvoCommon {

// A compound-file source over a file, opened for reading by path; not open when the file
// cannot be read.
class KVO_EXPORT KWFileIOobj : public KWIOobj {
public:
    explicit KWFileIOobj(const std::string& path);
};

}  // namespace KvoCommon
