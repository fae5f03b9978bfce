#pragma once
// A window that shows label objects, as an object sees it when it asks to
// be drawn again: objects are built below the windows, so they reach a
// view only through this.

#include "base/Rect.h"

class ILabelView
{
public:
    virtual ~ILabelView() = default;
    // A rectangle in label units (1/720 inch) as the window's device pixels.
    virtual CRect LabelToDevice(const CRect& label) const = 0;
    // Set while the window redraws more around each object (for drawings
    // that reach a little outside their rectangle).
    virtual bool IsEnlargedInvalidation() const = 0;
    // Marks device pixels for drawing again, without erasing them first.
    virtual void InvalidateDevice(const CRect& device) = 0;
};
