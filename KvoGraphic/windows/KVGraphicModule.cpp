/*
 * Builds one static module object around the two embedded icons, so each call returns the same
 * handle for the program's lifetime.
 */
#include "KvoGraphic/windows/KVGraphicModule.h"

#include "KvoGraphic/windows/KVGraphicIconData.h"
#include "win/WinIcon.h"

namespace KvoGraphic {

HINSTANCE getModuleInstance() {
    static const WinIconResource icons[] = {
        {kPlaceholderIcon, kIcon101Data, kIcon101DataSize},
        {kPdfPlaceholderIcon, kIcon103Data, kIcon103DataSize},
    };
    static HINSTANCE__ module{icons};
    return &module;
}

}  // namespace KvoGraphic
