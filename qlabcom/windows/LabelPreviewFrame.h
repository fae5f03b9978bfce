#pragma once
// The label preview a person opens from the view's context menu: the
// current page's thumbnail beside the page drawn at screen size with
// scroll bars. A click in the preview picks the object under it, and the
// view selects that object.

#include "windows/DocPreviewSource.h"
#include "windows/LabelPreviewWnd.h"

#include <wx/frame.h>

class CLabelPreviewWnd;
class CLabelThumbnailWnd;
class CQlabView;
class CTlDoc;

class CLabelPreviewFrame : public wxFrame
{
public:
    static constexpr int kPreviewId = 4701;
    static constexpr int kThumbnailsId = 4702;
    static constexpr int kOpenCommand = 4703;

    CLabelPreviewFrame(wxWindow* parent, CTlDoc& document, CQlabView* view);

    CLabelPreviewWnd* GetPreview() const { return m_pPreview; }
    CLabelThumbnailWnd* GetThumbnails() const { return m_pThumbnails; }

    // Gives `view` a context menu with "Label preview", which opens (or
    // raises) the preview of `document`.
    static void AttachTo(CQlabView* view, CTlDoc& document);

private:
    void OnPick(CLabelPreviewWnd::PickEvent& event);
    void PlaceBesideParent();

    CDocPreviewSource m_source;
    CQlabView* m_pView;
    CLabelPreviewWnd* m_pPreview = nullptr;
    CLabelThumbnailWnd* m_pThumbnails = nullptr;
};
