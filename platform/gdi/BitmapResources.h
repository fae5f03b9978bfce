#pragma once
// The program's own images, looked up by resource number as the program's
// code loads them (LoadBitmap). Modules register the bytes of their image
// files (BMP or PNG) at start-up, as they register their string tables.

#include "base/WinTypes.h"

#include <cstddef>
#include <memory>

class CDib;

// Registers a copy of an image file's bytes under a resource number.
void AfxRegisterBitmap(UINT resourceId, const BYTE* data, std::size_t size);
// The decoded image, or null when nothing (or nothing readable) is registered.
std::unique_ptr<CDib> AfxLoadBitmapResource(UINT resourceId);
