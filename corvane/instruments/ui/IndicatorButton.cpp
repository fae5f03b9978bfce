/*
 * A drawn window showing an angle dial at a level in degrees. SetLevel repaints only on a changed
 * value, and DrawItem draws the dial.
 */
#include "instruments/ui/IndicatorButton.h"

#include "instruments/ui/InstrumentPictures.h"

CIndicatorButton::CIndicatorButton(wxWindow* parent, int id, const wxSize& size)
    : CDrawnWindow(parent, id, size)
{
}

void CIndicatorButton::SetLevel(double degrees)
{
    if (degrees == m_level)
        return;
    m_level = degrees;
    Refresh(false);
}

void CIndicatorButton::DrawItem(CDC& dc, const CRect& rect)
{
    InstrumentPictures::DrawAngleDial(dc, rect, m_level);
}
