/*
 * Caches one thumbnail bitmap per list item and draws it into an owner-drawn item's rectangle,
 * building it on demand through m_makeImage. Each slot is empty, holds a picture, or is marked as
 * having none. SetItemCount drops every slot, while Forget and ForgetAll return slots to empty so
 * that the next draw asks again. m_noPicture is told when a selected item turns out to have no
 * picture.
 */
#include "objects/LabelThumbnails.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"

namespace
{
CSize SizeOf(const CBitmap& bitmap)
{
    BITMAP info{};
    // A bitmap whose size cannot be read gives 0 x 0. That never equals the non-empty rectangle
    // DrawItem works with, so the picture is made again.
    if (bitmap.GetBitmap(&info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}
} // namespace

void CLabelThumbnails::SetItemCount(int count)
{
    m_slots.clear();
    m_slots.resize(static_cast<size_t>(std::max(0, count)));
}

void CLabelThumbnails::Forget(int item)
{
    if (item >= 0 && item < GetItemCount())
        m_slots[static_cast<size_t>(item)] = Entry{};
}

void CLabelThumbnails::ForgetAll()
{
    for (Entry& entry : m_slots)
        entry = Entry{};
}

CLabelThumbnails::Slot CLabelThumbnails::GetSlot(int item) const
{
    if (item < 0 || item >= GetItemCount())
        return Slot::Empty;
    const Entry& entry = m_slots[static_cast<size_t>(item)];
    if (entry.picture)
        return Slot::Picture;
    return entry.noPicture ? Slot::NoPicture : Slot::Empty;
}

void CLabelThumbnails::DrawItem(CDC* dc, int item, const CRect& rect, unsigned state,
                                COLORREF buttonFace)
{
    if (dc == nullptr || item < 0 || item >= GetItemCount() || rect.IsRectEmpty())
        return;
    Entry& entry = m_slots[static_cast<size_t>(item)];
    // A picture made for another size is made again.
    if (entry.picture && SizeOf(*entry.picture) != rect.Size())
        entry.picture.reset();
    // An item known to have no picture is not asked again: asking may be
    // slow, and the dialog is told only once.
    if (!entry.picture && !entry.noPicture)
    {
        if (m_makeImage)
            entry.picture = m_makeImage(item, rect.Size());
        // Only the draw of a selected item records that there is no picture. An unselected item
        // without one is asked again at each draw.
        if (!entry.picture && (state & kSelected))
        {
            entry.noPicture = true;
            if (m_noPicture)
                m_noPicture();
        }
    }
    if (!entry.picture)
    {
        // An item without a picture is shown as plain button-face colour.
        dc->FillSolidRect(&rect, buttonFace);
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
    {
        dc->FillSolidRect(&rect, buttonFace);
        return;
    }
    // The cached bitmap is selected only for the copy, and the previous bitmap is put back before
    // the memory context is destroyed.
    CBitmap* previous = memory.SelectObject(entry.picture.get());
    dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}
