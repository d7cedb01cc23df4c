#pragma once
#include <istream>
#include <memory>

#include "graphicservice/GS_RasterImage.h"

namespace kwgs {

// One picture decoded by the graphic service: PNG, JPEG, GIF, TIFF or JPEG 2000 (file or
// codestream), told apart by their leading bytes.
class GS_Graphic {
public:
    // Reads the rest of `in` (at most kMaxInputBytes) and decodes it. `resolution` is the
    // picture's resolution in dots per inch; the decoders take none from the data.
    GS_Graphic(std::istream& in, float resolution);
    ~GS_Graphic();
    GS_Graphic(const GS_Graphic&) = delete;
    GS_Graphic& operator=(const GS_Graphic&) = delete;

    // The data was decoded.
    bool Loaded() const { return raster_ != nullptr; }
    // The result is a pixel picture; every picture this service decodes is one.
    bool isRaster() const { return raster_ != nullptr; }
    // The decoded picture, owned by the graphic; null when nothing was decoded.
    GS_RasterImage* getRasterImage() const { return raster_.get(); }

private:
    std::unique_ptr<GS_RasterImage> raster_;
};

}  // namespace kwgs
