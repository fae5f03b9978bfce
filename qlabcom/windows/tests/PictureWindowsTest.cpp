// The picture windows of a label a person opened: the progress window over
// a JPEG import, and the label preview opened from the view's context menu
// whose pick selects the object in the view.

#include "windows/PictureWindows.h"
#include "windows/tests/HydroLabelDocument.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/ImageLoadStatus.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "windows/LabelPreviewFrame.h"
#include "windows/LabelPreviewWnd.h"
#include "windows/ProgressDlg.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>
#include <wx/window.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{
CLabelPreviewFrame* FindPreviewFrame()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CLabelPreviewFrame*>(window);
            frame != nullptr && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

int CountProgressWindows()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<CProgressDlg*>(window) != nullptr && !window->IsBeingDeleted())
            ++count;
    return count;
}
} // namespace

TEST(ProgressDlg, ShowsTheTextsAndTheBar)
{
    auto* dialog = new CProgressDlg(nullptr);
    dialog->SetTexts("Loading the picture...", "PHOTO.JPEG");
    dialog->SetProgress(40);
    EXPECT_EQ(dialog->GetFirstText(), "Loading the picture...");
    EXPECT_EQ(dialog->GetSecondText(), "PHOTO.JPEG");
    EXPECT_EQ(dialog->GetProgress(), 40);
    // Out-of-range steps are held within the bar.
    dialog->SetProgress(250);
    EXPECT_EQ(dialog->GetProgress(), 100);
    ShowAndSettle(dialog);
    EXPECT_TRUE(SaveWindowScreenshot(dialog, "qlabcom-picture-progress.png"));
    dialog->Destroy();
    FlushWxEvents();
}

TEST(PictureWindows, AJpegImportShowsItsProgressAndThePreviewPicksForTheView)
{
    TempConfigHome config;
    CTlDoc document;
    ASSERT_TRUE(BuildHydroLabelDocument(document));
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    const CImageLoadStatus::ProgressMaker before = CImageLoadStatus::SetProgressMaker({});
    AttachPictureWindows(*frame, document);
    ShowAndSettle(frame);

    // A JPEG import under the frame: the window stands while it runs and
    // is gone after.
    CDib dib;
    dib.Create(8, 8, 24);
    std::vector<BYTE> jpeg;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(dib, ImageFormat::Jpeg, jpeg, error));
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("corvane-progress-" + std::to_string(::getpid()) + ".jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    EXPECT_FALSE(CImageLoadStatus(path.string().c_str(), true).Import(true).empty());
    std::filesystem::remove(path);
    FlushWxEvents();
    EXPECT_EQ(CountProgressWindows(), 0);

    // The view's "Label preview" command opens one preview, raised again
    // on the second call.
    CQlabView* view = frame->GetView();
    wxCommandEvent open(wxEVT_MENU, CLabelPreviewFrame::kOpenCommand);
    view->ProcessWindowEvent(open);
    FlushWxEvents();
    CLabelPreviewFrame* preview = FindPreviewFrame();
    ASSERT_NE(preview, nullptr);
    view->ProcessWindowEvent(open);
    FlushWxEvents();
    EXPECT_EQ(FindPreviewFrame(), preview);
    ASSERT_TRUE(RefreshAndWaitForPaint(preview->GetPreview()));
    EXPECT_TRUE(SaveWindowScreenshot(preview, "qlabcom-label-preview-frame.png"));

    // A click on the second text line in the preview selects it in the view.
    const CTlObj* second = document.GetCurrentPage().m_objects.GetAt(1);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(100, 30));
    preview->GetPreview()->OnLeftDown(down);
    FlushWxEvents();
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_EQ(view->GetSelection()[0], second);

    CImageLoadStatus::SetProgressMaker(before);
    frame->Destroy();
    FlushWxEvents();
}
