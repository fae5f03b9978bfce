#pragma once
// The owner-drawn thumbnail list without its window: one cached picture per
// item, made on first demand at the item's size and kept while the size
// stays; an item without a picture shows the button face. The window layer
// hands it each draw request and carries out what it asks of the window.

#include "base/Rect.h"
#include "gdi/Bitmap.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;

class CLabelThumbnails
{
public:
    // The picture item `item` shows, made at `size` pixels; null when the
    // item has none.
    using ImageMaker = std::function<std::unique_ptr<CBitmap>(int item, SIZE size)>;
    // Tells the dialog that owns the list that the selected item turned out
    // to have no picture.
    using NoPictureNotice = std::function<void()>;

    // What a slot holds.
    enum class Slot
    {
        Empty,     // not asked yet, or its picture was dropped
        NoPicture, // asked while selected: the item has none
        Picture
    };
    // The item state bit of a selected item in a draw request.
    static constexpr unsigned kSelected = 1;

    void SetItemCount(int count);
    int GetItemCount() const { return static_cast<int>(m_slots.size()); }
    void SetImageMaker(ImageMaker maker) { m_makeImage = std::move(maker); }
    void SetNoPictureNotice(NoPictureNotice notice) { m_noPicture = std::move(notice); }

    // One draw request for `item` in `rect` (device pixels of `dc`): the
    // cached picture when its size still fits the rectangle, else a new one
    // from the image maker; without one the rectangle is filled with
    // `buttonFace`. A selected item that has no picture is marked so, once,
    // and the owning dialog is told.
    void DrawItem(CDC* dc, int item, const CRect& rect, unsigned state, COLORREF buttonFace);

    // Drops what item `item` (or every item) holds, so the next draw asks
    // again.
    void Forget(int item);
    void ForgetAll();
    Slot GetSlot(int item) const;

private:
    struct Entry
    {
        bool noPicture = false;
        std::unique_ptr<CBitmap> picture;
    };

    ImageMaker m_makeImage;
    NoPictureNotice m_noPicture;
    std::vector<Entry> m_slots;
};
