#pragma once
// CMemoryDC: draws off screen and shows the result in one copy, so that a
// view repainted every 25 ms never flickers. Over a printing target it
// draws straight onto the target (a page needs no double buffer): it shares
// the target's handle and its printing flag. Otherwise it is a memory
// context with a bitmap of the target's clip box, its window origin at the
// box's top-left corner, so callers draw in the target's coordinates; the
// destructor copies the bitmap onto the target at the clip box.

#include "base/Rect.h"
#include "gdi/Bitmap.h"
#include "gdi/DC.h"

class CMemoryDC : public CDC
{
public:
    explicit CMemoryDC(CDC* target);
    ~CMemoryDC() override;
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    bool IsMemoryDC() const { return m_bMemDC; }
    const CRect& GetClipRect() const { return m_rect; }

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_pDC;
    CRect m_rect;
    bool m_bMemDC = false;
};
