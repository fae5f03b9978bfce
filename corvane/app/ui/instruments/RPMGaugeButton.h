#pragma once
// The probe-speed gauge: the instrument panel of the current document (the
// speed and peak speed on a dial, the allowed maximum, the slow-down
// warning, the unit's number and versions), repainted by its dialog's
// timer.

#include "instruments/DrawnWindow.h"
#include "instruments/InstrumentPictures.h"

class CCorvaneDoc;

class CRPMGaugeButton : public CDrawnWindow
{
public:
    CRPMGaugeButton(wxWindow* parent, int id, const wxSize& size, const CCorvaneDoc& document);

    // What the gauge shows for the document and its unit link now.
    static CSpeedGaugeValues ValuesOf(const CCorvaneDoc& document);

protected:
    void DrawItem(CDC& dc, const CRect& rect) override;

private:
    const CCorvaneDoc& m_document;
};
