#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "common/KvoExport.h"

namespace KvoCommon {

// Path of a stream inside a compound file: the storage names from the root, then the stream
// name (UTF-8).
class KVO_EXPORT OleDirPath {
public:
    OleDirPath(std::initializer_list<std::string> components) : components_(components) {}

    const std::vector<std::string>& components() const { return components_; }

private:
    std::vector<std::string> components_;
};

}  // namespace KvoCommon
