#include "instruments/ui/RPMGaugeButton.h"

#include "instruments/ui/InstrumentInfoPane.h"

CRPMGaugeButton::CRPMGaugeButton(wxWindow* parent, int id, const wxSize& size,
                                 const CCorvaneDoc& document)
    : CDrawnWindow(parent, id, size), m_document(document)
{
}

void CRPMGaugeButton::DrawItem(CDC& dc, const CRect& rect)
{
    CInstrumentInfoPane::DrawPanel(&dc, &m_document, rect, true);
}
