#pragma once
#include <cstddef>
#include <ostream>
#include <unicode/unistr.h>

#include "common/KVCStr.h"
#include "common/KvoExport.h"

namespace KvoCommon {

class KVO_EXPORT KVTempFile {
public:
    // Creates a new, empty file "<directory>/<prefix>XXXXXX<extension>" with mode 0600 and returns
    // its name; the directory defaults to $TMPDIR, else /tmp. Empty when it cannot be created.
    static KVCStr getTempFile(const UnicodeString& directory, const UnicodeString& prefix, const char* extension);
    // Creates the file as getTempFile does and keeps it open: `fd` gets the descriptor that
    // mkstemps returned, for writing through it rather than opening the name again (the caller
    // closes it). Empty name and -1 when the file cannot be created.
    static KVCStr createTempFile(const UnicodeString& directory, const UnicodeString& prefix, const char* extension,
                                 int& fd);
    // Writes all `size` bytes to `fd`, retrying interrupted writes; false when a write fails.
    static bool writeAll(int fd, const void* data, size_t size);
    // Removes the file of that name; false (errno set) when it cannot.
    static bool removeTempFile(const UnicodeString& name);
    // Decodes raw deflate data into `out`; false when the data is damaged or incomplete.
    static bool inflate(const unsigned char* data, size_t length, std::ostream& out);
};

}  // namespace KvoCommon
