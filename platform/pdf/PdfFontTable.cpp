// The font table of a document: every font that the pages, the form XObjects and the Type 3 fonts
// they use name in their resources, each listed once, with its decoded program.
#include <algorithm>
#include <cstring>
#include <map>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/PdfDocument.h"
#include "pdf/PdfFixedText.h"
#include "pdf/PdfLibLimits.h"

namespace PDF_TOOL {

namespace {

// Collects decoded stream data up to a limit; beyond it the data is dropped and marked too large.
class CappedBuffer final : public Pipeline {
public:
    explicit CappedBuffer(uint64_t limit) : Pipeline("font data", nullptr), limit_(limit) {}

    void write(unsigned char const* data, size_t length) override {
        if (tooLarge_)
            return;
        if (length > limit_ - data_.size()) {
            tooLarge_ = true;
            data_.clear();
            throw std::length_error("font data above the limit");
        }
        data_.insert(data_.end(), data, data + length);
    }
    void finish() override {}

    bool tooLarge() const { return tooLarge_; }
    std::vector<uint8_t>& data() { return data_; }

private:
    uint64_t limit_;
    bool tooLarge_ = false;
    std::vector<uint8_t> data_;
};

// A name object's text without the slash; empty for anything else.
std::string nameText(QPDFObjectHandle value) {
    return value.isName() ? value.getName().substr(1) : std::string();
}


// Reads the fonts of one document into its records.
class FontTableReader {
public:
    explicit FontTableReader(PdfDocument& doc) : doc_(doc) {}

    void read() {
        std::vector<QPDFObjectHandle> pending;
        for (const PdfPage& page : doc_.pages())
            pending.push_back(ownOrInherited(pageObject(*doc_.pdf, page), "/Resources", page.resources));
        // Every resource dictionary is visited once (indirect ones by object number), so shared
        // and looping XObjects end the walk; each step takes one dictionary off the list.
        while (!pending.empty() && doc_.fonts.size() < kMaxFontsPerDocument) {
            QPDFObjectHandle resources = pending.back();
            pending.pop_back();
            if (!resources.isDictionary() || !firstVisit(resources))
                continue;
            QPDFObjectHandle fonts = resources.getKey("/Font");
            if (fonts.isDictionary())
                for (auto& [key, font] : fonts.ditems())
                    addFontUnlessDamaged(font, pending);
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (xobjects.isDictionary())
                for (auto& [key, xobject] : xobjects.ditems())
                    if (xobject.isStream() && xobject.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                        pending.push_back(xobject.getDict().getKey("/Resources"));
        }
    }

private:
    bool firstVisit(QPDFObjectHandle object) {
        return !object.isIndirect() || visited_.insert(object.getObjGen()).second;
    }

    // A font whose objects cannot be read is left out; the others stay.
    void addFontUnlessDamaged(QPDFObjectHandle font, std::vector<QPDFObjectHandle>& pending) {
        try {
            addFont(font, pending);
        } catch (...) {
        }
    }

    void addFont(QPDFObjectHandle font, std::vector<QPDFObjectHandle>& pending) {
        if (!font.isDictionary() || doc_.fonts.size() >= kMaxFontsPerDocument || !firstVisit(font))
            return;
        FontInfoTD record{};
        copyFixedText(record.fontName, sizeof record.fontName, nameText(font.getKey("/BaseFont")));
        record.objectNumber = font.isIndirect() ? font.getObjectID() : 0;
        copyFixedText(record.subtype, sizeof record.subtype, nameText(font.getKey("/Subtype")));
        QPDFObjectHandle cidFont = font;
        const bool type0 = font.getKey("/Subtype").isNameAndEquals("/Type0");
        if (type0) {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            cidFont = descendants.isArray() ? descendants.getArrayItem(0) : QPDFObjectHandle::newNull();
            readCidToGidMap(cidFont.getKey("/CIDToGIDMap"), record);
        }
        readEncoding(font.getKey("/Encoding"), record);
        readProgram(cidFont.getKey("/FontDescriptor"), record);
        // A TrueType program of a simple font maps its codes through its own tables, not as CIDs.
        if (record.programKind == PDF_PROGRAM_TRUETYPE && !type0)
            record.programKind = PDF_PROGRAM_SIMPLE_TRUETYPE;
        if (font.getKey("/Subtype").isNameAndEquals("/Type3"))
            pending.push_back(font.getKey("/Resources"));
        doc_.fonts.push_back(record);
    }

    // A name gives the encoding name; an embedded CMap its /CMapName; a dictionary its
    // /BaseEncoding and its differences.
    void readEncoding(QPDFObjectHandle encoding, FontInfoTD& record) {
        if (encoding.isStream()) {
            copyFixedText(record.encodingName, sizeof record.encodingName,
                     nameText(encoding.getDict().getKey("/CMapName")));
            return;
        }
        if (!encoding.isDictionary()) {
            copyFixedText(record.encodingName, sizeof record.encodingName, nameText(encoding));
            return;
        }
        copyFixedText(record.encodingName, sizeof record.encodingName, nameText(encoding.getKey("/BaseEncoding")));
        readDifferences(encoding.getKey("/Differences"), record);
    }

    // Each code once, with the last name the array gives it (later entries of /Differences
    // replace earlier ones), in ascending code order. Names that do not fit an entry and codes
    // outside 0 to 255 are left out.
    static void readDifferences(QPDFObjectHandle differences, FontInfoTD& record) {
        if (!differences.isArray())
            return;
        std::map<uint16_t, std::string> names;
        long long code = -1;
        for (QPDFObjectHandle item : differences.aitems()) {
            if (item.isInteger()) {
                code = item.getIntValue();
            } else if (item.isName()) {
                const std::string name = nameText(item);
                if (code >= 0 && code <= 255 && !name.empty() && name.size() < sizeof record.differences[0].name)
                    names[uint16_t(code)] = name;
                if (code >= 0)
                    ++code;
            }
        }
        size_t entry = 0;
        for (const auto& [c, name] : names) {
            copyFixedText(record.differences[entry].name, sizeof record.differences[entry].name, name);
            record.differences[entry].code = c;
            ++entry;
        }
    }

    void readCidToGidMap(QPDFObjectHandle map, FontInfoTD& record) {
        if (const std::vector<uint8_t>* data = decoded(map)) {
            record.cidToGidMap = data->data();
            record.cidToGidMapLength = int32_t(data->size());
        }
    }

    void readProgram(QPDFObjectHandle descriptor, FontInfoTD& record) {
        if (!descriptor.isDictionary())
            return;
        if (descriptor.getKey("/Flags").isInteger())
            record.descriptorFlags = int32_t(descriptor.getKey("/Flags").getIntValueAsInt());
        QPDFObjectHandle program = descriptor.getKey("/FontFile");
        record.programKind = PDF_PROGRAM_TYPE1;
        if (!program.isStream()) {
            program = descriptor.getKey("/FontFile2");
            record.programKind = PDF_PROGRAM_TRUETYPE;
        }
        if (!program.isStream()) {
            program = descriptor.getKey("/FontFile3");
            QPDFObjectHandle subtype = program.isStream() ? program.getDict().getKey("/Subtype") : program;
            record.programKind = subtype.isNameAndEquals("/OpenType") ? PDF_PROGRAM_OPENTYPE : PDF_PROGRAM_CFF;
        }
        const std::vector<uint8_t>* data = program.isStream() ? decoded(program) : nullptr;
        if (!data) {
            record.programKind = PDF_PROGRAM_NONE;
            return;
        }
        record.program = data->data();
        record.programLength = int32_t(data->size());
    }

    // The decoded data of a stream, read once per stream; null for anything else, for data that
    // cannot be decoded or is empty, and for data beyond the limits.
    const std::vector<uint8_t>* decoded(QPDFObjectHandle stream) {
        if (!stream.isStream())
            return nullptr;
        const QPDFObjGen key = stream.getObjGen();
        if (auto it = decodedIndex_.find(key); stream.isIndirect() && it != decodedIndex_.end())
            return it->second < 0 ? nullptr : &doc_.fontData[size_t(it->second)];
        const uint64_t budget = kMaxFontDataBytesPerDocument - totalBytes_;
        CappedBuffer buffer(std::min(kMaxFontProgramBytes, budget));
        bool filtered = false;
        bool ok = false;
        try {
            ok = stream.pipeStreamData(&buffer, &filtered, 0, qpdf_dl_generalized, true, false);
        } catch (...) {
            ok = false;
        }
        const bool hasFilter = !stream.getDict().getKey("/Filter").isNull();
        int index = -1;
        if (ok && !buffer.tooLarge() && (filtered || !hasFilter) && !buffer.data().empty() &&
            buffer.data().size() <= INT32_MAX) {
            totalBytes_ += buffer.data().size();
            doc_.fontData.push_back(std::move(buffer.data()));
            index = int(doc_.fontData.size()) - 1;
        }
        if (stream.isIndirect())
            decodedIndex_[key] = index;
        return index < 0 ? nullptr : &doc_.fontData[size_t(index)];
    }

    PdfDocument& doc_;
    std::set<QPDFObjGen> visited_;
    std::map<QPDFObjGen, int> decodedIndex_;  // stream -> index into fontData, -1 when unusable
    uint64_t totalBytes_ = 0;
};

}  // namespace

void PdfDocument::readFonts() {
    if (fontsRead || !pdf)
        return;
    fontsRead = true;
    try {
        FontTableReader(*this).read();
    } catch (...) {
        // A damaged part of the document ends the table; the fonts read before it stay.
    }
}

}  // namespace PDF_TOOL
