#pragma once
#include <streambuf>

#include "common/KvoExport.h"

namespace KvoCommon {

// A stream buffer whose bulk reads keep what they copied: when a refill fails with an exception
// after some bytes were copied, the read returns those bytes, and the failure is met by the next
// read (the buffer's underflow must fail again then). So a reader gets every byte before damage.
class KVO_EXPORT KVReadBuf : public std::streambuf {
protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override;
};

}  // namespace KvoCommon
