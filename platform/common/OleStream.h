#pragma once
#include <cstdint>

#include "common/KvoExport.h"

struct _GsfInput;

namespace KvoCommon {

// One stream of an open compound file. Made by OleCompFile::OLEopenStream.
class KVO_EXPORT OleStream {
public:
    ~OleStream();
    OleStream(const OleStream&) = delete;
    OleStream& operator=(const OleStream&) = delete;

    // Copies up to count bytes to dest, clamped to what remains; returns the bytes delivered. A
    // read that meets a sector the file cannot give (a damaged chain) delivers the bytes before it
    // and marks the stream damaged.
    uint32_t read(void* dest, uint32_t count);
    // Whether a read has met a sector that the file cannot give.
    bool isDamaged() const { return damaged_; }
    // Moves the read position; origin 0 from the start, 1 from the current position, 2 from the
    // end. False (position unchanged) when the target lies outside the stream.
    bool seek(int64_t offset, int origin);
    uint64_t size() const;

private:
    friend class OleCompFile;
    friend class OlePropertySet;
    explicit OleStream(_GsfInput* input) : input_(input) {}

    _GsfInput* input_;  // one reference, dropped by the destructor
    bool damaged_ = false;
};

}  // namespace KvoCommon
