/*
 * Hands each paint to CInstrumentInfoView::DrawPanel with the document and the button's rectangle,
 * so the gauge redraws from the document's current state.
 */
#include "instruments/ui/RPMGaugeButton.h"

#include "instruments/ui/InstrumentInfoView.h"

CRPMGaugeButton::CRPMGaugeButton(wxWindow* parent, int id, const wxSize& size,
                                 const CCorvaneDoc& document)
    : CDrawnWindow(parent, id, size), m_document(document)
{
}

void CRPMGaugeButton::DrawItem(CDC& dc, const CRect& rect)
{
    CInstrumentInfoView::DrawPanel(&dc, &m_document, rect, true);
}
