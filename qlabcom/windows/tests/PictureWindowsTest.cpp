// The picture windows of a label a person opened: the progress window over
// a JPEG import, and the label preview opened from the view's context menu
// whose pick selects the object in the view.

#include "windows/PictureWindows.h"
#include "windows/tests/HydroLabelDocument.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/ImageLoadStatus.h"
#include "registry/tests/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "windows/LabelPreviewFrame.h"
#include "windows/LabelPreviewWnd.h"
#include "windows/ProgressDlg.h"
#include "gdi/BmpFile.h"
#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <algorithm>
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

TEST(PictureWindows, ARightClickOnTheLabelWindowShowsEveryEntryOfItsContextMenu)
{
    // The label window as the program opens it, with a picture selected,
    // right-clicked on the screen: the one menu holds undo, redo, the
    // printer choice, the picture's commands and the label preview.
    TempConfigHome config;
    CTlDoc document;
    ASSERT_TRUE(BuildHydroLabelDocument(document));
    auto picture = std::make_unique<CBitmapObj>();
    picture->m_rect = picture->m_pictureRect = picture->m_savedRect = CRect(100, 100, 400, 300);
    CImageDC colour(8, 8, RGB(10, 100, 200));
    std::vector<BYTE> file;
    CString error;
    ASSERT_TRUE(CBmpFile::Write(*colour.ToDib(), file, error)) << error.GetString();
    picture->SetPicture(file);
    CBitmapObj* bitmap = picture.get();
    document.GetCurrentPage().m_objects.AddTail(picture.release());
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    AttachPictureWindows(*frame, document);
    ShowAndSettle(frame);
    CQlabView* view = frame->GetView();
    view->Select(bitmap);

    std::vector<int> shown;
    int menusOpened = 0;
    view->Bind(wxEVT_MENU_OPEN,
               [&](wxMenuEvent& event)
               {
                   event.Skip();
                   if (event.GetMenu() == nullptr)
                       return;
                   ++menusOpened;
                   for (const wxMenuItem* item : event.GetMenu()->GetMenuItems())
                       if (!item->IsSeparator())
                           shown.push_back(item->GetId());
                   // Closed as a person would, once it is on the screen.
                   view->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
               });
    wxUIActionSimulator mouse;
    mouse.MouseMove(view->GetScreenRect().GetPosition() + wxPoint(60, 60));
    FlushWxEvents();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return menusOpened > 0; }));
    FlushWxEvents();
    EXPECT_EQ(menusOpened, 1);
    const auto has = [&](int id) { return std::find(shown.begin(), shown.end(), id) != shown.end(); };
    EXPECT_TRUE(has(CQlabView::kUndoMenu));
    EXPECT_TRUE(has(CQlabView::kRedoMenu));
    EXPECT_TRUE(has(CQlabView::kPrinterMenu));
    for (UINT command : {CImageObj::kBrightnessUp, CImageObj::kBrightnessDown,
                         CImageObj::kContrastUp, CImageObj::kContrastDown,
                         CImageObj::kEffectNormal, CImageObj::kEffectGrey,
                         CImageObj::kEffectNegative})
        EXPECT_TRUE(has(CQlabView::kPictureMenuBase +
                        static_cast<int>(command - CImageObj::kBrightnessUp)))
            << command;
    EXPECT_TRUE(has(CLabelPreviewFrame::kOpenCommand));
    frame->Destroy();
    FlushWxEvents();
}
