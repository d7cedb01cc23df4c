// Drawings and chart capture: the OfficeArt walk of MSODRAWING records, the TXO and OBJ records
// that follow a drawing, and the capture of chart substreams as raw record bytes.
#include <algorithm>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"

namespace KvoGraphicVexum {

namespace RT = XlsRecordType;

namespace {

// OfficeArt record types of the drawing walk.
constexpr uint16_t kOfficeArtDgContainer = 0xF002;
constexpr uint16_t kOfficeArtFirstAtom = 0xF006;  // every type from here on has a body
constexpr uint16_t kOfficeArtSp = 0xF00A;
constexpr uint16_t kOfficeArtClientTextbox = 0xF00D;
constexpr uint16_t kOfficeArtClientData = 0xF011;
constexpr uint32_t kOfficeArtHeaderSize = 8;
// The records an OfficeArt body runs on into.
constexpr uint32_t kDrawingContinuations[] = {RT::kCONTINUE, RT::kMSODRAWING};

// OBJ subrecords.
constexpr uint16_t kFtEnd = 0x00;
constexpr uint16_t kFtCmo = 0x15;
constexpr uint16_t kObjectTypeChart = 5;

}  // namespace

int BiffRecord::GetMSODRAWING() {
    uint32_t shapeId = 0;
    uint16_t lastType = 0;
    // Each pass moves past one OfficeArt header, and past the body of a record that has one; a
    // header that does not fit in the rest of the (joined) record ends the walk.
    uint32_t position = 0;
    while (uint64_t(position) + kOfficeArtHeaderSize <= record_.getRecordLength()) {
        MSOHEADER header;
        const uint16_t versionAndInstance = record_.GetWord(kData + position);
        header.version = versionAndInstance & 0x000F;
        header.instance = versionAndInstance >> 4;
        header.type = record_.GetWord(kData + position + 2);
        header.length = record_.GetDword(kData + position + 4);
        position += kOfficeArtHeaderSize;
        lastType = header.type;
        if (header.type == kOfficeArtDgContainer && !setMSODgContainer(header))
            return skipWith(kStatusStop);
        if (header.type == kOfficeArtSp)
            setMSOSp(header, shapeId, kData + position);
        if (header.type >= kOfficeArtFirstAtom) {
            // A body that runs past the record goes on in the records joined to it; one that the
            // joined records do not hold whole breaks the chain.
            const uint64_t bodyEnd = uint64_t(position) + header.length;
            if (bodyEnd > record_.getRecordLength())
                record_.JoinContinues(kDrawingContinuations, bodyEnd);
            if (bodyEnd > record_.getRecordLength())
                return kStatusStop;
            position = uint32_t(bodyEnd);
            drawingTotal_ += header.length;
        }
        drawingTotal_ += kOfficeArtHeaderSize;
    }
    record_.SkipRecord();
    if (record_.GetRecord() != 0)
        return kStatusStop;
    switch (lastType) {
    case kOfficeArtClientTextbox:
        return GetTextBoxTXO();
    case kOfficeArtClientData:
        return GetClientDataOBJ(shapeId);
    default:
        if (record_.getRecordType() == RT::kOBJ)
            record_.SkipRecord();
        return kStatusContinue;
    }
}

int BiffRecord::GetTextBoxTXO() {
    if (record_.getRecordNumber() != RT::kTXO)
        return kStatusStop;
    const uint16_t textLength = record_.GetWord(kData + 10);
    const uint16_t runBytes = record_.GetWord(kData + 12);
    if (textLength == 0 || runBytes == 0)
        return skipWith(kStatusContinue);
    // The text follows in CONTINUE records, each starting with an option byte, then the
    // formatting runs; the text is not kept, but text cut short stops the sheet.
    record_.JoinContinues();
    const std::span<const uint32_t> continues = record_.getContinueOffsets();
    if (continues.empty())
        return skipWith(kStatusStop);
    uint32_t position = continues.front();
    UnicodeString text;
    const bool whole = record_.getContinuedUnicode(text, 0, textLength, position) == textLength;
    return skipWith(whole ? kStatusContinue : kStatusStop);
}

int BiffRecord::GetClientDataOBJ(uint32_t shapeId) {
    if (record_.getRecordType() != RT::kOBJ)
        return kStatusStop;
    // Subrecords: type word, size word, data; the walk ends at ftEnd or at the record's end.
    uint16_t objectType = 0;
    for (uint32_t position = 0; position < record_.getRecordLength();) {
        const uint16_t subrecord = record_.GetWord(kData + position);
        if (subrecord == kFtEnd)
            break;
        if (subrecord == kFtCmo)
            objectType = record_.GetWord(kData + position + 4);
        position += 4 + record_.GetWord(kData + position + 2);
    }
    if (objectType != kObjectTypeChart)
        return skipWith(kStatusContinue);
    const size_t before = currentSheet_->charts.size();
    const int result = GetChart();
    if (currentSheet_->charts.size() > before) {
        currentSheet_->charts.back().setSpID(shapeId);
        record_.SkipRecord();  // the chart's EOF
    }
    return result;
}

int BiffRecord::GetChart() {
    // Up to the chart's BOF. The sheet's own EOF first means the chart substream is missing: no
    // chart, and the EOF is left for the sheet loop.
    while (record_.getRecordType() != RT::kBOF) {
        if (record_.isEnded())
            return kStatusEndedInChart;
        if (record_.getRecordNumber() == RT::kEOF)
            return kStatusContinue;
        record_.SkipRecord();
        record_.GetRecord();
    }
    const bool chartSheet = isChartSheet(sheetCounter_);
    XlsChart chart;
    // Every record up to and including the EOF, as the stream holds it.
    for (;;) {
        const std::span<const uint8_t> bytes = record_.getRecordBytes();
        chart.bytes.insert(chart.bytes.end(), bytes.begin(), bytes.end());
        if (record_.getRecordNumber() == RT::kEOF)
            break;
        if (chartSheet && record_.getRecordNumber() == RT::kSETUP && holds(kSetupSize))
            applySetup(*currentSheet_, true);
        record_.SkipRecord();
        if (record_.GetRecord() != 0)
            return kStatusEndedInChart;
    }
    currentSheet_->charts.push_back(std::move(chart));
    return kStatusContinue;
}

bool BiffRecord::isChartSheet(uint32_t sheet) const {
    return sheet < globals_.sheets.size() && globals_.sheets[sheet].isChartSheet();
}

}  // namespace KvoGraphicVexum
