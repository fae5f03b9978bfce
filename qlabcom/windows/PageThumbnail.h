#pragma once
// A label page drawn whole into a small picture, as the preview's thumbnail
// list shows it.

#include "gdi/Bitmap.h"
#include "objects/LabelPreviewSource.h"

#include <memory>

// The page of `source` drawn whole into a picture of `size`, on a grey
// ground, with a 4-pixel border; none for an empty page or a picture too
// small to hold it.
std::unique_ptr<CBitmap> PageThumbnail(ILabelPreviewSource& source, SIZE size);
