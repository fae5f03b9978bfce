/*
 * Adapts the application and the open document to the interface the form sheets call. Each call
 * goes on to the app, to the program database's connection or to the document's fields, and the
 * sheets never see any of these directly. While no database is open, the database calls give an
 * empty list or no customer, so the sheets still work. GetPreferences gathers fields from the
 * app's preferences and from the document into one FormPreferences value. After the form is
 * confirmed, StoreCustomer writes the document's owner and keeps the id it gets back, and
 * StoreInspectorPSINumber writes the document's PSI number into the inspector's record.
 */
#include "program/InspectionFormHost.h"

#include "program/panes/IInspectionInfoDatabase.h"

#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "forms/ui/QuillonInternalDlg.h"
#include "hydro/ui/HydroFormTestDialog.h"
#include "instruments/ui/InstrumentDialogs.h"
#include "program/CorvaneApp.h"
#include "program/FormDatabase.h"
#include "program/ProgramDatabase.h"
#include "program/rules/FileNameRule.h"

// Only references are held: the app and the document must outlive this host.
CInspectionFormHost::CInspectionFormHost(CCorvaneApp& app, CCorvaneDoc& doc)
    : m_app(app), m_doc(doc)
{
}

void CInspectionFormHost::FillSelectionCombo(wxItemContainer* combo, int valueType,
                                             const CString& current)
{
    m_app.FillSelectionCombo(combo, valueType, current, true);
}

std::vector<FormCustomer> CInspectionFormHost::ListCustomers()
{
    // Without an open database there is no connection to ask, so the form gets no choices rather
    // than an error.
    if (!m_app.IsDatabaseOpen())
        return {};
    return FormDatabase::ListCustomers(m_app.GetProgramDatabase().GetConnection());
}

std::optional<FormCustomer> CInspectionFormHost::FindCustomerByName(const CString& name)
{
    if (!m_app.IsDatabaseOpen())
        return std::nullopt;
    return FormDatabase::FindCustomerByName(m_app.GetProgramDatabase().GetConnection(), name);
}

std::vector<FormInspector> CInspectionFormHost::ListInspectors()
{
    if (!m_app.IsDatabaseOpen())
        return {};
    return FormDatabase::ListInspectors(m_app.GetProgramDatabase().GetConnection());
}

FormPreferences CInspectionFormHost::GetPreferences()
{
    // The app's preferences are read once by reference; the document supplies the hydro switches,
    // which are stored per inspection.
    const auto& preferences = m_app.GetPreferences();
    FormPreferences form;
    form.m_nPSIWorkingPressureUnits = preferences.m_nPSIWorkingPressureUnits;
    form.m_nHydroDefaultUnits = preferences.m_nHydroDefaultUnits;
    form.m_strDefaultHydroRejectPercentPermanent =
        preferences.m_strDefaultHydroRejectPercentPermanent;
    form.m_strDefaultHydroTestDuration = preferences.m_strDefaultHydroTestDuration;
    // The document keeps these switches as ints, and any nonzero value counts as on: 2 gives true
    // just as 1 does.
    form.m_bDisableHydroREE = m_doc.m_nDisableHydroREE != 0;
    form.m_bExtendedPermanentExpansion = m_doc.m_nEnableExtPermExpMeasurementMode != 0;
    form.m_nExtendedPermanentExpansionSeconds = m_doc.m_nExtPermExpMeasurementModeDurationSEC;
    // Only a QD units setting of 0 is taken as not metric.
    form.m_bQDUnitsMetric = preferences.m_nQDUnits != 0;
    return form;
}

double CInspectionFormHost::ConvertPressureUnits(int pressure, const CString& givenUnit,
                                                 const CString& wantedUnit,
                                                 const COleDateTime& mfgDate,
                                                 const CString& specification)
{
    return m_app.ConvertPressureUnits(pressure, givenUnit, wantedUnit, mfgDate, specification);
}

std::unique_ptr<IHydroTestDialog> CInspectionFormHost::CreateHydroTestDialog(wxWindow* parent)
{
    // Each call makes a new dialog with inputs the app builds at that moment, and the caller owns
    // it through the unique_ptr.
    return std::make_unique<CHydroFormTestDialog>(parent, m_app.CreateHydroTestInputs(),
                                                  m_app.GetHydroScaleCount(),
                                                  m_doc.m_nHydroJacketEnableMask);
}

bool CInspectionFormHost::RunCorrosionGaugeTest(wxWindow* parent, CString& measurements)
{
    // The leading :: picks the free function of the same name; without it the call would resolve
    // to this member and call itself.
    return ::RunCorrosionGaugeTest(parent, m_app.m_QuillonLink, m_app.GetPreferences().m_nQDUnits,
                                   measurements);
}

bool CInspectionFormHost::RunPitDepthDialog(wxWindow* parent, CQDMeasurementList& list)
{
    // The caller's list goes to the dialog by address, and the return is true only when the dialog
    // ends with IDOK.
    CQuillonInternalDlg dialog(parent, &m_app.m_QuillonLink, &list,
                               m_app.GetPreferences().m_nQDUnits != 0);
    return dialog.DoModal() == IDOK;
}

void CInspectionFormHost::StoreInspectorPSINumber()
{
    // The header takes the inspector's PSI number from the inspector's
    // record each time it is read; a number given on the form is kept there,
    // or it would be gone at the next save or printout.
    IInspectionInfoDatabase* database = m_app.GetInspectionInfoDatabase();
    // A trimmed copy makes a name of only spaces count as empty, while the document's own name is
    // left as typed.
    CString name = m_doc.m_strInspectorName;
    name.Trim();
    // Nothing is stored without an open database, an inspector interface or a name.
    if (!m_app.IsDatabaseOpen() || database == nullptr || name.IsEmpty())
        return;
    IInspectionInfoDatabase::Inspector inspector;
    bool added = false;
    // A look-up or add that failed gives no inspector's id.
    if (!database->FindOrAddInspector(name, m_doc.m_strPSIInspectorNumber, inspector, added) ||
        inspector.m_nID <= 0)
        return;
    // A newly added inspector was passed the document's number when it was added, so only its id
    // goes back into the document; for a known inspector the record is written only when its
    // number differs.
    if (added)
        m_doc.m_nInspectorID = inspector.m_nID;
    else if (inspector.m_strPSINumber != m_doc.m_strPSIInspectorNumber)
        database->UpdateInspectorPSINumber(inspector.m_nID, m_doc.m_strPSIInspectorNumber);
}

void CInspectionFormHost::StoreCustomer(bool vipForm)
{
    if (m_app.IsDatabaseOpen())
    {
        // Most of the owner's fields come from the form data; the id and the name come from the
        // document itself.
        const CPSIFormData& form = m_doc.m_PSIFormData;
        FormCustomer customer;
        // The document's id is sent, and the id StoreCustomer returns replaces it, so the next
        // save passes that id back again.
        customer.m_nID = m_doc.m_nCustomerID;
        customer.m_strName = m_doc.m_strCustomerName;
        customer.m_strAddress = form.m_strOwnerAddress;
        customer.m_strCity = form.m_strOwnerCity;
        customer.m_strState = form.m_strOwnerState;
        customer.m_strZip = form.m_strOwnerZip;
        customer.m_strPhone = form.m_strOwnerPhone;
        customer.m_strEmail = form.m_strEmailAddress;
        customer.m_strCertification = form.m_strCertificationAgency;
        m_doc.m_nCustomerID = FormDatabase::StoreCustomer(
            m_app.GetProgramDatabase().GetConnection(), customer, vipForm);
    }
    // The folder step below runs whether or not a database is open.
    CString name = m_doc.m_strCustomerName;
    name.Trim();
    // Per-customer folders are made only when the document asks for them and the trimmed name is
    // not empty.
    if (m_doc.m_nStoreFilesForEachCustomerInSepDirs != 0 && !name.IsEmpty())
    {
        // The rule refuses names that would lead out of the data folder.
        const CString dataFolder = m_doc.GetDataFolder();
        // An empty result means the rule refused the name, and no folder is made.
        const CString folder = FileNameRule::CustomerFolder(dataFolder, m_doc.m_strCustomerName);
        if (!folder.IsEmpty())
            DataFolderRule::EnsureFolderBelow(dataFolder, folder);
    }
}
