// The calibration label printed through the label server, by dispatch ids,
// in the order the label server's document expects.

#include "graph/CalibrationLabel.h"

#include "document/CorvaneDoc.h"
#include "base/StringTable.h"
#include "com/OleDispatchDriver.h"

namespace
{
class LabelFiller
{
public:
    explicit LabelFiller(COleDispatchDriver& label) : m_label(label) {}

    // The text object named `field` gets `text`; a template without it is
    // left as it is.
    void SetField(const char* field, const CString& text)
    {
        LONG index = -1;
        m_label.InvokeHelper(CCalibrationLabel::idGetTextIndex, DISPATCH_METHOD, VT_I4, &index,
                             {CString(field)});
        if (index < 0)
            return;
        BOOL done = FALSE;
        m_label.InvokeHelper(CCalibrationLabel::idSetText, DISPATCH_METHOD, VT_BOOL, &done,
                             {index, text});
        if (!done)
            Failed(CString("The label's field ") + field + " could not be set.");
    }

    // A template without barcode `index` answers FALSE, which is no failure:
    // the label then has no barcode there.
    void SetBarcode(LONG index, const CString& data)
    {
        BOOL done = FALSE;
        m_label.InvokeHelper(CCalibrationLabel::idSetBarcodeData, DISPATCH_METHOD, VT_BOOL, &done,
                             {index, data});
    }

    void ReplacePicture(LONG index, const CString& path)
    {
        BOOL done = FALSE;
        m_label.InvokeHelper(CCalibrationLabel::idReplaceImageFile, DISPATCH_METHOD, VT_BOOL, &done,
                             {index, path, 0});
        if (!done)
        {
            CString text;
            text.Format("The label's picture %d could not be replaced.", index);
            Failed(text);
        }
    }

    void Failed(const CString& reason)
    {
        if (m_strFailure.IsEmpty())
            m_strFailure = reason;
    }
    const CString& GetFailure() const { return m_strFailure; }

private:
    COleDispatchDriver& m_label;
    CString m_strFailure;
};

CString FirstCharacters(const CString& text, int count)
{
    return text.GetLength() > count ? text.Left(count) : text;
}

void Report(CString* error, const CString& reason)
{
    if (error != nullptr)
        *error = reason;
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
    COleDispatchDriver label;
    CString reason;
    if (!label.CreateDispatch(kLabelServerProgID, &reason))
    {
        Report(error, reason);
        return label.GetServerStartExitCode() == kNoPrinterExitCode ? PrintResult::NoLabelPrinter
                                                                    : PrintResult::NoLabelServer;
    }
    // The pictures' files live until the label server is done with them.
    CCalibrationLabel pictures;
    LabelFiller filler(label);
    // The label is printed once DoPrint has run, whatever a field or the
    // closing answered: those only leave the template's own text there.
    bool printed = false;
    try
    {
        BOOL opened = FALSE;
        label.InvokeHelper(idOpen, DISPATCH_METHOD, VT_BOOL, &opened, {templatePath});
        if (!opened)
        {
            Report(error, "The label template " + templatePath + " could not be opened.");
            return PrintResult::TemplateNotOpened;
        }
        const CString probeName = GetProbeName(document.m_nProbeID);
        filler.SetField("CalDate", document.m_InspectionDate.Format("%B %d, %Y"));
        filler.SetField("CRSerNo", document.m_strUnitSerialNumber);
        filler.SetBarcode(0, document.m_strUnitSerialNumber);
        CString probeText;
        probeText.Format("%s [%s]", static_cast<const char*>(document.m_strProbeSerialNumber),
                         static_cast<const char*>(probeName));
        filler.SetField("ProbeSerNo", probeText);
        filler.SetBarcode(1, FirstCharacters(document.m_strProbeSerialNumber, kBarcodeLength));
        filler.SetField("CalStdSerNo", document.m_strCalStdSerialNumber);
        filler.SetBarcode(2, FirstCharacters(document.m_strCalStdSerialNumber, kBarcodeLength));
        CString summary;
        summary.Format("Baseline: %.0f, Zoom: %.1fX, Probe: %s; %s; Calibrated By: %s",
                       document.m_dBaseline, document.m_dZoom.load(),
                       static_cast<const char*>(probeName),
                       static_cast<const char*>(document.m_CalibrationResult.GetDescription(false)),
                       static_cast<const char*>(document.m_strCalibratedBy));
        filler.SetField("CalibrationData", summary);
        for (Picture picture : {Picture::Trace, Picture::Accelerometer, Picture::Sweep})
        {
            // A picture that cannot be written leaves the template's own.
            const CString path = pictures.WritePicture(picture, document);
            if (!path.IsEmpty())
                filler.ReplacePicture(static_cast<LONG>(picture), path);
        }
        label.InvokeHelper(idDoPrint, DISPATCH_METHOD, VT_EMPTY, nullptr,
                           {static_cast<LONG>(kPrintOptions), CString(kPrintJob)});
        printed = true;
    }
    catch (const COleDispatchException& e)
    {
        filler.Failed(e.m_strDescription);
    }
    try
    {
        BOOL closed = FALSE;
        label.InvokeHelper(idClose, DISPATCH_METHOD, VT_BOOL, &closed);
        if (!closed)
            filler.Failed("The label server could not close the label.");
    }
    catch (const COleDispatchException& e)
    {
        filler.Failed(e.m_strDescription);
    }
    label.ReleaseDispatch();
    if (!filler.GetFailure().IsEmpty())
        Report(error, filler.GetFailure());
    return printed ? PrintResult::Printed : PrintResult::NotPrinted;
}
