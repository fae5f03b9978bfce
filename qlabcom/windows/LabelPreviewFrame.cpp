/*
 * Opens a floating preview of the document's current page, with a one-item thumbnail strip beside
 * the preview window, and sends picks in the preview back to the label view. AttachTo adds the
 * context-menu entry and reuses one frame while it exists; the constructor builds both children
 * over m_source and places the frame beside its parent.
 */
#include "windows/LabelPreviewFrame.h"

#include "server/TlDoc.h"
#include "server/ui/QlabView.h"
#include "windows/LabelPreviewWnd.h"
#include "windows/LabelThumbnailWnd.h"
#include "windows/PageThumbnail.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{
constexpr int kThumbnailWidth = 180;
constexpr int kThumbnailHeight = 140;
} // namespace

CLabelPreviewFrame::CLabelPreviewFrame(wxWindow* parent, CTlDoc& document, CQlabView* view)
    : wxFrame(parent, wxID_ANY, "Label preview", wxDefaultPosition, wxSize(560, 400),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_source(document), m_pView(view)
{
    m_pThumbnails = new CLabelThumbnailWnd(this, kThumbnailsId, kThumbnailHeight);
    m_pThumbnails->SetMinSize(wxSize(kThumbnailWidth, -1));
    // The index is ignored: the single thumbnail is always the current page rendered at the
    // requested size.
    m_pThumbnails->SetImageMaker([this](int, SIZE size) { return PageThumbnail(m_source, size); });
    m_pThumbnails->SetItems(1);
    m_pThumbnails->SetSelection(0);
    m_pPreview = new CLabelPreviewWnd(this, kPreviewId, &m_source);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pThumbnails, 0, wxEXPAND);
    sizer->Add(m_pPreview, 1, wxEXPAND);
    SetSizer(sizer);
    // Only pick events from the preview window's id reach OnPick.
    Bind(EVT_LABEL_PREVIEW_PICK, &CLabelPreviewFrame::OnPick, this, kPreviewId);
    PlaceBesideParent();
}

void CLabelPreviewFrame::PlaceBesideParent()
{
    // Beside the label's window where the screen has room, so that the
    // object picked here shows selected there.
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    const wxRect owner = parent->GetScreenRect();
    const wxRect screen = wxGetClientDisplayRect();
    const wxSize size = GetSize();
    // Right of the owner with an 8-pixel gap, pulled left to fit the screen but never past its
    // left edge. For example, a 560-wide frame, owner right edge 1500 and screen right 1919 give
    // min(1508, 1359) = 1359.
    const int x = std::max(screen.x, std::min(owner.GetRight() + 8, screen.GetRight() - size.x));
    const int y = std::max(screen.y, std::min(owner.y, screen.GetBottom() - size.y));
    SetPosition(wxPoint(x, y));
}

void CLabelPreviewFrame::OnPick(CLabelPreviewWnd::PickEvent& event)
{
    const CLabelPreview::PickNotification& pick = event.GetNotification();
    // Only notification code 1 selects; without a view every pick is ignored.
    if (m_pView != nullptr && pick.code == 1)
    {
        m_pView->Select(pick.object);
        m_pView->Refresh();
    }
}

void CLabelPreviewFrame::AttachTo(CQlabView* view, CTlDoc& document)
{
    // One preview at a time; the weak reference forgets it when it closes.
    auto open = std::make_shared<wxWeakRef<CLabelPreviewFrame>>();
    view->AddContextMenuEntry(kOpenCommand, "Label preview");
    view->Bind(
        wxEVT_MENU,
        [view, &document, open](wxCommandEvent&)
        {
            if (open->get() == nullptr)
                *open = new CLabelPreviewFrame(wxGetTopLevelParent(view), document, view);
            (*open)->Show();
            (*open)->Raise();
            (*open)->GetPreview()->Refresh();
        },
        kOpenCommand);
}
