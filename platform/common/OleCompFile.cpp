#include "common/OleCompFile.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf.h>
#include <algorithm>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "common/KWStreamIOobj.h"

namespace KvoCommon {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether a directory entry's name is `wanted` without regard to case. Two ASCII names, the common
// case, compare letter by letter (case folding maps ASCII to ASCII); others through full folding.
bool sameName(const char* entry, const std::string& wanted) {
    if (!entry)
        return false;
    const std::string_view name(entry);
    if (isAscii(name) && isAscii(wanted))
        return name.size() == wanted.size() &&
               std::equal(name.begin(), name.end(), wanted.begin(),
                          [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    return icu::UnicodeString::fromUTF8(name).caseCompare(icu::UnicodeString::fromUTF8(wanted), U_FOLD_CASE_DEFAULT) ==
           0;
}

// The child i of dir, with one reference; null when it cannot be opened. The library's own
// accessor logs that failure on standard error without a log domain, where no handler of ours can
// reach it without catching the host's messages too, so the child is asked of dir's class, which
// reports it as an error value.
GsfInput* childAt(GsfInfile* dir, int i) {
    GError* error = nullptr;
    GsfInput* child = G_TYPE_INSTANCE_GET_CLASS(dir, GSF_INFILE_TYPE, GsfInfileClass)->child_by_index(dir, i, &error);
    if (error) {
        g_error_free(error);
        if (child)
            g_object_unref(child);
        return nullptr;
    }
    return child;
}

// The child of dir named name (without regard to case), with one reference; null when missing.
GsfInput* childNamed(GsfInfile* dir, const std::string& name) {
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        if (sameName(gsf_infile_name_by_index(dir, i), name))
            return childAt(dir, i);
    }
    return nullptr;
}

bool hasSignature(std::istream& stream) {
    char head[sizeof kSignature] = {};
    stream.read(head, sizeof head);
    return stream.gcount() == sizeof head && std::equal(head, head + sizeof head, kSignature,
                                                        [](char a, unsigned char b) { return (unsigned char)a == b; });
}

int classify(std::istream& stream, OleWorkbook& opened) {
    if (!hasSignature(stream))
        return OleCompFile::kNotCompoundFile;
    stream.clear();
    stream.seekg(0);
    KWStreamIOobj io(&stream);
    opened = OleCompFile::openWorkbook(io);
    if (!opened.file->isOpen())
        return OleCompFile::kNotCompoundFile;
    if (opened.stream || opened.file->OLEopenStream({"Book"}))
        return OleCompFile::kWorkbook;
    return OleCompFile::kOtherDocument;
}

}  // namespace

OleCompFile::~OleCompFile() {
    if (root_)
        g_object_unref(root_);
}

bool OleCompFile::OLEopen(KWIOobj& io) {
    if (root_) {
        g_object_unref(root_);
        root_ = nullptr;
    }
    if (!io.input_)
        return false;
    GError* error = nullptr;
    root_ = gsf_infile_msole_new(io.input_, &error);
    if (error)
        g_error_free(error);
    return root_ != nullptr;
}

std::unique_ptr<OleStream> OleCompFile::OLEopenStream(const OleDirPath& path) const {
    if (!root_ || path.components().empty())
        return nullptr;
    GsfInput* current = GSF_INPUT(g_object_ref(root_));
    for (const std::string& name : path.components()) {
        GsfInput* child = gsf_infile_num_children(GSF_INFILE(current)) >= 0
                              ? childNamed(GSF_INFILE(current), name)
                              : nullptr;
        g_object_unref(current);
        if (!child)
            return nullptr;
        current = child;
    }
    if (gsf_infile_num_children(GSF_INFILE(current)) >= 0) {  // a storage, not a stream
        g_object_unref(current);
        return nullptr;
    }
    return std::unique_ptr<OleStream>(new OleStream(current));
}

OleWorkbook OleCompFile::openWorkbook(KWIOobj& io) {
    OleWorkbook opened{std::make_unique<OleCompFile>(), nullptr};
    if (opened.file->OLEopen(io))
        opened.stream = opened.file->OLEopenStream({"Workbook"});
    return opened;
}

int OleCompFile::detectOLEDocument(std::istream& stream) { return detectOLEDocument(stream, nullptr); }

int OleCompFile::detectOLEDocument(std::istream& stream, OleWorkbook* opened) {
    int answer = kNotCompoundFile;
    OleWorkbook found;
    try {
        stream.clear();
        stream.seekg(0);
        answer = classify(stream, found);
    } catch (...) {
        answer = kNotCompoundFile;
    }
    if (opened && answer == kWorkbook && found.stream)
        *opened = std::move(found);
    stream.clear();
    stream.seekg(0);
    return answer;
}

}  // namespace KvoCommon
