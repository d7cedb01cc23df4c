#pragma once
#include <istream>

#include "common/KWIOobj.h"

namespace KvoCommon {

// A compound-file source over a standard input stream: the bytes the stream delivers from its
// current position to its end, read whole when the object is made.
class KVO_EXPORT KWStreamIOobj : public KWIOobj {
public:
    explicit KWStreamIOobj(std::istream* stream);
};

}  // namespace KvoCommon
