/*
 * Shows a row of notebook tabs above a single display window, and keeps m_tabTypes in the same
 * order as the notebook pages so that each tab index maps to a display type. Choosing a tab writes
 * that type into the document, and UpdateDisplayType then shows either the graph view (or a
 * placeholder pane when it cannot be made) or a hydro view that is created on first use.
 * OnInitialUpdate must run first, because SetCalibrationTabs and UpdateDisplayType do nothing
 * until the tabs exist. m_bSelecting marks selections the code makes itself, so OnTabChanged
 * ignores them. Printing is passed on to the IPrintable supplied through SetPrinting, with
 * optional log lines.
 */
#include "program/CorvaneView.h"

#include "document/CorvaneDoc.h"
#include "graph/ui/GraphView.h"
#include "resources/CommandIds.h"
#include "hydro/ui/HydroView.h"
#include "program/PlaceholderPane.h"

#include <wx/notebook.h>

#include <algorithm>

namespace
{
// A tab's label paired with the display type that choosing it selects.
struct TabDefinition
{
    const char* text;
    int displayType;
};

// Tab order and display types differ: the fourth tab selects type 5 and the fifth selects type 4.
constexpr TabDefinition kFixedTabs[] = {
    {"Thread Overlay [1]", 1},
    {"Individual Threads [2]", 2},
    {"Multi-Row Linear [3]", 3},
    {"Single Row Linear[4]", 5},
    {"3D Spiral [5]", 4},
    {"Images [6]", 6},
    {"Hydro [7]", 7},
};
// The two calibration tabs exist only after SetCalibrationTabs has seen their display type in the
// document.
constexpr TabDefinition kSweepTab{"Cal. Freq. Sweep [8]", 100};
constexpr TabDefinition kAccelerometerTab{"Acc. Cal. [9]", 110};
// Positions 7 and 8 are directly after the seven fixed tabs; callers clamp them to the current tab
// count.
constexpr int kSweepTabPosition = 7;
constexpr int kAccelerometerTabPosition = 8;

// The title the placeholder pane shows; any type not listed here, 7 among them, gives "Display".
wxString DisplayName(int displayType)
{
    switch (displayType)
    {
    case 1:
        return "Thread Overlay";
    case 2:
        return "Individual Threads";
    case 3:
        return "Multi-Row Linear";
    case 4:
        return "3D Spiral";
    case 5:
        return "Single Row Linear";
    case 6:
        return "Images";
    case 100:
        return "Calibration Frequency Sweep";
    case 110:
        return "Accelerometer Calibration";
    default:
        return "Display";
    }
}
} // namespace

CCorvaneView::CCorvaneView(wxWindow* parent, CCorvaneDoc& document)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    document.AddView(this);
    Bind(wxEVT_SIZE, &CCorvaneView::OnSize, this);
}

CCorvaneView::~CCorvaneView() = default;

CCorvaneDoc& CCorvaneView::Document() const
{
    return *static_cast<CCorvaneDoc*>(GetDocument());
}

void CCorvaneView::OnInitialUpdate()
{
    // Tabs are built only once; later calls change nothing.
    if (!m_bTabsCreated)
    {
        m_pTabs = new wxNotebook(this, CommandIds::ToWxId(CommandIds::IDC_DISPLAY_TABS));
        m_bTabsCreated = true;
        for (size_t i = 0; i < std::size(kFixedTabs); ++i)
            InsertTab(static_cast<int>(i), kFixedTabs[i].text, kFixedTabs[i].displayType);
        m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CCorvaneView::OnTabChanged, this);
        m_pGraphView = CreateGraphView();
        PlaceChildren();
        ShowDisplayNote();
        // The tab of the document's display, none when it has no tab yet.
        const int tab = FindTab(Document().m_nDisplayType);
        if (tab >= 0)
        {
            // Marks the selection as the code's own, so OnTabChanged does not write the type back
            // into the document.
            m_bSelecting = true;
            m_pTabs->ChangeSelection(static_cast<size_t>(tab));
            m_bSelecting = false;
        }
    }
}

// When set and it returns false, the placeholder pane is used instead of the graph view; when
// unset, the graph view is attempted.
std::function<bool()> CCorvaneView::s_graphViewCanBeMade;

wxWindow* CCorvaneView::CreateGraphView()
{
    const int id = CommandIds::ToWxId(CommandIds::IDC_GRAPH_VIEW);
    auto view = std::make_unique<CGraphView>();
    // If Create fails, the unique_ptr deletes the unmade view; only a successful view is released
    // to its wx parent.
    if ((!s_graphViewCanBeMade || s_graphViewCanBeMade()) &&
        view->Create(this, wxRect(GetClientSize()), &Document(), id))
        return view.release();
    return new CPlaceholderPane(this, id, wxString(), wxString());
}

void CCorvaneView::InsertTab(int position, const char* text, int displayType)
{
    // The tabs carry no pages of their own: the display window below them
    // serves every tab.
    auto* page = new wxWindow(m_pTabs, wxID_ANY, wxDefaultPosition, wxSize(0, 0));
    m_bSelecting = true;
    m_pTabs->InsertPage(static_cast<size_t>(position), page, text, false);
    m_bSelecting = false;
    // Inserting at the same position as the notebook page keeps tab indexes and m_tabTypes
    // aligned.
    m_tabTypes.insert(m_tabTypes.begin() + position, displayType);
}

void CCorvaneView::SetCalibrationTabs()
{
    if (!m_bTabsCreated)
        return;
    const int type = Document().m_nDisplayType;
    if (type == kAccelerometerCalibrationType && !m_bAccCalTabAdded)
    {
        if (!m_bCalFreqSweepTabAdded)
        {
            // The accelerometer tab belongs after the sweep tab; without it,
            // it goes at the end.
            InsertTab(GetTabCount(), kAccelerometerTab.text, kAccelerometerTab.displayType);
        }
        else
        {
            // The sweep tab sits at 7, so the accelerometer tab goes to 8, clamped to the count.
            InsertTab(std::min(kAccelerometerTabPosition, GetTabCount()), kAccelerometerTab.text,
                      kAccelerometerTab.displayType);
        }
        m_bAccCalTabAdded = true;
    }
    if (type == kCalibrationSweepType && !m_bCalFreqSweepTabAdded)
    {
        // Example: if the accelerometer tab was added first at the end (count 7, so position 7),
        // the sweep tab goes in at min(7, 8) = 7 and pushes it to 8, its usual place.
        InsertTab(std::min(kSweepTabPosition, GetTabCount()), kSweepTab.text,
                  kSweepTab.displayType);
        m_bCalFreqSweepTabAdded = true;
    }
    // Selects the tab of the current type without going through OnTabChanged's document update.
    const int tab = FindTab(type);
    if (tab >= 0 && tab != GetSelectedTab())
    {
        m_bSelecting = true;
        m_pTabs->ChangeSelection(static_cast<size_t>(tab));
        m_bSelecting = false;
    }
}

void CCorvaneView::UpdateDisplayType()
{
    if (!m_bTabsCreated)
        return;
    const int type = Document().m_nDisplayType;
    // Every type other than hydro uses the graph view and hides any hydro view.
    if (type != kHydroType)
    {
        if (m_pHydroView != nullptr)
            m_pHydroView->Hide();
        m_pGraphView->Show();
        ShowDisplayNote();
        m_pGraphView->Refresh();
        m_pGraphView->SetFocus();
        return;
    }
    m_pGraphView->Hide();
    if (m_pHydroView == nullptr)
    {
        // Made only when hydro is first shown; the lambda reads the document's hydro data on each
        // call, and PlaceChildren gives it the display area.
        m_pHydroView = new CHydroView(this, CommandIds::IDC_HYDRO_VIEW,
                                      [this] { return &Document().m_HydroData; });
        PlaceChildren();
    }
    m_pHydroView->Show();
    m_pHydroView->SetFocus();
}

void CCorvaneView::ShowDisplayNote()
{
    // Only the placeholder shows a note; a real graph view draws the trace itself.
    auto* placeholder = dynamic_cast<CPlaceholderPane*>(m_pGraphView);
    if (placeholder == nullptr)
        return;
    const CCorvaneDoc& document = Document();
    const CAngularTrace& trace = document.m_nDataSource == CCorvaneDoc::kDataSourceCalibration
                                     ? document.m_CalibrationTrace
                                     : document.m_InspectionTrace;
    // Example: with first index 100 and last index 1540 this reads "Trace of 1440 samples."; equal
    // indexes mean no trace.
    wxString note = trace.GetFirstIndex() == trace.GetLastIndex()
                        ? wxString("No trace recorded.")
                        : wxString::Format("Trace of %d samples.",
                                           trace.GetLastIndex() - trace.GetFirstIndex());
    placeholder->SetTexts(DisplayName(document.m_nDisplayType), note);
}

void CCorvaneView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_pGraphView != nullptr)
    {
        ShowDisplayNote();
        m_pGraphView->Refresh();
    }
    if (m_pHydroView != nullptr)
        m_pHydroView->UpdateGraph();
}

int CCorvaneView::FindTab(int displayType) const
{
    const auto found = std::find(m_tabTypes.begin(), m_tabTypes.end(), displayType);
    // -1 when the type has no tab, for example 100 before the sweep tab has been added.
    return found == m_tabTypes.end() ? -1 : static_cast<int>(found - m_tabTypes.begin());
}

int CCorvaneView::GetTabCount() const
{
    return static_cast<int>(m_tabTypes.size());
}

int CCorvaneView::GetSelectedTab() const
{
    return m_pTabs != nullptr ? m_pTabs->GetSelection() : -1;
}

wxString CCorvaneView::GetTabText(int tab) const
{
    return m_pTabs->GetPageText(static_cast<size_t>(tab));
}

int CCorvaneView::GetTabDisplayType(int tab) const
{
    // at() throws for an index outside the tabs.
    return m_tabTypes.at(static_cast<size_t>(tab));
}

void CCorvaneView::ClickTab(int tab)
{
    // SetSelection sends the change event as a click does.
    m_pTabs->SetSelection(static_cast<size_t>(tab));
}

void CCorvaneView::PlaceChildren()
{
    if (m_pTabs == nullptr)
        return;
    const wxSize size = GetClientSize();
    // Only the row of tabs shows; the display fills the rest.
    const int tabHeight = m_pTabs->GetBestSize().y;
    // The tab row is at least kMinTabWidth wide, even when the panel is narrower.
    m_pTabs->SetSize(0, 0, std::max(size.x, kMinTabWidth), tabHeight);
    // The display starts below the tab row, and its height is clamped to 0 when the panel is
    // shorter than the tabs.
    const wxRect display(0, tabHeight, size.x, std::max(0, size.y - tabHeight));
    m_pGraphView->SetSize(display);
    if (m_pHydroView != nullptr)
        m_pHydroView->SetSize(display);
}

void CCorvaneView::OnSize(wxSizeEvent& event)
{
    PlaceChildren();
    event.Skip();
}

void CCorvaneView::OnTabChanged(wxBookCtrlEvent& event)
{
    // Skip comes first so that default notebook handling also runs on the early returns.
    event.Skip();
    if (m_bSelecting)
        return;
    const int tab = event.GetSelection();
    // Ignores an event without a valid page, such as -1.
    if (tab < 0 || tab >= GetTabCount())
        return;
    Document().m_nDisplayType = m_tabTypes[static_cast<size_t>(tab)];
    UpdateDisplayType();
}

// ---- Printing: the graph view's

void CCorvaneView::SetPrinting(GraphPrinting graphPrinting, PrintLog log)
{
    m_graphPrinting = std::move(graphPrinting);
    m_printLog = std::move(log);
}

// nullptr before OnInitialUpdate has made the graph view, or when no printing hook was given.
IPrintable* CCorvaneView::GraphPrintable() const
{
    if (m_pGraphView == nullptr || !m_graphPrinting)
        return nullptr;
    return m_graphPrinting();
}

void CCorvaneView::LogPrint(const char* line) const
{
    if (m_printLog)
        m_printLog(line);
}

bool CCorvaneView::OnPreparePrinting(CPrintInfo& info)
{
    if (IPrintable* graph = GraphPrintable())
    {
        LogPrint("Calling m_pGraphView->OnPreparePrinting. CCorvaneView::OnPreparePrinting");
        const bool prepared = graph->OnPreparePrinting(info);
        LogPrint("Returned from m_pGraphView->OnPreparePrinting. CCorvaneView::OnPreparePrinting");
        return prepared;
    }
    // Without a printable graph, only these log lines are written and preparation reports success.
    LogPrint("Calling DoPreparePrinting. CCorvaneView::OnPreparePrinting");
    LogPrint("Returned from DoPreparePrinting. CCorvaneView::OnPreparePrinting");
    return true;
}

void CCorvaneView::OnBeginPrinting(CDC& dc, CPrintInfo& info)
{
    if (IPrintable* graph = GraphPrintable())
        graph->OnBeginPrinting(dc, info);
}

void CCorvaneView::OnPrint(CDC& dc, CPrintInfo& info)
{
    if (IPrintable* graph = GraphPrintable())
        graph->OnPrint(dc, info);
}

void CCorvaneView::OnEndPrinting(CDC& dc, CPrintInfo& info)
{
    if (IPrintable* graph = GraphPrintable())
        graph->OnEndPrinting(dc, info);
    // Logged whether or not a graph printable existed.
    LogPrint("m_pGraphView->OnEndPrinting returned. CCorvaneView::OnEndPrinting");
}
