#pragma once
#include "common/KvoExport.h"

struct _GsfInput;

namespace KvoCommon {

// Byte source of a compound file: holds the open input that OleCompFile reads, or none when the
// source could not be opened.
class KVO_EXPORT KWIOobj {
public:
    virtual ~KWIOobj();
    KWIOobj(const KWIOobj&) = delete;
    KWIOobj& operator=(const KWIOobj&) = delete;

    bool isOpen() const { return input_ != nullptr; }

protected:
    KWIOobj();  // initialises the compound-file library once per process
    _GsfInput* input_ = nullptr;  // one reference, dropped by the destructor

    friend class OleCompFile;
};

}  // namespace KvoCommon
