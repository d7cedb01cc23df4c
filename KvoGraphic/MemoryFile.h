#pragma once
#include <memory>

#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVMemStream.h"
#include "common/KVRCObject.h"

namespace KvoGraphic {

// A counted holder of one memory stream: the whole data of a remote or resolver source, kept in
// the loader's memory-stream cache.
class MemoryFile : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(MemoryFile, KvoCommon::KVRCObject, TypeIds::MemoryFile)

public:
    explicit MemoryFile(std::unique_ptr<KvoCommon::KVMemStream> stream) : stream_(std::move(stream)) {}
    KvoCommon::KVMemStream* getStream() const { return stream_.get(); }

private:
    std::unique_ptr<KvoCommon::KVMemStream> stream_;
};

}  // namespace KvoGraphic
