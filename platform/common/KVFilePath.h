#pragma once
#include <string>
#include <unicode/unistr.h>

namespace KvoCommon {

// The byte form of a path for the file system calls: file names are UTF-8 on Linux.
inline std::string toFileSystemPath(const icu::UnicodeString& path) {
    std::string bytes;
    return path.toUTF8String(bytes);
}

}  // namespace KvoCommon
