#pragma once
// The label server's view: the current page of the label drawn through the
// objects' own drawing at the "ViewZoom" scale (per mille of the label's
// real size on a 96 dpi screen) on the dialog background colour, with the
// selected objects' handles. A click selects the topmost object under the
// pointer, and each Ctrl+click (or Alt+click) the next one beneath it
// there (after the lowest, the topmost again). Tab selects the next object
// in the page's order. The arrow keys move the selected object a grid step,
// Ctrl+arrow keys every object of the page; each move is one undo step.
// Commands 41001 to 41003 go on to the child control when there is one.
// Ctrl+Z and Ctrl+Y undo and redo a step of the page; the context menu
// holds them and the selected picture's commands.

#include "base/Point.h"
#include "base/Rect.h"
#include "gdi/GdiTypes.h"
#include "objects/LabelView.h"

#include <wx/scrolwin.h>
#include <wx/string.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class CDC;
class CTlDoc;
class CTlObj;
class wxMenu;

class CQlabView : public wxScrolledWindow, public ILabelView
{
public:
    static constexpr int kFirstForwardedCommand = 41001;
    static constexpr int kLastForwardedCommand = 41003;
    // The Edit menu's undo and redo.
    static constexpr int kUndoCommand = 57643;
    static constexpr int kRedoCommand = 57644;
    // The context menu's own ids (a menu takes ids below 0x7FFF): undo,
    // redo, the printer choice, and the picture commands from this base.
    static constexpr int kUndoMenu = 5107;
    static constexpr int kRedoMenu = 5108;
    static constexpr int kPrinterMenu = 20100;
    static constexpr int kPictureMenuBase = 20000;
    // Pixels of background around the label.
    static constexpr int kMargin = 16;
    // Handles are 8 device pixels square about their point.
    static constexpr int kHandleHalf = 4;

    CQlabView(wxWindow* parent, CTlDoc& document, int zoom = 1000,
              COLORREF background = 0x00D8B8A8);
    ~CQlabView() override;

    // Sizes the frame to the view and resets both scroll ranges.
    void OnInitialUpdate();
    // Draws the whole view (background, label, handles) into `dc`, whose
    // origin is the view's scrolled origin.
    void DrawView(CDC& dc, const CSize& client);

    // Screen pixels of the label area, and the mapping between label units
    // (1/720 inch) and the view's unscrolled pixels.
    CSize GetLabelPixels() const;
    CPoint LabelToView(POINT label) const;
    CPoint ViewToLabel(POINT view) const;

    void Select(CTlObj* object);
    const std::vector<CTlObj*>& GetSelection() const { return m_selection; }
    // What a click at a label point selects: the topmost object there, or,
    // `beneath`, the next one under those picked at that point before.
    CTlObj* PickAt(POINT label, bool beneath);
    // Tab: the object after the selected one in the page's order, the
    // first after the last.
    void SelectNext();
    // The selected objects, or with `all` (or none selected) every object
    // of the page, moved by whole grid steps.
    void MoveBySteps(int stepsX, int stepsY, bool all);
    // Label units of one arrow-key step (the layout's grid width).
    void SetGridStep(int units) { m_nGridStep = std::max(1, units); }
    int GetGridStep() const { return m_nGridStep; }
    // Takes a child control (owned by the view from then on).
    void SetChildControl(wxWindow* control);
    wxWindow* GetChildControl() const { return m_pChild; }

    int GetZoom() const { return m_nZoom; }
    // What an object invalidates in this view: its label rectangle in the
    // window's (scrolled) pixels, and the window's pixels marked without
    // erasing.
    CRect LabelToDevice(const CRect& label) const override;
    bool IsEnlargedInvalidation() const override { return m_bEnlargedInvalidation; }
    void SetEnlargedInvalidation(bool enlarged) { m_bEnlargedInvalidation = enlarged; }
    void InvalidateDevice(const CRect& device) override;
    // Redraws what an object covers, its handles included.
    void RefreshObject(const CTlObj* object);
    // An object reported a change: hint 1 redraws what it covers; a new
    // layout (hint 7) may have moved it, so the whole view is redrawn.
    void OnObjectChanged(const CTlObj* object, int hint);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnForwardedCommand(wxCommandEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnEditCommand(wxCommandEvent& event);

public:
    // Undo, redo, or a picture command on the selected object; the view is
    // drawn again.
    void Edit(int id);
    // The context menu: undo, redo, the printer choice, the selected
    // picture's commands and the entries other windows added.
    std::unique_ptr<wxMenu> BuildContextMenu();
    // Adds an entry of a window beside the view (the label preview) to the
    // end of the context menu; its command comes to the view as a menu
    // event. The view keeps the one context menu handler, so no entry
    // hides another.
    void AddContextMenuEntry(int id, const wxString& text);
    // Lets the user choose the label's printer; the label takes its media.
    void ChoosePrinter();
    // Tells the user, in a box, when the label's printer will print no
    // label (its capabilities library could not be used).
    void TellPrinterProblem();

private:
    // The scrolled area: the label and the background around it.
    wxSize UpdateVirtualSize();
    // The handle of a selected object under a view point; 0 for none.
    int HandleAt(const CTlObj& object, POINT view) const;
    CRect LabelRect() const;

    CTlDoc& m_document;
    int m_nZoom;
    COLORREF m_crBackground;
    std::vector<CTlObj*> m_selection;
    // The objects picked, from the top down, by the clicks at the point of
    // the last one.
    std::vector<CTlObj*> m_picked;
    int m_nGridStep = 20;
    wxWindow* m_pChild = nullptr;
    bool m_bEnlargedInvalidation = false;
    std::vector<std::pair<int, wxString>> m_extraEntries;
    std::shared_ptr<CQlabView*> m_pAlive = std::make_shared<CQlabView*>(this);
};
