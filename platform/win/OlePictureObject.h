#pragma once
// Inside the OLE picture stand-in: making a picture object with the data it was loaded from.
#include <vector>

#include "win/OlePicture.h"

namespace KvoWin {

// The picture of `desc` (checked as OleCreatePictureIndirect checks it), keeping `original` as
// the data SaveAsFile writes with saveMemCopy.
HRESULT createPicture(const PICTDESC& desc, bool own, std::vector<uint8_t> original, REFIID riid, void** picture);

// Frees the handle `desc` names, as a picture that owns it does when it goes.
void deletePictureHandle(const PICTDESC& desc);

}  // namespace KvoWin
