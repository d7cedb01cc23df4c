#pragma once
#include <fstream>
#include <unicode/unistr.h>

#include "common/KVFilePath.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A file opened for reading in binary mode; check fail() for a file that could not be opened.
class KVO_EXPORT KVIFileStream : public std::ifstream {
public:
    explicit KVIFileStream(const icu::UnicodeString& path)
        : std::ifstream(toFileSystemPath(path), std::ios::in | std::ios::binary) {}
};

}  // namespace KvoCommon
