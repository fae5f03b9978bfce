#pragma once
// The wizard's first page, "Calibration preparation step": who calibrates,
// which probe is connected, and the serial numbers of the probe and the
// calibration standard (remembered per probe type in the registry). Next
// starts a new inspection in the document with these values.

#include "base/String.h"
#include "ui/PropertyPage.h"

class CCorvaneDoc;
class ICalibrationWizardHost;
class wxComboBox;
class wxChoice;

class CCalWizCalPrep : public CPropertyPage
{
public:
    static constexpr int kIdInspectedBy = 1001;
    static constexpr int kIdProbeType = 1002;
    static constexpr int kIdProbeSerial = 1003;
    static constexpr int kIdCalStdSerial = 1004;
    // Characters that names and serial numbers must not hold: they end up
    // in file names and database texts.
    static constexpr const char* kForbiddenCharacters = "~`!@\"#'$%^&*()\\/?+=|";
    static constexpr const char* kProbeSerialSection = "Probe Serial Numbers";
    static constexpr const char* kCalStdSerialSection = "Cal.Std. Serial Numbers";

    CCalWizCalPrep(CCorvaneDoc& document, ICalibrationWizardHost& host);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    // The probe type chosen in the list (its string number), 0 for none.
    void SelectProbeType(int probeType);

    CString m_strInspectorName;
    int m_nProbeType = 0;
    CString m_strProbeSerialNumber;
    CString m_strCalStdSerialNumber;

protected:
    void OnCreatePage() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The list's row of a probe type, wxNOT_FOUND for none.
    int ProbeTypeRow(int probeType) const;
    void OnProbeTypeChanged();
    void LoadSerialNumbers();
    void FillInspectors();
    // Selects the listed inspector named as the document's; false when the
    // list has no such row.
    bool SelectDocumentInspector();
    void TakeInspector();
    static void CheckForbidden(CDataExchange* pDX, const CString& value);

    CCorvaneDoc& m_document;
    ICalibrationWizardHost& m_host;
    wxComboBox* m_inspectors = nullptr;
    wxChoice* m_probeTypes = nullptr;
};
