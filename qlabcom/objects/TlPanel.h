#pragma once
// The default drawing attributes of one kind of label object: new objects
// take them, and they are kept between runs in the profile section
// "Objects". One panel exists per panel class for the whole process.

#include "base/Object.h"
#include "base/String.h"
#include "gdi/GdiTypes.h"

#include <memory>

// Attribute groups exchanged between objects and panels.
namespace tlattr
{
constexpr UINT kBrush = 1;
constexpr UINT kPen = 2;
constexpr UINT kColors = 8;
constexpr UINT kRop = 16;
constexpr UINT kRotation = 32;
constexpr UINT kArrows = 64;
constexpr UINT kFont = 0x100;
constexpr UINT kAllGroups = 0x5B;
constexpr UINT kAll = 0xFFFFFFFFu;
constexpr UINT kAllPanel = 0x80000000u;
// -1 and 0x80000000 stand for every exchangeable group.
constexpr UINT Expand(UINT mask)
{
    return (mask == kAll || mask == kAllPanel) ? kAllGroups : mask;
}
} // namespace tlattr

class CTlPanel : public CObject
{
    DECLARE_SERIAL(CTlPanel)

public:
    CTlPanel();

    void Serialize(CArchive& ar) override;
    virtual void SaveDefaults();
    virtual void LoadDefaults();
    virtual int RenderData(int, int) { return 0; }
    virtual void CopyAttributes(const CTlPanel* from);
    virtual UINT SupportsAttributes(UINT mask) const { return mask & 0x5F; }

    // The first panel of that run-time class in the process, or null.
    static CTlPanel* FindPanel(const CRuntimeClass* runtimeClass);
    // The panel of class T, created, loaded and entered on first use.
    template <class T> static T* GetShared()
    {
        if (auto* found = FindPanel(T::GetThisClass()))
            return static_cast<T*>(found);
        auto panel = std::make_unique<T>();
        panel->LoadDefaults();
        return static_cast<T*>(AddPanel(std::move(panel)));
    }
    // The shared base panel of objects that have none of their own.
    static CTlPanel* GetBasePanel() { return GetShared<CTlPanel>(); }
    // Enters a panel made by the application (its defaults already read).
    static CTlPanel* AddApplicationPanel(std::unique_ptr<CTlPanel> panel)
    {
        return AddPanel(std::move(panel));
    }
    // Drops every panel (at exit, and tests start from the built-in
    // defaults again).
    static void ResetPanels();

    // The pen adjustment level of the shapes' drawing.
    static int s_nAdjustDraw;
    // The application's mode value, one setting for every object: in mode 1
    // arch, wave and polyline shapes do not answer query 33, and in mode 2
    // the pen adjustment defaults to level 2. Nothing in this system sets
    // it (where the value came from is not known), so it stays 0; the tests
    // set it to see what the other values do.
    static int s_nApplicationMode;

    LOGPEN m_logpen;
    LOGBRUSH m_logbrush;
    COLORREF m_crBack;
    int m_nROP;
    BYTE m_nArrowBegin;
    BYTE m_nArrowEnd;

protected:
    static CTlPanel* AddPanel(std::unique_ptr<CTlPanel> panel);
    // "%d,%d,%d" of red, green and blue; missing parts keep the default's.
    static COLORREF ParseColor(const CString& text, COLORREF fallback);
    static CString FormatColor(COLORREF color);
};
