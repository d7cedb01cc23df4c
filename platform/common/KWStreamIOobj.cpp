#include "common/KWStreamIOobj.h"

#include <gsf/gsf.h>
#include <iterator>
#include <vector>

namespace KvoCommon {

KWStreamIOobj::KWStreamIOobj(std::istream* stream) {
    if (!stream || !*stream)
        return;
    std::vector<char> bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return;
    // The memory input takes the copy over and frees it with g_free.
    auto* copy = static_cast<guint8*>(g_memdup2(bytes.data(), bytes.size()));
    input_ = gsf_input_memory_new(copy, gsf_off_t(bytes.size()), TRUE);
}

}  // namespace KvoCommon
