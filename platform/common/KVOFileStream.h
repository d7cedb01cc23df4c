#pragma once
#include <fstream>
#include <unicode/unistr.h>

#include "common/KVFilePath.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A file opened for writing in binary mode, replacing a file of that name; check fail() for a
// file that could not be opened.
class KVO_EXPORT KVOFileStream : public std::ofstream {
public:
    explicit KVOFileStream(const icu::UnicodeString& path)
        : std::ofstream(toFileSystemPath(path), std::ios::out | std::ios::binary | std::ios::trunc) {}
};

}  // namespace KvoCommon
