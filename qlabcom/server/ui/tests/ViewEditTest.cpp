// Editing in the label window: the context menu's undo and redo of a
// picture command and its printer choice entry, picking objects by click,
// Ctrl+click and Tab, moving them with the arrow keys, and the box that tells
// of a chosen printer that will print nothing.

#include "base/ScriptedMessageBoxes.h"
#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "objects/RectObj.h"
#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/ListWindow.h"
#include "server/ui/MainFrame.h"
#include "server/ui/PrinterChoiceDlg.h"
#include "server/ui/QlabView.h"
#include "server/ui/testing/ColourPicture.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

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

namespace
{
// Three overlapping shapes, drawn from the bottom up: the first lies under
// the second, the second under the third.
std::vector<CRect> AddStack(CTlDoc& document)
{
    const std::vector<CRect> rects = {CRect(100, 100, 900, 600), CRect(300, 200, 1100, 700),
                                      CRect(500, 300, 1300, 800)};
    for (const CRect& rect : rects)
    {
        auto shape = std::make_unique<CRectObj>();
        shape->m_rect = rect;
        document.GetCurrentPage().m_objects.AddTail(shape.release());
    }
    return rects;
}

CTlObj* Object(CTlDoc& document, int index)
{
    return document.GetCurrentPage().m_objects.GetAt(index);
}

enum class Key
{
    None,
    Control,
    Alt,
};

void Click(CQlabView& view, POINT label, Key key = Key::None)
{
    const CPoint at = view.LabelToView(label);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(at.x, at.y));
    click.SetControlDown(key == Key::Control);
    click.SetAltDown(key == Key::Alt);
    click.SetEventObject(&view);
    view.GetEventHandler()->ProcessEvent(click);
}

void Press(CQlabView& view, int key, bool control = false)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetControlDown(control);
    press.SetEventObject(&view);
    view.GetEventHandler()->ProcessEvent(press);
}

CTlObj* Selected(const CQlabView& view)
{
    return view.GetSelection().empty() ? nullptr : view.GetSelection().front();
}
} // namespace

TEST(ViewEdit, AClickSelectsTheTopmostObjectAndEachCtrlClickTheOneBeneath)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CTlDoc document;
    AddStack(document);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView& view = *frame->GetView();
    ShowAndSettle(frame);
    CTlObj* bottom = Object(document, 0);
    CTlObj* middle = Object(document, 1);
    CTlObj* top = Object(document, 2);

    // Where all three lie, the one the user sees is the last drawn.
    const CPoint all(600, 400);
    Click(view, all);
    EXPECT_EQ(Selected(view), top);
    // Ctrl+click (or Alt+click) goes down the stack, and from the lowest
    // back to the top.
    const struct
    {
        Key key;
        CTlObj* selects;
    } clicks[] = {
        {Key::Control, middle}, {Key::Control, bottom}, {Key::Alt, top}, {Key::Alt, middle}};
    for (const auto& c : clicks)
    {
        Click(view, all, c.key);
        EXPECT_EQ(Selected(view), c.selects);
    }
    // A plain click starts from the top again.
    Click(view, all);
    EXPECT_EQ(Selected(view), top);
    // Where only the lowest lies, a click and an Alt+click both find it.
    Click(view, CPoint(150, 150));
    EXPECT_EQ(Selected(view), bottom);
    Click(view, CPoint(150, 150), Key::Control);
    EXPECT_EQ(Selected(view), bottom);
    // Where the top two lie, a Ctrl+click there starts beneath the top one.
    Click(view, CPoint(1000, 650), Key::Control);
    EXPECT_EQ(Selected(view), middle);
    // Nothing there: nothing selected.
    Click(view, CPoint(1900, 150));
    EXPECT_EQ(Selected(view), nullptr);
    frame->Destroy();
    FlushWxEvents();
}

TEST(ViewEdit, TabWalksTheObjectsAndArrowKeysMoveThemAsOneUndoStep)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CTlDoc document;
    const std::vector<CRect> rects = AddStack(document);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView& view = *frame->GetView();
    EXPECT_EQ(view.GetGridStep(), 20);

    // Tab: the page's objects in order, the first after the last.
    for (int index : {0, 1, 2, 0, 1})
    {
        Press(view, WXK_TAB);
        EXPECT_EQ(Selected(view), Object(document, index)) << index;
    }
    // The arrow keys move the selected object by the grid step...
    view.SetGridStep(36);
    Press(view, WXK_RIGHT);
    Press(view, WXK_UP);
    EXPECT_EQ(Object(document, 1)->m_rect, CRect(336, 164, 1136, 664));
    EXPECT_EQ(Object(document, 0)->m_rect, rects[0]);
    EXPECT_EQ(Object(document, 2)->m_rect, rects[2]);
    EXPECT_TRUE(document.IsModified());
    // ...Ctrl+arrow keys every object of the page, in one step.
    Press(view, WXK_DOWN, true);
    EXPECT_EQ(Object(document, 0)->m_rect, CRect(100, 136, 900, 636));
    EXPECT_EQ(Object(document, 2)->m_rect, CRect(500, 336, 1300, 836));
    Press(view, 'Z', true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Object(document, i)->m_rect, i == 1 ? CRect(336, 164, 1136, 664) : rects[i]) << i;
    frame->Destroy();
    FlushWxEvents();
}

namespace
{
// One queue, with a family label printer's driver.
class ShopLabelsSpooler : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        CPrinterInfo shop;
        shop.m_strName = "Shop Labels";
        shop.m_strMakeAndModel = "Tapeline R-300";
        return {shop};
    }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&,
                CString& error) override
    {
        error = "Nothing is printed here.";
        return false;
    }
};
} // namespace

TEST(ViewEdit, AChosenPrinterThatWillPrintNothingIsToldInABox)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    ShopLabelsSpooler spooler;
    SetSpooler(&spooler);
    // The printer's capabilities library is not where it is looked for.
    PrinterDiscovery::SetLibraryFolder("/nonexistent-corvane-libraries");
    GetPrinterList().RemoveAll();
    {
        CTlDoc document;
        AddStack(document);
        QlabIni ini;
        auto* frame = new CMainFrame(document, ini, 1000);
        CQlabView& view = *frame->GetView();
        ScriptedMessageBoxes boxes;
        CallAfterModal(
            [&]
            {
                CPrinterChoiceDlg* dialog = nullptr;
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* found = dynamic_cast<CPrinterChoiceDlg*>(window))
                        dialog = found;
                ASSERT_NE(dialog, nullptr);
                const std::vector<CString>& names = dialog->GetList()->GetEntries();
                const auto shop = std::find(names.begin(), names.end(), CString("Shop Labels"));
                ASSERT_NE(shop, names.end());
                dialog->GetList()->SetSelection(static_cast<int>(shop - names.begin()));
                dialog->OnOK();
            });
        view.ChoosePrinter();
        const CTlPrinterInfo* printer = document.GetCurrentPage().m_sheet.GetPrinter();
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->GetPrinterName(), CString("Shop Labels"));
        ASSERT_FALSE(printer->GetLibraryProblem().IsEmpty());
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{printer->GetLibraryProblem()});
        frame->Destroy();
        FlushWxEvents();
    }
    GetPrinterList().RemoveAll();
    PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
    SetSpooler(nullptr);
}

// A label changed in the window is not closed without the question a
// document frame asks: Cancel keeps the window and the change, Yes saves
// the label over its file, No drops the change. An unchanged label closes
// without a word, and a save that fails keeps the window.
TEST(ViewEdit, AChangedLabelIsNotClosedWithoutTheQuestion)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    const std::string path = config.Root() + "/moved.lbl";
    {
        CTlDoc made;
        AddStack(made);
        ASSERT_TRUE(made.OnSaveDocument(path.c_str()));
    }
    const CString question = CString("Save changes to ") + path.c_str() + "?";
    auto firstRect = [&]
    {
        CTlDoc saved;
        EXPECT_TRUE(saved.Open(path.c_str())) << saved.GetLastError().GetString();
        return Object(saved, 0)->m_rect;
    };
    ScriptedMessageBoxes boxes;
    CTlDoc document;
    ASSERT_TRUE(document.Open(path.c_str()));
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView& view = *frame->GetView();
    EXPECT_TRUE(frame->SaveModified());
    EXPECT_TRUE(boxes.Texts().empty());

    Press(view, WXK_RIGHT, true);
    ASSERT_TRUE(document.IsModified());
    boxes.Script({IDCANCEL});
    EXPECT_FALSE(frame->Close());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], question);
    EXPECT_EQ(firstRect(), CRect(100, 100, 900, 600));

    boxes.Script({IDYES});
    EXPECT_TRUE(frame->SaveModified());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(firstRect(), CRect(120, 100, 920, 600));

    // A label file made read-only is not replaced: the window stays with
    // the change and says why.
    Press(view, WXK_RIGHT, true);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    boxes.Script({IDYES});
    EXPECT_FALSE(frame->SaveModified());
    EXPECT_EQ(boxes.Texts().back().Find("The label was not saved."), 0)
        << boxes.Texts().back().GetString();
    EXPECT_TRUE(document.IsModified());
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);

    Press(view, WXK_RIGHT, true);
    boxes.Script({IDNO});
    const size_t asked = boxes.Texts().size();
    EXPECT_TRUE(frame->Close());
    EXPECT_EQ(boxes.Texts().size(), asked + 1);
    FlushWxEvents();
    EXPECT_EQ(firstRect(), CRect(120, 100, 920, 600));
}
