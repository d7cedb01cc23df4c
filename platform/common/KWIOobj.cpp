#include "common/KWIOobj.h"

#include <gsf/gsf.h>

namespace KvoCommon {

namespace {

// The compound-file reader reports damaged files on stderr; the callers get the failure as a
// result instead, so its messages are dropped.
void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool initLibrary() {
    gsf_init();
    g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL), dropMessage,
                      nullptr);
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
