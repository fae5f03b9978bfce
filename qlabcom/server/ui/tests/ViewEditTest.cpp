// The label window's context menu: undo and redo of a picture command, and
// the printer choice entry.

#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "server/ui/testing/ColourPicture.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

TEST(ViewEdit, ThePicturesCommandsAreUndoneFromTheContextMenu)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CTlDoc document;
    CBitmapObj* bitmap = AddColourPicture(document, CRect(100, 100, 700, 500));
    ASSERT_NE(bitmap, nullptr);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView* view = frame->GetView();
    view->Select(bitmap);
    std::unique_ptr<wxMenu> menu = view->BuildContextMenu();
    ASSERT_NE(menu->FindItem(CQlabView::kUndoMenu), nullptr);
    EXPECT_FALSE(menu->IsEnabled(CQlabView::kUndoMenu));
    EXPECT_NE(menu->FindItem(CQlabView::kPrinterMenu), nullptr);
    ASSERT_NE(menu->FindItem(CQlabView::kPictureMenuBase), nullptr); // brighter
    EXPECT_TRUE(menu->IsEnabled(CQlabView::kPictureMenuBase));

    const int before = bitmap->m_nBrightness;
    auto send = [&](int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(command);
    };
    send(CQlabView::kPictureMenuBase);
    auto* now = dynamic_cast<CBitmapObj*>(document.GetCurrentPage().m_objects.GetAt(0));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_nBrightness, before + 5);
    EXPECT_TRUE(view->BuildContextMenu()->IsEnabled(CQlabView::kUndoMenu));
    send(CQlabView::kUndoMenu);
    now = dynamic_cast<CBitmapObj*>(document.GetCurrentPage().m_objects.GetAt(0));
    EXPECT_EQ(now->m_nBrightness, before);
    // Ctrl+Y redoes.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Y';
    key.SetControlDown(true);
    view->GetEventHandler()->ProcessEvent(key);
    now = dynamic_cast<CBitmapObj*>(document.GetCurrentPage().m_objects.GetAt(0));
    EXPECT_EQ(now->m_nBrightness, before + 5);
    frame->Destroy();
    FlushWxEvents();
}

TEST(ViewEdit, AnObjectInvalidatesItsRectangleInTheWindowsPixels)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CTlDoc document;
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 2000);
    CQlabView* view = frame->GetView();
    CRect label;
    CPoint origin;
    document.GetLabelRect(label, origin, TRUE);
    label.NormalizeRect();
    // The whole label lies a margin in from the window's corner, at the zoom.
    const CSize pixels = view->GetLabelPixels();
    EXPECT_EQ(view->LabelToDevice(label),
              CRect(CQlabView::kMargin, CQlabView::kMargin, CQlabView::kMargin + pixels.cx,
                    CQlabView::kMargin + pixels.cy));
    // A quarter inch in from the label's corner is 48 pixels at double size.
    const CRect inner(label.left + 180, label.top + 180, label.left + 360, label.top + 360);
    const CRect device = view->LabelToDevice(inner);
    EXPECT_EQ(device.TopLeft(), CPoint(CQlabView::kMargin + 48, CQlabView::kMargin + 48));
    EXPECT_EQ(device.Size(), CSize(48, 48));
    frame->Destroy();
    FlushWxEvents();
}
