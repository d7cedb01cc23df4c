#include "support/CompoundFile.h"

#include <gsf/gsf.h>
#include <map>
#include <stdexcept>

namespace kvotest {

std::vector<uint8_t> compoundFile(const std::vector<CompoundStream>& streams) {
    gsf_init();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    std::map<std::string, GsfOutput*> storages;
    for (const auto& [path, bytes] : streams) {
        GsfOutfile* dir = root;
        size_t start = 0;
        for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
            const std::string prefix = path.substr(0, slash);
            auto& storage = storages[prefix];
            if (!storage)
                storage = gsf_outfile_new_child(dir, path.substr(start, slash - start).c_str(), TRUE);
            dir = GSF_OUTFILE(storage);
        }
        GsfOutput* child = gsf_outfile_new_child(dir, path.substr(start).c_str(), FALSE);
        if (!gsf_output_write(child, bytes.size(), bytes.data()) && !bytes.empty())
            throw std::runtime_error("gsf_output_write");
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Storages close before their parents: the longer path first.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
        gsf_output_close(it->second);
        g_object_unref(it->second);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    std::vector<uint8_t> out(data, data + gsf_output_size(sink));
    g_object_unref(sink);
    return out;
}

void logInEveryCompoundFileDomain() {
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:zip", "libgsf:tar"}) {
        g_log(domain, G_LOG_LEVEL_WARNING, "a warning");
        g_log(domain, G_LOG_LEVEL_CRITICAL, "a critical message");
    }
}

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

// Links the `kept`-th sector of the chain of root stream `name` to `next`, or back to the chain's
// first sector when next < 0. A stream below the mini-stream cut-off has its chain in the mini FAT.
std::vector<uint8_t> relinkSectorChain(std::vector<uint8_t> file, const std::string& name, unsigned kept, int64_t next,
                                       bool mini) {
    const auto le16 = [&](size_t at) { return uint32_t(file.at(at) | file.at(at + 1) << 8); };
    const auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    const size_t sectorSize = size_t(1) << le16(0x1E);
    const uint32_t perSector = uint32_t(sectorSize / 4);
    const auto sectorAt = [&](uint32_t sector) { return (sector + 1) * sectorSize; };
    // The FAT entry of a sector: FAT sectors are listed in the header from 0x4C on.
    const auto fatEntry = [&](uint32_t sector) {
        return sectorAt(le32(0x4C + 4 * (sector / perSector))) + 4 * (sector % perSector);
    };
    // The mini FAT entry of a mini sector: the mini FAT is a chain of sectors from 0x3C on.
    const auto miniFatEntry = [&](uint32_t sector) {
        uint32_t holder = le32(0x3C);
        for (uint32_t i = 0; i < sector / perSector; ++i)
            holder = le32(fatEntry(holder));
        return sectorAt(holder) + 4 * (sector % perSector);
    };
    const auto entryOf = [&](uint32_t sector) { return mini ? miniFatEntry(sector) : fatEntry(sector); };
    const size_t directory = sectorAt(le32(0x30));
    for (size_t entry = directory; entry < directory + sectorSize; entry += 128) {
        std::string entryName;
        for (size_t i = 0; i + 2 < le16(entry + 0x40); i += 2)
            entryName += char(file.at(entry + i));
        if (entryName != name)
            continue;
        const uint32_t first = le32(entry + 0x74);
        uint32_t sector = first;
        for (unsigned i = 1; i < kept; ++i)
            sector = le32(entryOf(sector));
        const size_t at = entryOf(sector);
        const uint32_t link = next < 0 ? first : uint32_t(next);
        for (int i = 0; i < 4; ++i)
            file.at(at + i) = uint8_t(link >> (8 * i));
        return file;
    }
    throw std::runtime_error("no stream " + name);
}

}  // namespace

std::vector<uint8_t> loopSectorChain(std::vector<uint8_t> file, const std::string& name, unsigned kept) {
    return relinkSectorChain(std::move(file), name, kept, -1, false);
}

std::vector<uint8_t> endMiniSectorChain(std::vector<uint8_t> file, const std::string& name, unsigned kept) {
    return relinkSectorChain(std::move(file), name, kept, kEndOfChain, true);
}

}  // namespace kvotest
