#pragma once
#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>

#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVRCObject.h"
#include "common/KvoExport.h"
#include "pdf/CPDFToolPage.h"

namespace KvoGraphic {

// A counted holder of one PDF page tool, so that the loader can keep it per local path and all
// pages of one file share it. Each holder has an id unique within the process.
class KVO_EXPORT PdfToolPage : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(PdfToolPage, KvoCommon::KVRCObject, TypeIds::PdfToolPage)

public:
    // A tool over a stream that the caller keeps owning.
    explicit PdfToolPage(std::istream& stream);
    // A tool over the stream of a name (a URI or a path in the system code page; a fragment is
    // ignored), which the holder opens and owns. Throws 0x4E04 for a missing local file and
    // 0x4E03 when no stream can be had otherwise.
    explicit PdfToolPage(const char* path);
    ~PdfToolPage() override;
    PdfToolPage(const PdfToolPage&) = delete;
    PdfToolPage& operator=(const PdfToolPage&) = delete;

    int32_t getToolPageID() const { return id_; }
    PDF_TOOL::CPDFToolPage* getToolPage() const { return tool_.get(); }

private:
    static int32_t nextId();

    static std::atomic<int32_t> m_stID;

    std::unique_ptr<std::istream> stream_;  // declared first: the tool goes before its stream
    std::unique_ptr<PDF_TOOL::CPDFToolPage> tool_;
    int32_t id_;
};

}  // namespace KvoGraphic
