#pragma once
// Synthetic workbooks for the reader tests: BIFF streams stored as the "Workbook" stream of a
// compound file, OfficeArt drawing records, and a reader that records its hooks.
#include <sstream>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "support/BiffBuilder.h"
#include "support/CompoundFile.h"

namespace vexumtest {

using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using namespace KvoGraphicVexum;

inline std::istringstream workbookStream(const BiffBuilder& workbook) {
    return std::istringstream(kvotest::toString(kvotest::compoundFile({{"Workbook", workbook.data()}})));
}

// The globals substream with one BOUNDSHEET entry per sheet (options: 0 worksheet, 0x0200 chart sheet).
inline BiffBuilder globals(const std::vector<uint16_t>& sheetOptions, const BiffBuilder& records = BiffBuilder()) {
    BiffBuilder b;
    b.bof(BiffBuilder::kGlobals).append(records);
    for (size_t i = 0; i < sheetOptions.size(); ++i)
        b.boundSheet("S" + std::to_string(i), sheetOptions[i]);
    return b.eof();
}

// A chart substream: BOF, the given records between a CHART record and the EOF.
inline BiffBuilder chartSubstream(const BiffBuilder& inner = BiffBuilder()) {
    return BiffBuilder().bof(BiffBuilder::kChart).record(0x1002, ByteBuilder().zeros(16)).append(inner).eof();
}

// An OfficeArt record: version/instance word, type, then the body (or a declared length).
inline ByteBuilder officeArt(uint16_t type, const std::vector<uint8_t>& body = {}, uint16_t versionInstance = 0) {
    return ByteBuilder().le16(versionInstance).le16(type).le32(uint32_t(body.size())).bytes(body);
}
inline ByteBuilder officeArtContainer(uint16_t type, uint32_t length) {
    return ByteBuilder().le16(0x000F).le16(type).le32(length);
}

// MSODRAWING of one shape whose last record is the client data (0xF011) or the client text box
// (0xF00D): drawing container, shape container, shape record, client anchor, then that record.
inline BiffBuilder& shapeDrawing(BiffBuilder& b, uint16_t lastType, uint32_t shapeId = 1025) {
    ByteBuilder art;
    art.bytes(officeArtContainer(0xF002, 0).data())
        .bytes(officeArtContainer(0xF004, 0).data())
        .bytes(officeArt(0xF00A, ByteBuilder().le32(shapeId).le32(0x0A00).data(), 0x0C92).data())
        .bytes(officeArt(0xF010, ByteBuilder().zeros(18).data()).data())
        .bytes(officeArt(lastType).data());
    return b.record(0x00EC, art);
}

// OBJ with its common object data (object type) and ftEnd.
inline BiffBuilder& obj(BiffBuilder& b, uint16_t objectType) {
    return b.record(0x005D, ByteBuilder().le16(0x15).le16(18).le16(objectType).le16(1).le16(0x6011).zeros(12).le32(0));
}

// TXO announcing text and formatting-run lengths.
inline BiffBuilder& txo(BiffBuilder& b, uint16_t textLength, uint16_t runBytes) {
    return b.record(0x01B6, ByteBuilder().le16(0x0212).zeros(8).le16(textLength).le16(runBytes).zeros(4));
}

// A reader that records its hooks and opens its protected model to the tests.
class ProbeReader : public BiffRecord {
public:
    using BiffRecord::drawingTotal_;
    using BiffRecord::externSheets_;
    using BiffRecord::globals_;
    using BiffRecord::open_;
    using BiffRecord::outputPageCount_;
    using BiffRecord::record_;
    using BiffRecord::rowHeaderWidthFactor_;
    using BiffRecord::selfSupbook_;
    using BiffRecord::sheets_;

    BiffSheetRecord& sheet(size_t i) { return *sheets_.at(i); }

    std::vector<std::string> calls;
    uint32_t dimEndRowForSheets = 0;  // given to each sheet before it is read
    bool refuseDrawings = false;
    bool takeShapeIds = false;  // each shape record gives its shape id to the chart that follows
    int computeCalls = 0;

protected:
    class ProbeSheet : public BiffSheetRecord {
    public:
        explicit ProbeSheet(int* computeCalls) : computeCalls_(computeCalls) {}
        void computeCellRectangle() override { ++*computeCalls_; }

    private:
        int* computeCalls_;
    };

    void initAreaTree(int areaTree) override { calls.push_back("initAreaTree " + std::to_string(areaTree)); }
    void setTitle(const UnicodeString& t) override { calls.push_back("title " + utf8(t)); }
    void setSubject(const UnicodeString& t) override { calls.push_back("subject " + utf8(t)); }
    void setAuthor(const UnicodeString& t) override { calls.push_back("author " + utf8(t)); }
    void setKeywords(const UnicodeString& t) override { calls.push_back("keywords " + utf8(t)); }
    void setEscherClientContext(BiffSheetRecord* sheet) override { sheet->dimEndRow = dimEndRowForSheets; }
    BiffSheetRecord* createSheetRecord() override { return new ProbeSheet(&computeCalls); }
    void setDefaultFont() override { calls.push_back("setDefaultFont"); }
    void setColHeaderHeight() override { calls.push_back("setColHeaderHeight"); }
    void clearOutputPage(int limit) override { calls.push_back("clearOutputPage " + std::to_string(limit)); }
    bool setMSODgContainer(MSOHEADER&) override { return !refuseDrawings; }
    void setMSOSp(MSOHEADER&, uint32_t& shapeId, uint32_t offset) override {
        if (takeShapeIds)
            shapeId = record_.GetDword(offset);
    }

private:
    static std::string utf8(const UnicodeString& t) {
        std::string s;
        return t.toUTF8String(s);
    }
};

// Opens and reads the workbook; the reader's Init and GetWorkbook errors pass on.
inline void read(ProbeReader& reader, const BiffBuilder& workbook, int sheetLimit = -1, bool skipLayout = false) {
    std::istringstream in = workbookStream(workbook);
    reader.Init(&in, 0, sheetLimit, false);
    reader.GetWorkbook(skipLayout);
}

}  // namespace vexumtest
