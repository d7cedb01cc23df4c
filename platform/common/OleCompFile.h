#pragma once
#include <istream>
#include <memory>

#include "common/KWIOobj.h"
#include "common/OleDirPath.h"
#include "common/OleStream.h"

struct _GsfInfile;

namespace KvoCommon {

class KWIOobj;
struct OleWorkbook;

// An OLE compound file (structured storage) opened for reading.
class KVO_EXPORT OleCompFile {
public:
    // Answers of detectOLEDocument.
    static constexpr int kNotCompoundFile = 0;
    static constexpr int kOtherDocument = 1;
    static constexpr int kWorkbook = 2;

    OleCompFile() = default;
    ~OleCompFile();
    OleCompFile(const OleCompFile&) = delete;
    OleCompFile& operator=(const OleCompFile&) = delete;

    // Opens the compound file that io holds; false when io is not open or is not a compound file.
    bool OLEopen(KWIOobj& io);
    bool isOpen() const { return root_ != nullptr; }

    // The stream at path, names compared without regard to case; null when the file is not open,
    // a component is missing, or the last one is a storage.
    std::unique_ptr<OleStream> OLEopenStream(const OleDirPath& path) const;

    // Classifies the data of stream from its start: kWorkbook when it is a compound file whose
    // root holds a "Workbook" or "Book" stream, kOtherDocument for any other compound file,
    // kNotCompoundFile otherwise. The signature is tested before anything else is read. Never
    // throws; the stream's state is cleared and it is rewound to its start afterwards.
    static int detectOLEDocument(std::istream& stream);
    // The same, handing the opened file and its "Workbook" stream over to `opened` when the answer
    // is kWorkbook and the root holds that stream, so that a reader need not open them again.
    static int detectOLEDocument(std::istream& stream, OleWorkbook* opened);

    // Opens the compound file that io holds and its "Workbook" stream; the stream is null when
    // either cannot be opened.
    static OleWorkbook openWorkbook(KWIOobj& io);

private:
    _GsfInfile* root_ = nullptr;
};

// A compound file with its "Workbook" stream, as opened once and handed on.
struct OleWorkbook {
    std::unique_ptr<OleCompFile> file;
    std::unique_ptr<OleStream> stream;
};

}  // namespace KvoCommon
