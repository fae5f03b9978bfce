// The label window as a person opens it, right-clicked on the screen: the
// one context menu holds the view's entries and the label preview's. The
// click goes through the display's pointer, so this program runs on a
// display of its own, where no other test's window can take the click.

#include "objects/BitmapObj.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "server/ui/testing/ColourPicture.h"
#include "ui/testing/WxTestSupport.h"
#include "windows/LabelPreviewFrame.h"
#include "windows/PictureWindows.h"
#include "windows/tests/HydroLabelDocument.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

TEST(LabelWindowClick, ARightClickOnTheLabelWindowShowsEveryEntryOfItsContextMenu)
{
    // The label window as the program opens it, with a picture selected,
    // right-clicked on the screen: the one menu holds undo, redo, the
    // printer choice, the picture's commands and the label preview.
    TempConfigHome config;
    CTlDoc document;
    ASSERT_TRUE(BuildHydroLabelDocument(document));
    CBitmapObj* bitmap = AddColourPicture(document, CRect(100, 100, 400, 300));
    ASSERT_NE(bitmap, nullptr);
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
    const auto has = [&](int id)
    { return std::find(shown.begin(), shown.end(), id) != shown.end(); };
    EXPECT_TRUE(has(CQlabView::kUndoMenu));
    EXPECT_TRUE(has(CQlabView::kRedoMenu));
    EXPECT_TRUE(has(CQlabView::kPrinterMenu));
    for (UINT command : {CImageObj::kBrightnessUp, CImageObj::kBrightnessDown,
                         CImageObj::kContrastUp, CImageObj::kContrastDown, CImageObj::kEffectNormal,
                         CImageObj::kEffectGrey, CImageObj::kEffectNegative})
        EXPECT_TRUE(
            has(CQlabView::kPictureMenuBase + static_cast<int>(command - CImageObj::kBrightnessUp)))
            << command;
    EXPECT_TRUE(has(CLabelPreviewFrame::kOpenCommand));
    frame->Destroy();
    FlushWxEvents();
}
