#pragma once
// The values one run of a form sheet edits: a copy of the form record, the
// document fields the pages show (owner, cylinder, dates, inspector), a copy
// of the pit-depth measurements and what a hydro measurement left pending.
// The sheet's pages work on this copy only; ApplyToDocument moves it into
// the document when the sheet ends with OK, so Cancel leaves the document
// as it was.

#include "forms/psi/IHydroTestDialog.h"

#include "forms/records/PSIFormData.h"
#include "forms/records/QDMeasurementList.h"

#include "base/OleDateTime.h"
#include "base/String.h"

#include <optional>
#include <vector>

class CCorvaneDoc;

class CInspectionFormEdit
{
public:
    CInspectionFormEdit() = default;
    CInspectionFormEdit(const CInspectionFormEdit&) = delete;
    CInspectionFormEdit& operator=(const CInspectionFormEdit&) = delete;

    // Copies everything the pages show out of the document.
    void LoadFromDocument(const CCorvaneDoc& doc);
    // Moves the edited values into the document: the record (with the
    // condition code of the other form derived from the one the sheet
    // edits), the document fields, the measurements, the hydro samples a
    // measurement left; marks the document modified.
    void ApplyToDocument(CCorvaneDoc& doc, bool vipForm);

    CPSIFormData m_form;

    CString m_strCustomerName;
    int m_nCustomerID = 0;
    COleDateTime m_InspectionDate;
    CString m_strSerialNumber;
    CString m_strManufacturer;
    COleDateTime m_MfgDate;
    COleDateTime m_LastHydroDate;
    CString m_strSpecification;
    CString m_strInspectorName;
    CString m_strPSIInspectorNumber;

    CQDMeasurementList m_measurements;
    std::optional<std::vector<IHydroTestDialog::Sample>> m_pendingHydroSamples;
    bool m_bHydroMeasureAllowed = true;

    // The inspection was opened from a data file or the database and not
    // saved by the hydro station since: the pages show it with every
    // control disabled. A cylinder the station has just saved is open for
    // its form (PSI number, findings) and its printing.
    bool m_bLocked = false;
    // A cylinder the hydro station took in that waits for its hydro test:
    // its hydro fields hold the intake (date, operator), not a test.
    bool m_bAwaitsHydroTest = false;
};
