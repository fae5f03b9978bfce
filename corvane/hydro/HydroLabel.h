#pragma once
// The hydro label of a cylinder entered at the hydro station, printed
// through the label server's automation object: the template
// "CorvaneHydroLabel.lbl" gets its three text lines and its first barcode
// (the serial number). No message is shown when the label server or the
// template is missing; the store that prints goes on.

#include "base/OleDateTime.h"
#include "base/String.h"

class CHydroLabel
{
public:
    static constexpr const char* kTemplateName = "CorvaneHydroLabel.lbl";
    static constexpr const char* kLabelServerProgID = "QlabCom.Document";
    static constexpr long kPrintOptions = 0x10010000;
    static constexpr const char* kPrintJob = "Corvane Hydro Label,1";
    enum LabelMethod : long
    {
        idOpen = 1,
        idClose = 2,
        idSetText = 6,
        idDoPrint = 10,
        idSetBarcodeData = 12,
        idGetTextIndex = 14,
    };

    // The data-entry fields the label shows.
    struct Values
    {
        CString m_strOwner;
        CString m_strCustomerTrackingNumber;
        CString m_strSerialNumber;
        CString m_strManufacturer;
        COleDateTime m_MfgDate;
        CString m_strRegulatoryAgency;
        CString m_strSpecification;
        CString m_strValveTrackingNumber;
        CString m_strMarket;
        CString m_strPressure;
        CString m_strServiceSize;
        CString m_strGasService;
        double m_dREE = 0.0;
        CString m_strREESource;
    };

    // The texts of the template's lines "TextLine1" to "TextLine3".
    static CString Line1(const Values& values);
    static CString Line2(const Values& values);
    static CString Line3(const Values& values);

    // One label from the template at `templatePath`; false when the label
    // server cannot be created or the template does not open.
    static bool Print(const Values& values, const CString& templatePath);
    // `copies` labels, each through its own open, print and close; none for
    // 0 or less. The number printed.
    static int PrintCopies(const Values& values, const CString& templatePath, int copies);
};
