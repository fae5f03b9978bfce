#pragma once
// An owner-drawn list of label thumbnails: every item shows one picture,
// made on first demand at the item's size and kept while the size stays;
// an item without one shows the button face. When the selected item turns
// out to have no picture, the dialog that owns the list's parent hears of it
// (an EVT_LABEL_THUMBNAIL_NO_PICTURE event, posted, with 0 as its int and 1
// as its extra long).

#include "objects/LabelThumbnails.h"

#include <wx/event.h>
#include <wx/vlbox.h>

class CLabelThumbnailWnd : public wxVListBox
{
public:
    CLabelThumbnailWnd(wxWindow* parent, int id, int itemHeight);

    // A new set of items: every picture is made again.
    void SetItems(int count);
    // What picture an item shows; the owner supplies it.
    void SetImageMaker(CLabelThumbnails::ImageMaker maker);
    CLabelThumbnails& GetThumbnails() { return m_thumbnails; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override { return m_itemHeight; }

private:
    void OnPaint(wxPaintEvent& event);
    void TellDialogNoPicture();

    // Drawing an item fills its cache slot, and the list draws from a const
    // handler.
    mutable CLabelThumbnails m_thumbnails;
    int m_itemHeight;
};

wxDECLARE_EVENT(EVT_LABEL_THUMBNAIL_NO_PICTURE, wxCommandEvent);
