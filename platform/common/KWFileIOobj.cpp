/*
 * Opens a path as the libgsf input its base class releases.
 */
#include "common/KWFileIOobj.h"

#include <gsf/gsf.h>

namespace KvoCommon {

KWFileIOobj::KWFileIOobj(const std::string& path) {
    GError* error = nullptr;
    input_ = gsf_input_stdio_new(path.c_str(), &error);
    // Failure shows only as a null input_.
    if (error)
        g_error_free(error);
}

}  // namespace KvoCommon
