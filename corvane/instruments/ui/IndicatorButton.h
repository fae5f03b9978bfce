#pragma once
// The probe-angle indicator of the calibration wizard: a dial whose needle
// follows the probe's angle while the inspector turns it.

#include "instruments/ui/DrawnWindow.h"

class CIndicatorButton : public CDrawnWindow
{
public:
    CIndicatorButton(wxWindow* parent, int id, const wxSize& size);

    // The angle in degrees; repaints when it changed.
    void SetLevel(double degrees);
    double GetLevel() const { return m_level; }

protected:
    void DrawItem(CDC& dc, const CRect& rect) override;

private:
    double m_level = 0.0;
};
