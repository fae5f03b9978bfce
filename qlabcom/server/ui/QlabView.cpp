/*
 * Shows the current page of a CTlDoc scaled from label units to screen pixels, inside a margin. It
 * lets the user select objects by click and Tab, move them with arrow keys, undo and redo, run
 * picture commands and choose a printer from a context menu. LabelToView, ViewToLabel and the
 * mapping mode that DrawView sets all use the same scale, so hit tests match what is drawn. The
 * view keeps the selection and a pick list for clicking down through stacked objects; edits that
 * may remove objects clear both. The document calls back through a hook guarded by a weak pointer,
 * so it can outlive the view.
 */
#include "server/ui/QlabView.h"

#include "base/MessageBox.h"
#include "objects/ImageObj.h"
#include "printing/TlPrinterInfo.h"
#include "server/ui/PrinterChoiceDlg.h"

#include <wx/menu.h>

#include "base/WinTypes.h"
#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/GdiConstants.h"
#include "objects/TlObj.h"
#include "server/TlDoc.h"
#include "server/ui/HandleCursors.h"
#include "ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// At zoom 1000 (per mille), 720 label units make one inch of 96 pixels, which is 7.5 units per
// pixel; zoom 2000 gives 3.75.
constexpr int kScreenDpi = 96;
constexpr int kUnitsPerInch = 720;
constexpr int kZoomUnit = 1000;

// The direction an arrow key moves objects in; none for another key.
CPoint ArrowStep(int key)
{
    switch (key)
    {
    case WXK_LEFT:
        return CPoint(-1, 0);
    case WXK_RIGHT:
        return CPoint(1, 0);
    case WXK_UP:
        return CPoint(0, -1);
    case WXK_DOWN:
        return CPoint(0, 1);
    default:
        return CPoint(0, 0);
    }
}
} // namespace

CQlabView::CQlabView(wxWindow* parent, CTlDoc& document, int zoom, COLORREF background)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_document(document), m_nZoom(std::clamp(zoom, 100, 8000)), m_crBackground(background)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CQlabView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CQlabView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CQlabView::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &CQlabView::OnKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &CQlabView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CQlabView::OnEditCommand, this, kUndoMenu);
    Bind(wxEVT_MENU, &CQlabView::OnEditCommand, this, kRedoMenu);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ChoosePrinter(); }, kPrinterMenu);
    // The picture commands share one id range: kPictureMenuBase plus the command's offset from
    // kBrightnessUp.
    Bind(wxEVT_MENU, &CQlabView::OnEditCommand, this, kPictureMenuBase,
         kPictureMenuBase + (CImageObj::kEffectPhoto - CImageObj::kBrightnessUp));
    // The document may outlive the view (and the view the document): the
    // hook only reaches a view that is still there, and the view never
    // touches the document on its way out.
    std::weak_ptr<CQlabView*> alive = m_pAlive;
    // The hook holds only a weak pointer. Once the destructor resets m_pAlive, lock() gives null
    // and a notification does nothing.
    m_document.m_onObjectChanged = [alive](CTlObj* object, int hint)
    {
        if (const auto view = alive.lock())
            (*view)->OnObjectChanged(object, hint);
    };
    // Menu ids in the forwarded range go to the child control.
    Bind(wxEVT_MENU, &CQlabView::OnForwardedCommand, this, kFirstForwardedCommand,
         kLastForwardedCommand);
}

CQlabView::~CQlabView()
{
    // Reset first, so no document callback reaches the view while it is torn down.
    m_pAlive.reset();
    // The child control goes with the view, told to close first.
    if (m_pChild != nullptr)
    {
        m_pChild->Close(true);
        m_pChild->Destroy();
        m_pChild = nullptr;
    }
}

void CQlabView::SetChildControl(wxWindow* control)
{
    // The view closes and destroys this control in its destructor.
    m_pChild = control;
}

void CQlabView::OnForwardedCommand(wxCommandEvent& event)
{
    // Without a child control, forwarded commands are dropped.
    if (m_pChild == nullptr)
        return;
    // A fresh event is sent, so the child sees the view as its source.
    wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
    forwarded.SetEventObject(this);
    m_pChild->GetEventHandler()->ProcessEvent(forwarded);
}

CRect CQlabView::LabelRect() const
{
    CRect rect;
    CPoint origin;
    m_document.GetLabelRect(rect, origin, TRUE);
    // Normalised, so width and height are never negative.
    rect.NormalizeRect();
    return rect;
}

CSize CQlabView::GetLabelPixels() const
{
    const CRect rect = LabelRect();
    // A label 3600 units wide at zoom 1000 gives 3600 × 96000 / 720000 = 480 pixels.
    return CSize(MulDiv(rect.Width(), kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit),
                 MulDiv(rect.Height(), kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit));
}

CPoint CQlabView::LabelToView(POINT label) const
{
    const CRect rect = LabelRect();
    return CPoint(
        kMargin + MulDiv(label.x - rect.left, kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit),
        kMargin + MulDiv(label.y - rect.top, kScreenDpi * m_nZoom, kUnitsPerInch * kZoomUnit));
}

CPoint CQlabView::ViewToLabel(POINT view) const
{
    const CRect rect = LabelRect();
    // The inverse of LabelToView: view x kMargin + 480 at zoom 1000 gives rect.left + 3600. MulDiv
    // rounds, so a round trip can be off by a unit.
    return CPoint(
        rect.left + MulDiv(view.x - kMargin, kUnitsPerInch * kZoomUnit, kScreenDpi * m_nZoom),
        rect.top + MulDiv(view.y - kMargin, kUnitsPerInch * kZoomUnit, kScreenDpi * m_nZoom));
}

wxSize CQlabView::UpdateVirtualSize()
{
    const CSize label = GetLabelPixels();
    // The margin is added on every side of the label.
    const wxSize wanted(label.cx + 2 * kMargin, label.cy + 2 * kMargin);
    SetVirtualSize(wanted);
    return wanted;
}

void CQlabView::OnInitialUpdate()
{
    const wxSize wanted = UpdateVirtualSize();
    SetScrollRate(8, 8);
    Scroll(0, 0);
    // The frame takes the view's size, within the screen's work area.
    wxSize client = wanted;
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    // The view may take at most nine tenths of the work area: 1728 pixels on a screen 1920 wide.
    client.x = std::min(client.x, area.width * 9 / 10);
    client.y = std::min(client.y, area.height * 9 / 10);
    // The minimum client size is 200 by 120, or the view's own size when that is smaller.
    SetMinClientSize(wxSize(std::min(client.x, 200), std::min(client.y, 120)));
    if (wxWindow* frame = GetParent())
        frame->SetClientSize(client);
}

void CQlabView::Select(CTlObj* object)
{
    // At most one object is selected; null clears the selection.
    m_selection.clear();
    if (object != nullptr)
        m_selection.push_back(object);
    Refresh(false);
}

void CQlabView::OnKeyDown(wxKeyEvent& event)
{
    // Ctrl+Z undoes, Ctrl+Y (and Ctrl+Shift+Z) redoes one step of the page.
    const bool control = event.ControlDown();
    const int key = event.GetKeyCode();
    // Ctrl+Shift+Z fails this test and falls to the redo branch.
    if (control && key == 'Z' && !event.ShiftDown())
        Edit(kUndoCommand);
    else if (control && (key == 'Y' || key == 'Z'))
        Edit(kRedoCommand);
    else if (key == WXK_TAB && !control)
        SelectNext();
    else if (const CPoint step = ArrowStep(key); step != CPoint(0, 0))
        MoveBySteps(step.x, step.y, control);
    else
        event.Skip();
}

CTlObj* CQlabView::PickAt(POINT label, bool beneath)
{
    // The topmost object at the point, returned for a plain click.
    CTlObj* top = m_document.ObjectAtPoint(label);
    // Going further down needs the last pick to lie under this point too;
    // anywhere else the picking starts again from the top.
    const CRect spot(label.x, label.y, label.x + 1, label.y + 1);
    const bool samePlace = !m_picked.empty() && !m_selection.empty() &&
                           m_selection.front() == m_picked.back() &&
                           m_picked.back()->Intersects(spot);
    // A plain click, or a click somewhere new, restarts the pick list from the top object.
    if (!beneath || !samePlace)
    {
        m_picked.clear();
        if (top != nullptr)
            m_picked.push_back(top);
        if (!beneath)
            return top;
    }
    // m_picked is passed as the objects picked so far; null is taken as none left.
    CTlObj* next = m_document.NextObjectAtPoint(label, &m_picked, true, 0);
    if (next == nullptr)
    {
        // Every object there has been picked: round to the top again.
        m_picked.assign(top != nullptr ? 1 : 0, top);
        return top;
    }
    // Recorded so the next Ctrl+click goes one deeper. With A over B over C: click gives A, then
    // B, then C, and then A again.
    m_picked.push_back(next);
    return next;
}

void CQlabView::SelectNext()
{
    CTlObjList& objects = m_document.GetCurrentPage().m_objects;
    constexpr int kAnyObject = 1;
    CTlObj* current = m_selection.empty() ? nullptr : m_selection.front();
    CTlObj* next = CTlDoc::FindObjectInGroups(objects, kAnyObject, current, false);
    if (next == nullptr)
        next = CTlDoc::FindObjectInGroups(objects, kAnyObject, nullptr, false);
    Select(next);
}

void CQlabView::MoveBySteps(int stepsX, int stepsY, bool all)
{
    // Each arrow press moves by the grid step in label units.
    const int dx = stepsX * m_nGridStep;
    const int dy = stepsY * m_nGridStep;
    // Ctrl, or an empty selection, moves all objects.
    if (all || m_selection.empty())
        m_document.MoveAllObjects(dx, dy);
    else
        m_document.MoveObjects(m_selection, dx, dy);
    // A tape label's length follows its objects: the view's size may change.
    UpdateVirtualSize();
    Refresh(false);
}

void CQlabView::Edit(int id)
{
    if (id == kUndoCommand)
        m_document.OnEditUndo();
    else if (id == kRedoCommand)
        m_document.OnEditRedo();
    else if (!m_selection.empty())
        m_document.DoObjectCommand(m_selection.front(), static_cast<UINT>(id));
    // An undone step may have taken the selected object away.
    m_selection.clear();
    // The pick list may also refer to removed objects.
    m_picked.clear();
    Refresh(false);
}

void CQlabView::ChoosePrinter()
{
    // The dialog starts on the page's current printer.
    CPrinterChoiceDlg dialog(this, m_document.GetCurrentPage().m_sheet.GetPrinterName());
    if (dialog.DoModal() != IDOK)
        return;
    m_document.ChangePrinter(dialog.GetChoice());
    // A new printer may change the label's size, so the view and frame are sized again.
    OnInitialUpdate();
    Refresh(false);
    // Any library problem is reported after the view shows the new printer.
    TellPrinterProblem();
}

void CQlabView::TellPrinterProblem()
{
    const CTlPrinterInfo* printer = m_document.GetCurrentPage().m_sheet.GetPrinter();
    if (printer != nullptr && !printer->GetLibraryProblem().IsEmpty())
        AfxMessageBox(printer->GetLibraryProblem(), MB_OK | MB_ICONEXCLAMATION);
}

void CQlabView::OnEditCommand(wxCommandEvent& event)
{
    const int item = event.GetId();
    if (item == kUndoMenu)
        Edit(kUndoCommand);
    else if (item == kRedoMenu)
        Edit(kRedoCommand);
    else
        Edit(static_cast<int>(CImageObj::kBrightnessUp) + item - kPictureMenuBase);
}

std::unique_ptr<wxMenu> CQlabView::BuildContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kUndoMenu, "&Undo\tCtrl+Z");
    menu->Append(kRedoMenu, "&Redo\tCtrl+Y");
    // Undo and redo are enabled by the document's state at the time the menu is built.
    menu->Enable(kUndoMenu, m_document.CanUndo());
    menu->Enable(kRedoMenu, m_document.CanRedo());
    menu->AppendSeparator();
    menu->Append(kPrinterMenu, "&Printer...");
    // Picture commands appear only when the first selected object is an image.
    if (auto* image = m_selection.empty() ? nullptr : dynamic_cast<CImageObj*>(m_selection.front()))
    {
        static const std::pair<UINT, const char*> kCommands[] = {
            {CImageObj::kBrightnessUp, "&Brighter"},
            {CImageObj::kBrightnessDown, "&Darker"},
            {CImageObj::kContrastUp, "More &contrast"},
            {CImageObj::kContrastDown, "Less c&ontrast"},
            {CImageObj::kEffectNormal, "&Normal colours"},
            {CImageObj::kEffectGrey, "&Grey"},
            {CImageObj::kEffectNegative, "N&egative"},
        };
        menu->AppendSeparator();
        for (const auto& [id, text] : kCommands)
        {
            // kContrastUp, for example, becomes kPictureMenuBase + (kContrastUp − kBrightnessUp).
            const int item = kPictureMenuBase + static_cast<int>(id - CImageObj::kBrightnessUp);
            menu->Append(item, text);
            menu->Enable(item, image->IsCommandEnabled(id) != FALSE);
        }
    }
    if (!m_extraEntries.empty())
    {
        menu->AppendSeparator();
        for (const auto& [id, text] : m_extraEntries)
            menu->Append(id, text);
    }
    return menu;
}

void CQlabView::AddContextMenuEntry(int id, const wxString& text)
{
    // An id already added is ignored, and its first text is kept.
    for (const auto& entry : m_extraEntries)
        if (entry.first == id)
            return;
    m_extraEntries.emplace_back(id, text);
}

void CQlabView::OnContextMenu(wxContextMenuEvent&)
{
    const std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // The menu is owned here and freed once PopupMenu returns.
    PopupMenu(menu.get());
}

void CQlabView::OnLeftDown(wxMouseEvent& event)
{
    // Removes the scroll offset, so the point is in the view's full coordinates.
    const wxPoint unscrolled = CalcUnscrolledPosition(event.GetPosition());
    // Ctrl+click goes beneath; Alt+click too, where the window manager
    // does not take Alt+click for moving windows.
    Select(PickAt(ViewToLabel(CPoint(unscrolled.x, unscrolled.y)),
                  event.ControlDown() || event.AltDown()));
    // Takes the focus so the keys reach OnKeyDown.
    SetFocus();
}

void CQlabView::RefreshObject(const CTlObj* object)
{
    if (object == nullptr)
        return;
    const CRect r = object->GetNormalRect();
    const CPoint topLeft = LabelToView(r.TopLeft());
    const CPoint bottomRight = LabelToView(r.BottomRight());
    // Only the top left is converted to window coordinates; the size is taken from the unscrolled
    // corners.
    const wxPoint at = CalcScrolledPosition(wxPoint(topLeft.x, topLeft.y));
    // Handles reach a little beyond the rectangle.
    const int spare = kHandleHalf + 1;
    // The extra pixel covers the rectangle's inclusive right and bottom edges.
    RefreshRect(wxRect(at.x - spare, at.y - spare, bottomRight.x - topLeft.x + 2 * spare + 1,
                       bottomRight.y - topLeft.y + 2 * spare + 1),
                false);
}

CRect CQlabView::LabelToDevice(const CRect& label) const
{
    const CPoint topLeft = LabelToView(label.TopLeft());
    const CPoint bottomRight = LabelToView(label.BottomRight());
    const wxPoint from = CalcScrolledPosition(wxPoint(topLeft.x, topLeft.y));
    const wxPoint to = CalcScrolledPosition(wxPoint(bottomRight.x, bottomRight.y));
    return CRect(from.x, from.y, to.x, to.y);
}

void CQlabView::InvalidateDevice(const CRect& device)
{
    RefreshRect(wxRect(device.left, device.top, device.Width(), device.Height()), false);
}

void CQlabView::OnObjectChanged(const CTlObj* object, int hint)
{
    // kHintObject repaints just that object's area; any other hint repaints everything.
    if (hint == ILabelDocument::kHintObject)
        RefreshObject(object);
    else
        Refresh(false); // where the object was before is not known
}

int CQlabView::HandleAt(const CTlObj& object, POINT view) const
{
    // Counts down from the last handle, so where handles overlap the highest number wins; 0 means
    // no handle.
    for (int handle = object.GetHandleCount(1); handle >= 1; --handle)
    {
        const CPoint at = LabelToView(object.GetHandlePoint(handle, 1));
        // A handle is hit within kHandleHalf pixels of its point on each axis.
        if (std::abs(view.x - at.x) <= kHandleHalf && std::abs(view.y - at.y) <= kHandleHalf)
            return handle;
    }
    return 0;
}

void CQlabView::OnMotion(wxMouseEvent& event)
{
    const wxPoint unscrolled = CalcUnscrolledPosition(event.GetPosition());
    const CPoint view(unscrolled.x, unscrolled.y);
    wxCursor shape(wxCURSOR_ARROW);
    // The first selected object with a handle under the pointer decides the cursor.
    for (const CTlObj* object : m_selection)
    {
        const int handle = HandleAt(*object, view);
        if (handle == 0)
            continue;
        shape = CursorForHandle(object->GetHandleCursor(handle));
        break;
    }
    SetCursor(shape);
    // Passed on so other handlers still see the motion.
    event.Skip();
}

void CQlabView::DrawView(CDC& dc, const CSize& client)
{
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const CPoint scroll(origin.x, origin.y);
    // The background is filled in device pixels before the mapping is set.
    dc.FillSolidRect(0, 0, client.cx, client.cy, m_crBackground);
    const CRect label = LabelRect();
    // Saved so the mapping below is undone before PaintWithCDC finishes.
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    // The same scale as LabelToView. The label's top left lands at kMargin less the scroll offset,
    // so the document draws in label units.
    dc.SetWindowExt(kUnitsPerInch * kZoomUnit, kUnitsPerInch * kZoomUnit);
    dc.SetViewportExt(kScreenDpi * m_nZoom, kScreenDpi * m_nZoom);
    dc.SetWindowOrg(label.left, label.top);
    dc.SetViewportOrg(kMargin - scroll.x, kMargin - scroll.y);
    m_document.DrawObjects(&dc, nullptr, 0);
    m_document.DrawFieldNumbers(&dc);
    // Handles in black; the objects draw their own, with any
    // extra handles or guides they have.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    for (CTlObj* object : m_selection)
        object->DrawHandles(&dc, 1);
    dc.RestoreDC(saved);
}

void CQlabView::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this, [&](CDC& dc, const CSize& size) { DrawView(dc, size); });
}
