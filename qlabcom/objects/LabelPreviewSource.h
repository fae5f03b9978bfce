#pragma once
// What a label preview shows: one page of a document, its label area and
// its objects in list order (first drawn first).

#include "base/Rect.h"

class CDC;
class CTlObjList;

class ILabelPreviewSource
{
public:
    virtual ~ILabelPreviewSource() = default;
    // The page's area in label units (1/720 inch).
    virtual CRect GetPageRect() = 0;
    // Draws the page with all its objects through the context's mapping.
    virtual void DrawPage(CDC* dc) = 0;
    virtual CTlObjList& GetObjects() = 0;
};
