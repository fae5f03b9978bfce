/*
 * Draws the probe-speed gauge by rebuilding its values from the document on each paint, so every
 * repaint shows the link's current speed and peak.
 */
#include "instruments/RPMGaugeButton.h"

#include "app/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"

CRPMGaugeButton::CRPMGaugeButton(wxWindow* parent, int id, const wxSize& size,
                                 const CCorvaneDoc& document)
    : CDrawnWindow(parent, id, size), m_document(document)
{
}

CSpeedGaugeValues CRPMGaugeButton::ValuesOf(const CCorvaneDoc& document)
{
    CSpeedGaugeValues values;
    values.m_nProbeType = document.m_nProbeAccelType;
    // Only a CCorvaneLink supplies a serial number and speeds. Any other link leaves the serial,
    // speed and peak at 0, and the allowed maximum is then computed for serial 0.
    const auto* link = dynamic_cast<const CCorvaneLink*>(&document.GetUnitLink());
    const int serial = link != nullptr ? link->GetSerialNumber() : 0;
    values.m_nMaxAllowed = InstrumentPictures::MaxAllowedSpeed(values.m_nProbeType, serial);
    if (link != nullptr)
    {
        values.m_nSpeed = link->GetProbeSpeed();
        values.m_nPeakSpeed = link->GetMaxSpeed();
    }
    // The unit number and the two versions, run through CCorvaneDoc::FormatVersionDigits, become
    // the gauge's three text lines.
    values.m_strText.Format(
        "Instrument #%s\nFirmware: %s\nSoftware: %s", document.m_strUnitSerialNumber.GetString(),
        CCorvaneDoc::FormatVersionDigits(document.m_nFirmwareVersion).GetString(),
        CCorvaneDoc::FormatVersionDigits(document.m_nSoftwareVersion).GetString());
    return values;
}

void CRPMGaugeButton::DrawItem(CDC& dc, const CRect& rect)
{
    InstrumentPictures::DrawSpeedGauge(dc, rect, ValuesOf(m_document));
}
