// The thumbnail list as a dialog shows it: the hydro label in two items, one
// item without a picture; a screenshot stays in the build folder.

#include "windows/LabelThumbnailWnd.h"
#include "windows/tests/HydroLabelDocument.h"
#include "registry/testing/TempConfigHome.h"
#include "server/TlDoc.h"
#include "windows/DocPreviewSource.h"
#include "windows/PageThumbnail.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>

namespace
{
// Counts what the list tells its dialog.
class ThumbnailFrame : public wxFrame
{
public:
    ThumbnailFrame()
        : wxFrame(nullptr, wxID_ANY, "Label thumbnails", wxPoint(0, 0), wxSize(420, 420))
    {
        Bind(EVT_LABEL_THUMBNAIL_NO_PICTURE,
             [this](wxCommandEvent& event)
             {
                 ++m_noPicture;
                 m_int = event.GetInt();
                 m_extra = event.GetExtraLong();
             });
    }
    int m_noPicture = 0;
    int m_int = -1;
    long m_extra = -1;
};

} // namespace

TEST(LabelThumbnailWnd, ShowsEachItemsPictureAndTellsTheDialogWhenTheSelectedHasNone)
{
    TempConfigHome config;
    CTlDoc document;
    ASSERT_TRUE(BuildHydroLabelDocument(document));
    CDocPreviewSource source(document);

    auto* frame = new ThumbnailFrame;
    auto* list = new CLabelThumbnailWnd(frame, 4712, 120);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    int made = 0;
    list->SetImageMaker(
        [&](int item, SIZE size) -> std::unique_ptr<CBitmap>
        {
            ++made;
            return item == 1 ? nullptr : PageThumbnail(source, size);
        });
    list->SetItems(3);
    list->SetSelection(1);
    ShowAndSettle(frame);
    ASSERT_TRUE(RefreshAndWaitForPaint(list));
    EXPECT_TRUE(SaveWindowScreenshot(frame, "qlabcom-label-thumbnails.png"));

    // Drawn again, the pictures come from the cache; the selected item
    // without one told the dialog once, with the message's two values.
    const int afterFirst = made;
    EXPECT_GE(afterFirst, 3);
    ASSERT_TRUE(RefreshAndWaitForPaint(list));
    FlushWxEvents();
    EXPECT_EQ(made, afterFirst);
    EXPECT_EQ(frame->m_noPicture, 1);
    EXPECT_EQ(frame->m_int, 0);
    EXPECT_EQ(frame->m_extra, 1);
    CLabelThumbnails& thumbnails = list->GetThumbnails();
    EXPECT_EQ(thumbnails.GetSlot(0), CLabelThumbnails::Slot::Picture);
    EXPECT_EQ(thumbnails.GetSlot(1), CLabelThumbnails::Slot::NoPicture);
    EXPECT_EQ(thumbnails.GetSlot(2), CLabelThumbnails::Slot::Picture);

    // A wider list makes its pictures again at the new size.
    frame->SetSize(wxSize(520, 420));
    FlushWxEvents();
    ASSERT_TRUE(RefreshAndWaitForPaint(list));
    EXPECT_GT(made, afterFirst);
    frame->Destroy();
    FlushWxEvents();
}
