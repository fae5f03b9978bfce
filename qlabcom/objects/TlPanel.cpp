/*
 * Keeps the default pen, brush, background colour, ROP and arrow ends of each panel class, one
 * panel per class, in a process-wide registry. GetShared finds a panel, or creates one, calls
 * LoadDefaults and enters it. LoadDefaults copies the attributes from an existing panel of the
 * same class, or else reads the "Objects" profile keys that SaveDefaults writes. Serialize writes
 * the pen, the brush, the background as a DWORD, and the ROP and arrow ends as WORDs, and reads
 * them back in the same order. CopyAttributes moves only the groups both panels support.
 */
#include "objects/TlPanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

#include <cstdio>
#include <vector>

IMPLEMENT_SERIAL(CTlPanel, CObject, 0)

int CTlPanel::s_nAdjustDraw = 0;
int CTlPanel::s_nApplicationMode = 0;

namespace
{
constexpr const char* kObjectsSection = "Objects";

std::vector<std::unique_ptr<CTlPanel>>& Panels()
{
    // A function-local static is built on first use. Its unique_ptrs own every panel until
    // ResetPanels.
    static std::vector<std::unique_ptr<CTlPanel>> panels;
    return panels;
}
} // namespace

// These built-in values equal the fallbacks in LoadDefaults, so a missing key, or no application,
// leaves the same attributes.
CTlPanel::CTlPanel()
    : m_logpen{6, {5, 5}, 0}, m_logbrush{1, 0, 0}, m_crBack(0xFFFFFF), m_nROP(13), m_nArrowBegin(0),
      m_nArrowEnd(0)
{
}

void CTlPanel::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        StorePen(ar, m_logpen);
        StoreBrush(ar, m_logbrush);
        ar << static_cast<DWORD>(m_crBack) << static_cast<WORD>(m_nROP)
           << static_cast<WORD>(m_nArrowBegin) << static_cast<WORD>(m_nArrowEnd);
        return;
    }
    m_logpen = LoadPen(ar);
    m_logbrush = LoadBrush(ar);
    m_crBack = LoadDword(ar);
    m_nROP = LoadWord(ar);
    // The arrow ends are stored as WORDs but kept as BYTEs, so only the low byte survives: 0x0102
    // loads as 2.
    m_nArrowBegin = static_cast<BYTE>(LoadWord(ar));
    m_nArrowEnd = static_cast<BYTE>(LoadWord(ar));
}

COLORREF CTlPanel::ParseColor(const CString& text, COLORREF fallback)
{
    // Each part starts at the fallback's value, so parts sscanf does not reach keep it. "10,20"
    // with a white fallback gives (10,20,255), and an empty string gives the fallback itself.
    // Out-of-range parts wrap in the BYTE cast: 300 becomes 44.
    int parts[3] = {GetRValue(fallback), GetGValue(fallback), GetBValue(fallback)};
    std::sscanf(text.GetString(), "%d,%d,%d", &parts[0], &parts[1], &parts[2]);
    return RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]),
               static_cast<BYTE>(parts[2]));
}

CString CTlPanel::FormatColor(COLORREF color)
{
    CString text;
    // The same "%d,%d,%d" form that ParseColor reads, so a saved colour loads back unchanged.
    text.Format("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

void CTlPanel::LoadDefaults()
{
    // A second panel of a class takes its attributes from the first and never reads the profile.
    // Groups that the two panels do not share keep their constructor values.
    if (CTlPanel* existing = FindPanel(GetRuntimeClass()); existing && existing != this)
    {
        CopyAttributes(existing);
        return;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return; // no profile: the built-in defaults stand
    m_logpen.lopnStyle = app->GetProfileInt(kObjectsSection, "PenStyle", 6);
    const int width = static_cast<int>(app->GetProfileInt(kObjectsSection, "PenWidth", 5));
    // One profile width sets both x and y, and SaveDefaults writes only x.
    m_logpen.lopnWidth = {width, width};
    m_logpen.lopnColor = ParseColor(app->GetProfileString(kObjectsSection, "PenColor", ""), 0);
    m_logbrush.lbStyle = app->GetProfileInt(kObjectsSection, "BrushStyle", 1);
    m_logbrush.lbColor = ParseColor(app->GetProfileString(kObjectsSection, "BrushColor", ""), 0);
    m_logbrush.lbHatch = app->GetProfileInt(kObjectsSection, "BrushHatch", 0);
    m_crBack = ParseColor(app->GetProfileString(kObjectsSection, "BkColor", ""), 0xFFFFFF);
    m_nROP = static_cast<int>(app->GetProfileInt(kObjectsSection, "ROPMode", 13));
    // s_nAdjustDraw is static, so loading any panel's defaults sets the level for every object.
    // The default is level 2 in application mode 2 and 0 otherwise.
    s_nAdjustDraw = static_cast<int>(
        app->GetProfileInt(kObjectsSection, "AdjustDraw", s_nApplicationMode == 2 ? 2 : 0));
    m_nArrowBegin = static_cast<BYTE>(app->GetProfileInt(kObjectsSection, "ArrowBgn", 0));
    m_nArrowEnd = static_cast<BYTE>(app->GetProfileInt(kObjectsSection, "ArrowEnd", 0));
}

void CTlPanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileInt(kObjectsSection, "PenStyle", static_cast<int>(m_logpen.lopnStyle));
    app->WriteProfileInt(kObjectsSection, "PenWidth", m_logpen.lopnWidth.x);
    app->WriteProfileString(kObjectsSection, "PenColor",
                            FormatColor(m_logpen.lopnColor).GetString());
    app->WriteProfileInt(kObjectsSection, "BrushStyle", static_cast<int>(m_logbrush.lbStyle));
    app->WriteProfileString(kObjectsSection, "BrushColor",
                            FormatColor(m_logbrush.lbColor).GetString());
    app->WriteProfileInt(kObjectsSection, "BrushHatch", static_cast<int>(m_logbrush.lbHatch));
    app->WriteProfileString(kObjectsSection, "BkColor", FormatColor(m_crBack).GetString());
    app->WriteProfileInt(kObjectsSection, "ROPMode", m_nROP);
    app->WriteProfileInt(kObjectsSection, "AdjustDraw", s_nAdjustDraw);
    app->WriteProfileInt(kObjectsSection, "ArrowBgn", m_nArrowBegin);
    app->WriteProfileInt(kObjectsSection, "ArrowEnd", m_nArrowEnd);
}

void CTlPanel::CopyAttributes(const CTlPanel* from)
{
    if (from == nullptr || from == this)
        return;
    // Only groups both panels support move. The default mask 0x5F holds kBrush, kPen, bit 4,
    // kColors, kRop and kArrows, so kRotation and kFont never move here.
    const UINT both = SupportsAttributes(0xFFFFFFFFu) & from->SupportsAttributes(0xFFFFFFFFu);
    if (both & tlattr::kBrush)
    {
        m_logbrush.lbStyle = from->m_logbrush.lbStyle;
        m_logbrush.lbHatch = from->m_logbrush.lbHatch;
    }
    if (both & tlattr::kPen)
    {
        m_logpen.lopnStyle = from->m_logpen.lopnStyle;
        m_logpen.lopnWidth = from->m_logpen.lopnWidth;
    }
    if (both & tlattr::kArrows)
    {
        m_nArrowBegin = from->m_nArrowBegin;
        m_nArrowEnd = from->m_nArrowEnd;
    }
    // The colours group carries the pen, brush and background colours together, while kBrush and
    // kPen carry only style, hatch and width.
    if (both & tlattr::kColors)
    {
        m_logbrush.lbColor = from->m_logbrush.lbColor;
        m_logpen.lopnColor = from->m_logpen.lopnColor;
        m_crBack = from->m_crBack;
    }
    if (both & tlattr::kRop)
        m_nROP = from->m_nROP;
}

// The run-time class must match exactly, so a derived class's panel never answers for its base
// class.
CTlPanel* CTlPanel::FindPanel(const CRuntimeClass* runtimeClass)
{
    for (auto& panel : Panels())
        if (panel->GetRuntimeClass() == runtimeClass)
            return panel.get();
    return nullptr;
}

CTlPanel* CTlPanel::AddPanel(std::unique_ptr<CTlPanel> panel)
{
    Panels().push_back(std::move(panel));
    // The pointer stays valid as the vector grows, since only the unique_ptrs move, not the
    // panels. It lasts until ResetPanels.
    return Panels().back().get();
}

void CTlPanel::ResetPanels()
{
    // Clearing deletes every panel, so pointers from FindPanel or GetShared dangle afterwards.
    Panels().clear();
}
