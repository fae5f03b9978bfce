#include "windows/LabelThumbnailWnd.h"

#include "gdi/ImageDC.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <cairo.h>

wxDEFINE_EVENT(EVT_LABEL_THUMBNAIL_NO_PICTURE, wxCommandEvent);

namespace
{
// The pixels an image context drew, as a wx image.
wxImage ToImage(CImageDC& picture)
{
    cairo_surface_t* surface = picture.GetSurface();
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    wxImage image(width, height, false);
    if (surface == nullptr || !image.IsOk())
        return image;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x, out += 3)
        {
            out[0] = static_cast<unsigned char>(row[x] >> 16);
            out[1] = static_cast<unsigned char>(row[x] >> 8);
            out[2] = static_cast<unsigned char>(row[x]);
        }
    }
    return image;
}
} // namespace

CLabelThumbnailWnd::CLabelThumbnailWnd(wxWindow* parent, int id, int itemHeight)
    : wxVListBox(parent, id), m_itemHeight(std::max(1, itemHeight))
{
    // The selection shows as the list's highlight round the picture.
    SetMargins(4, 4);
    m_thumbnails.SetNoPictureNotice([this] { TellDialogNoPicture(); });
    Bind(wxEVT_PAINT, &CLabelThumbnailWnd::OnPaint, this);
}

void CLabelThumbnailWnd::SetItems(int count)
{
    m_thumbnails.SetItemCount(count);
    SetItemCount(static_cast<size_t>(std::max(0, count)));
    Refresh();
}

void CLabelThumbnailWnd::SetImageMaker(CLabelThumbnails::ImageMaker maker)
{
    m_thumbnails.SetImageMaker(std::move(maker));
    m_thumbnails.ForgetAll();
    Refresh();
}

void CLabelThumbnailWnd::OnPaint(wxPaintEvent& event)
{
    // The parent is brought up to date before the items are drawn over it.
    if (wxWindow* parent = GetParent())
        parent->Update();
    event.Skip(); // the list's own painting draws the items
}

void CLabelThumbnailWnd::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // The item is drawn through the label drawing into a picture of its
    // size, then put on the list.
    CImageDC picture(rect.width, rect.height);
    if (!picture.IsValid())
        return;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const unsigned state = IsSelected(n) ? CLabelThumbnails::kSelected : 0;
    m_thumbnails.DrawItem(&picture, static_cast<int>(n), CRect(0, 0, rect.width, rect.height),
                          state, RGB(face.Red(), face.Green(), face.Blue()));
    dc.DrawBitmap(wxBitmap(ToImage(picture)), rect.x, rect.y, false);
}

void CLabelThumbnailWnd::TellDialogNoPicture()
{
    wxWindow* parent = GetParent();
    wxWindow* dialog = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (dialog == nullptr)
        return;
    auto* event = new wxCommandEvent(EVT_LABEL_THUMBNAIL_NO_PICTURE, GetId());
    event->SetEventObject(this);
    event->SetInt(0);
    event->SetExtraLong(1);
    dialog->GetEventHandler()->QueueEvent(event);
}
