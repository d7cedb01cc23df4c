#pragma once
#include <istream>
#include <memory>
#include <ostream>

#include "KvoGraphic/Vexum/KVGraphicVexum.h"

namespace KvoCommon {
struct OleWorkbook;
}

namespace KvoGraphic {

// One chart of a BIFF8 workbook: the workbook is read, the chart that the reference's fragment
// names ("sheet=2&chart=1", counting from 1; without one, the first chart of the first sheet that
// holds charts) is converted into a Vexum document, and that document becomes the picture's data
// (the file info then names no file). Size and box come from the document's root.
class KVO_EXPORT KVGraphicExcel : public KVGraphicVexum {
    KVO_GRAPHIC_FORMAT_CHAIN(KVGraphicExcel, KVGraphicVector, KVGRAPHIC_EXCEL, ".xls", "application/vnd.ms-excel")

public:
    KVGraphicExcel() { setMimeType(tellMimeType()); }

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;

private:
    // Reads the workbook (the compound file the format test opened, else source from its start)
    // and writes the selected chart's document to out. The workbook reader's errors pass on; any
    // failure of the conversion raises 0x4E0B.
    void convertWorkbookChart(std::istream* source, std::ostream* out,
                              std::unique_ptr<KvoCommon::OleWorkbook> opened) const;
};

}  // namespace KvoGraphic
