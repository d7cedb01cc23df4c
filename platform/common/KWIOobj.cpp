#include "common/KWIOobj.h"

#include <gsf/gsf.h>

namespace KvoCommon {

KWIOobj::KWIOobj() {
    static const bool ready = (gsf_init(), true);
    (void)ready;
}

KWIOobj::~KWIOobj() {
    if (input_)
        g_object_unref(input_);
}

}  // namespace KvoCommon
