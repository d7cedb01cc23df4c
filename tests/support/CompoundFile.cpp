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

}  // namespace kvotest
