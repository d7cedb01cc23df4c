#pragma once
#include "common/KvoExport.h"

namespace KvoGraphicVexum {

class BiffSheetRecord;

// A page of output that a subclass lays out: its size in points and the sheet it shows.
struct KVO_EXPORT XlsPage {
    double width = 612.0;
    double height = 792.0;
    BiffSheetRecord* sheet = nullptr;

    double getWidth() const { return width; }
    double getHeight() const { return height; }
};

}  // namespace KvoGraphicVexum
