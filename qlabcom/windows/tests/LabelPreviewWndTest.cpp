// The preview of the hydro label as the label server's windows show it; a
// screenshot stays in the build folder.

#include "windows/LabelPreviewWnd.h"
#include "windows/tests/HydroLabelDocument.h"
#include "registry/testing/TempConfigHome.h"
#include "server/TlDoc.h"
#include "windows/DocPreviewSource.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

namespace
{
// Holds what the preview told its parent.
class PreviewFrame : public wxFrame
{
public:
    PreviewFrame() : wxFrame(nullptr, wxID_ANY, "Label preview", wxPoint(0, 0), wxSize(560, 240))
    {
        Bind(EVT_LABEL_PREVIEW_PICK, [this](CLabelPreviewWnd::PickEvent& event)
             { m_notes.push_back(event.GetNotification()); });
    }
    std::vector<CLabelPreview::PickNotification> m_notes;
};
} // namespace

TEST(LabelPreviewWnd, ShowsTheLabelScrollsAndTellsItsParentTheClickedObject)
{
    TempConfigHome config;
    CTlDoc document;
    ASSERT_TRUE(BuildHydroLabelDocument(document));
    CDocPreviewSource source(document);

    auto* frame = new PreviewFrame;
    auto* preview = new CLabelPreviewWnd(frame, 4711, &source);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(preview, 1, wxEXPAND);
    frame->SetSizer(sizer);
    ShowAndSettle(frame);
    ASSERT_TRUE(RefreshAndWaitForPaint(preview));
    EXPECT_TRUE(SaveWindowScreenshot(frame, "qlabcom-label-preview.png"));

    // The label is 4 inches wide: 384 pixels to scroll over.
    ASSERT_EQ(source.GetPageRect().Width(), 2880);
    const CLabelPreview::ScrollBar& horz = preview->GetPreview().GetScrollBar(false);
    EXPECT_EQ(horz.max, 383);
    EXPECT_EQ(horz.page, preview->GetClientSize().x);

    // A click on the second text line picks its object, a double click
    // reports it again with its own code.
    const CTlObj* second = document.GetCurrentPage().m_objects.GetAt(1);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(100, 30)); // 190-330 label units down: 25-44 pixels
    preview->OnLeftDown(down);
    ASSERT_EQ(frame->m_notes.size(), 1u);
    EXPECT_EQ(frame->m_notes[0].code, CLabelPreview::kPicked);
    EXPECT_EQ(frame->m_notes[0].object, second);
    EXPECT_EQ(frame->m_notes[0].point.y, source.GetPageRect().top + 30 * 720 / 96);
    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    twice.SetPosition(wxPoint(100, 30));
    preview->OnLeftDoubleClick(twice);
    ASSERT_EQ(frame->m_notes.size(), 2u);
    EXPECT_EQ(frame->m_notes[1].code, CLabelPreview::kDoubleClicked);
    EXPECT_EQ(frame->m_notes[1].object, second);

    // Narrowed, the window scrolls; the same pixel then lies further right.
    frame->SetSize(wxSize(240, 240));
    FlushWxEvents();
    ASSERT_LT(preview->GetClientSize().x, 384);
    preview->OnScrollRequest(false, CLabelPreview::kLineDown);
    EXPECT_EQ(horz.pos, 32 > horz.page / 5 ? 32 : horz.page / 5);
    EXPECT_EQ(preview->GetPreview().DeviceToLogical(POINT{0, 0}).x,
              source.GetPageRect().left + horz.pos * 720 / 96);
    EXPECT_TRUE(RefreshAndWaitForPaint(preview));
    EXPECT_TRUE(SaveWindowScreenshot(frame, "qlabcom-label-preview-scrolled.png"));
    frame->Destroy();
    FlushWxEvents();
}
