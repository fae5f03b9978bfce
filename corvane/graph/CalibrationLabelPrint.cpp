// The calibration label printed through the label server: the label gives
// its fields, in the order the template's objects expect, and the label
// server's client does the rest.

#include "graph/CalibrationLabel.h"

#include "base/StringTable.h"
#include "document/CorvaneDoc.h"
#include "labels/LabelFields.h"
#include "labels/LabelServerClient.h"

namespace
{
CString FirstCharacters(const CString& text, int count)
{
    return text.GetLength() > count ? text.Left(count) : text;
}
} // namespace

CString CCalibrationLabel::GetProbeName(int probeID)
{
    CString name;
    if (!AfxLoadString(static_cast<UINT>(probeID), name))
        name.Empty();
    return name;
}

CCalibrationLabel::PrintResult CCalibrationLabel::PrintLabel(const CCorvaneDoc& document,
                                                             const CString& templatePath,
                                                             CString* error)
{
    // The pictures' files live until the label server is done with them.
    CCalibrationLabel pictures;
    auto fill = [&document, &pictures](CLabelFields& fields)
    {
        const CString probeName = GetProbeName(document.m_nProbeID);
        fields.SetText("CalDate", document.m_InspectionDate.Format("%B %d, %Y"));
        fields.SetText("CRSerNo", document.m_strUnitSerialNumber);
        fields.SetBarcode(0, document.m_strUnitSerialNumber);
        CString probeText;
        probeText.Format("%s [%s]", static_cast<const char*>(document.m_strProbeSerialNumber),
                         static_cast<const char*>(probeName));
        fields.SetText("ProbeSerNo", probeText);
        fields.SetBarcode(1, FirstCharacters(document.m_strProbeSerialNumber, kBarcodeLength));
        fields.SetText("CalStdSerNo", document.m_strCalStdSerialNumber);
        fields.SetBarcode(2, FirstCharacters(document.m_strCalStdSerialNumber, kBarcodeLength));
        CString summary;
        summary.Format("Baseline: %.0f, Zoom: %.1fX, Probe: %s; %s; Calibrated By: %s",
                       document.m_dBaseline, document.m_dZoom.load(),
                       static_cast<const char*>(probeName),
                       static_cast<const char*>(document.m_CalibrationResult.GetDescription(false)),
                       static_cast<const char*>(document.m_strCalibratedBy));
        fields.SetText("CalibrationData", summary);
        for (Picture picture : {Picture::Trace, Picture::Accelerometer, Picture::Sweep})
        {
            // A picture that cannot be written leaves the template's own.
            const CString path = pictures.WritePicture(picture, document);
            if (!path.IsEmpty())
                fields.ReplacePicture(static_cast<long>(picture), path);
        }
    };
    return CLabelServerClient::Print(templatePath, fill, {kPrintOptions, kPrintJob}, error);
}
