#pragma once
// The hydro label of a cylinder entered at the hydro station, printed
// through the label server's client: the template
// "CorvaneHydroLabel.lbl" gets its three text lines and its first barcode
// (the serial number). The printing shows no message: it answers what
// happened, with the reason, for the caller to tell the user; the store
// that prints goes on.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "contract/LabelServerContract.h"

class CHydroLabel
{
public:
    static constexpr const char* kTemplateName = "CorvaneHydroLabel.lbl";
    static constexpr long kPrintOptions = 0x10010000;
    static constexpr const char* kPrintJob = "Corvane Hydro Label,1";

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

    using PrintResult = LabelServerContract::PrintResult;

    // One label from the template at `templatePath`, failures met as
    // CLabelServerClient meets them: the reason in `error`.
    static PrintResult Print(const Values& values, const CString& templatePath,
                             CString* error = nullptr);
    // `copies` labels, each through its own open, print and close, each
    // tried whatever became of the one before; none for 0 or less. The
    // number printed; the first failure goes to `failure` and `error`.
    static int PrintCopies(const Values& values, const CString& templatePath, int copies,
                           PrintResult* failure = nullptr, CString* error = nullptr);
};
