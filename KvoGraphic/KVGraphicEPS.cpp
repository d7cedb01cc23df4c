#include "KvoGraphic/KVGraphicEPS.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "common/KVByteView.h"
#include "common/KVMemStream.h"

namespace KvoGraphic {

namespace {

// DOS EPS binary header: key, then offset and length of the PostScript, WMF and TIFF sections.
constexpr uint32_t kDosEpsKey = 0xC6D3D0C5;  // C5 D0 D3 C6
constexpr uint64_t kPostScriptOffset = 4, kPostScriptLength = 8;
constexpr uint64_t kWmfOffset = 12, kTiffOffset = 20;
constexpr uint64_t kDosHeaderFields = 28;
constexpr uint64_t kFormatTestBytes = 12;
constexpr size_t kPreviewCopyPiece = 4096;

constexpr std::string_view kHeader = "%!PS-Adobe-";
constexpr std::string_view kEpsfVersion = "EPSF-";
constexpr std::string_view kBoundingBox = "%%BoundingBox:";
constexpr std::string_view kHiResBoundingBox = "%%HiResBoundingBox:";
constexpr std::string_view kBlanks = " \t\r\n\v\f";
constexpr unsigned char kLineFeed = '\n';

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

int64_t findText(KVGraphicCheckBuff& buffer, uint64_t start, std::string_view text, uint64_t limit = 0) {
    return buffer.find(start, static_cast<int>(text.size()), bytesOf(text), limit);
}

using Box = std::array<float, 4>;

// Four numbers separated by blanks, read in the C locale whatever the process locale is;
// nothing when the text does not start with four numbers (as the deferred "(atend)" form).
std::optional<Box> parseBox(std::string_view text) {
    Box box;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (float& value : box) {
        while (p < end && kBlanks.find(*p) != std::string_view::npos)
            ++p;
        if (p < end && *p == '+')
            ++p;
        const auto [next, status] = std::from_chars(p, end, value);
        if (status != std::errc())
            return std::nullopt;
        p = next;
    }
    return box;
}

// The four numbers of the first comment `keyword` from `start` on that holds them; a comment
// without them (deferred to the trailer) gives way to a later one. With `beforeHeader`, comments
// that follow a second PostScript header (an embedded document) are not taken.
std::optional<Box> findBox(KVGraphicCheckBuff& buffer, uint64_t start, std::string_view keyword, bool beforeHeader) {
    uint64_t headerSearch = start + kHeader.size();
    // Each pass looks at a later comment; find ends at the end of the data.
    for (int64_t at = findText(buffer, start, keyword); at >= 0;
         at = findText(buffer, static_cast<uint64_t>(at) + keyword.size(), keyword)) {
        const auto comment = static_cast<uint64_t>(at);
        if (beforeHeader) {
            if (findText(buffer, headerSearch, kHeader, comment) >= 0)
                return std::nullopt;
            headerSearch = comment;
        }
        if (auto box = parseBox(buffer.readUntil(comment + keyword.size(), 1, &kLineFeed)))
            return box;
    }
    return std::nullopt;
}

bool startsWithEpsfVersion(std::string_view line) {
    size_t i = std::min(line.find_first_of(kBlanks), line.size());
    i = std::min(line.find_first_not_of(kBlanks, i), line.size());
    return line.substr(i).starts_with(kEpsfVersion);
}

}  // namespace

KVGraphicType KVGraphicEPS::checkFormat(KVGraphicCheckBuff& buffer) {
    if (!buffer.fill(kFormatTestBytes))
        return KVGRAPHIC_NONE;
    const uint32_t offset = buffer.getLE32(0) == kDosEpsKey ? buffer.getLE32(kPostScriptOffset) : 0;
    buffer.setEpsOffset(offset);
    if (!buffer.matches(offset, kHeader))
        return KVGRAPHIC_NONE;
    if (!startsWithEpsfVersion(buffer.readUntil(offset + kHeader.size(), 1, &kLineFeed)))
        return KVGRAPHIC_NONE;
    return findText(buffer, offset, kBoundingBox) >= 0 ? KVGRAPHIC_EPS : KVGRAPHIC_NONE;
}

void KVGraphicEPS::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    const uint32_t offset = buffer.getEpsOffset();
    std::optional<Box> box = findBox(buffer, offset, kHiResBoundingBox, true);
    if (!box)
        box = findBox(buffer, offset, kBoundingBox, false);
    if (box)
        setBox((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
    if (offset != 0)
        checkPostScriptSection(buffer);
}

void KVGraphicEPS::setBox(float llx, float lly, float urx, float ury) {
    orgRect = {KVLength(llx), KVLength(lly), KVLength(urx), KVLength(ury)};
    if (orgRect.right.pt() < orgRect.left.pt())
        std::swap(orgRect.left, orgRect.right);
    if (orgRect.bottom.pt() < orgRect.top.pt())
        std::swap(orgRect.top, orgRect.bottom);
    orgSizeX = orgRect.right.pt() - orgRect.left.pt();
    orgSizeY = orgRect.bottom.pt() - orgRect.top.pt();
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_PT;
}

void KVGraphicEPS::checkPostScriptSection(KVGraphicCheckBuff& buffer) const {
    const uint64_t length = buffer.getLE32(kPostScriptLength);
    if (length == 0)
        return;
    std::istream* in = getLocalStream();
    const uint64_t last = uint64_t{buffer.getEpsOffset()} + length - 1;
    if (!in || !in->seekg(static_cast<std::streamoff>(last)) || in->get() == std::istream::traits_type::eof())
        throwError(KVERR_BROKEN);
}

KvoCommon::KVPtr<KVGraphicImage> KVGraphicEPS::getPreviewImage(KVGraphicLoader* loader) {
    if (!previewTried) {
        previewTried = true;
        try {
            if (loader)
                previewImage = loadPreview(*loader);
        } catch (const KVError&) {
            // A preview that cannot be read or loaded is no preview.
        }
    }
    if (!previewImage)
        error = makeError(KVWARN_NO_EPS_PREVIEW);
    return previewImage;
}

KvoCommon::KVPtr<KVGraphicImage> KVGraphicEPS::loadPreview(KVGraphicLoader& loader) const {
    std::istream* in = getLocalStream();
    std::array<uint8_t, kDosHeaderFields> bytes{};
    if (!in || !in->read(reinterpret_cast<char*>(bytes.data()), bytes.size()))
        return {};
    const KvoCommon::KVByteView header(bytes);
    if (header.le32(0) != kDosEpsKey)
        return {};
    const uint64_t section = header.le32(kWmfOffset + 4) != 0 ? kWmfOffset : kTiffOffset;
    const uint64_t offset = header.le32(section);
    uint64_t length = header.le32(section + 4);
    if (offset == 0 || length == 0 || !in->seekg(0, std::ios::end))
        return {};
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in->tellg(), 0));
    if (offset >= size || !in->seekg(static_cast<std::streamoff>(offset)))
        return {};
    length = std::min(length, size - offset);

    auto preview = std::make_unique<KvoCommon::KVMemStream>(nullptr, kMemStreamBlockSize, false);
    std::array<char, kPreviewCopyPiece> piece;
    // Each pass copies one piece; the copy ends after `length` bytes or at a short read.
    while (length > 0) {
        in->read(piece.data(), static_cast<std::streamsize>(std::min<uint64_t>(length, piece.size())));
        const std::streamsize count = in->gcount();
        if (count <= 0)
            break;
        preview->write(piece.data(), count);
        length -= static_cast<uint64_t>(count);
    }
    return loader.loadLocalFile(*preview.release(), getParam());
}

}  // namespace KvoGraphic
