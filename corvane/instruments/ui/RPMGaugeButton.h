#pragma once
// The probe-speed gauge of the calibration wizard: the instrument panel of
// the main window's lower right pane (the speed and peak speed on a dial,
// the allowed maximum, the slow-down warning, the unit's number and
// versions) drawn by the same routine into the button's rectangle, and
// repainted by its page's timer.

#include "instruments/ui/DrawnWindow.h"

class CCorvaneDoc;

class CRPMGaugeButton : public CDrawnWindow
{
public:
    CRPMGaugeButton(wxWindow* parent, int id, const wxSize& size, const CCorvaneDoc& document);

protected:
    void DrawItem(CDC& dc, const CRect& rect) override;

private:
    const CCorvaneDoc& m_document;
};
