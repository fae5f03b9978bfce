#pragma once
// The main view, in the upper left pane of the frame: a row of tabs that
// choose the document's display type, and below them the window that shows
// the display (the graph view for every type but the hydro display, the
// hydro view for that one). It draws nothing itself.
//
// Tab order and types: "Thread Overlay [1]" 1, "Individual Threads [2]" 2,
// "Multi-Row Linear [3]" 3, "Single Row Linear[4]" 5, "3D Spiral [5]" 4,
// "Images [6]" 6, "Hydro [7]" 7, and on first use "Cal. Freq. Sweep [8]"
// 100 and "Acc. Cal. [9]" 110. The bracketed numbers are the Alt keys.
//
// Printed, the view is its graph view: each printing step goes to the
// graph view's print job and writes its lines to the print log.

#include "base/String.h"
#include "base/View.h"
#include "print/Printable.h"
#include "hydro/ui/HydroView.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class CCorvaneDoc;
class wxBookCtrlEvent;
class wxNotebook;

class CCorvaneView : public wxPanel, public CView, public IPrintable
{
public:
    static constexpr int kMinTabWidth = 100;
    static constexpr int kCalibrationSweepType = 100;
    static constexpr int kAccelerometerCalibrationType = 110;
    static constexpr int kHydroType = 7;

    CCorvaneView(wxWindow* parent, CCorvaneDoc& document);
    ~CCorvaneView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    // Adds the calibration tab the document's display type needs, then
    // selects the tab of that type (none when there is none).
    void SetCalibrationTabs();
    // Shows the window of the document's display type and gives it the
    // keyboard focus.
    void UpdateDisplayType();
    // The tab showing `displayType`, or -1.
    int FindTab(int displayType) const;

    int GetTabCount() const;
    int GetSelectedTab() const;
    wxString GetTabText(int tab) const;
    int GetTabDisplayType(int tab) const;
    // Selects a tab as a click on it would.
    void ClickTab(int tab);

    wxWindow* GetGraphView() const { return m_pGraphView; }
    // Asked before the graph view is made: false stands for a graph view
    // that could not be made (a fault hook for tests; the view shows its
    // placeholder then, as when the window cannot be created).
    static std::function<bool()> s_graphViewCanBeMade;

    // The graph view's printing (none while it cannot print) and the print
    // log; the frame gives them.
    using GraphPrinting = std::function<IPrintable*()>;
    using PrintLog = std::function<void(const CString& line)>;
    void SetPrinting(GraphPrinting graphPrinting, PrintLog log);
    // Without a graph view that prints, preparing is the framework's own
    // (the page range as given) and nothing is drawn.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CDC& dc, CPrintInfo& info) override;
    void OnPrint(CDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CDC& dc, CPrintInfo& info) override;
    CHydroView* GetHydroView() const { return m_pHydroView; }
    wxNotebook* GetTabControl() const { return m_pTabs; }

private:
    CCorvaneDoc& Document() const;
    // The graph view; a plain window should it not be created.
    wxWindow* CreateGraphView();
    void InsertTab(int position, const char* text, int displayType);
    void PlaceChildren();
    void OnSize(wxSizeEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void ShowDisplayNote();
    IPrintable* GraphPrintable() const;
    void LogPrint(const char* line) const;

    wxNotebook* m_pTabs = nullptr;
    wxWindow* m_pGraphView = nullptr;
    CHydroView* m_pHydroView = nullptr;
    std::vector<int> m_tabTypes;
    bool m_bTabsCreated = false;
    bool m_bAccCalTabAdded = false;
    bool m_bCalFreqSweepTabAdded = false;
    // Selecting a tab from code must not count as the user's choice.
    bool m_bSelecting = false;
    GraphPrinting m_graphPrinting;
    PrintLog m_printLog;
};
