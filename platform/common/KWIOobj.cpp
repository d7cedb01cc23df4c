#include "common/KWIOobj.h"

#include <gsf/gsf.h>

namespace KvoCommon {

namespace {

// The compound-file library reports damaged files on stderr, under a log domain per part; the
// callers get the failure as a result instead, so the messages of every domain are dropped.
void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

constexpr const char* kLibraryLogDomains[] = {"libgsf", "libgsf:msole", "libgsf:zip", "libgsf:tar"};

bool initLibrary() {
    gsf_init();
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                       G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_FLAG_RECURSION);
    for (const char* domain : kLibraryLogDomains)
        g_log_set_handler(domain, levels, dropMessage, nullptr);
    return true;
}

}  // namespace

KWIOobj::KWIOobj() {
    static const bool ready = initLibrary();
    (void)ready;
}

KWIOobj::~KWIOobj() {
    if (input_)
        g_object_unref(input_);
}

}  // namespace KvoCommon
