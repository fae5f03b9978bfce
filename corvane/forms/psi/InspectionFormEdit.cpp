#include "forms/psi/InspectionFormEdit.h"

#include "document/CorvaneDoc.h"
#include "signal/InspectionOutcome.h"

namespace
{
// The PSI disposition (0 Tumble, 1 Hydro, 2 Discard) and the VIP action
// (0 Condemn and Dispose, 1 Condemn and Return, 2 Tumble, 3 Hydro, 4 Other)
// hold one decision in two codings: the VIP form follows the PSI form when
// that was edited, so that a cylinder sent to hydro on the PSI form does not
// read "Condemn and Return" on the VIP form. The VIP form's OK carries only
// its condition over; the stored PSI disposition stays as it was.
constexpr int kVIPActionOfDisposition[] = {2, 3, 0};

void KeepVIPActionInStepWithDisposition(CPSIFormData& form)
{
    if (form.m_nDispositionChoice >= 0 && form.m_nDispositionChoice < 3)
        form.m_nVIPAction = kVIPActionOfDisposition[form.m_nDispositionChoice];
}
} // namespace

void CInspectionFormEdit::LoadFromDocument(const CCorvaneDoc& doc)
{
    m_form = doc.m_PSIFormData;
    m_strCustomerName = doc.m_strCustomerName;
    m_nCustomerID = doc.m_nCustomerID;
    m_InspectionDate = doc.m_InspectionDate;
    m_strSerialNumber = doc.m_strSerialNumber;
    m_strManufacturer = doc.m_strManufacturer;
    m_MfgDate = doc.m_MfgDate;
    m_LastHydroDate = doc.m_LastHydroDate;
    m_strSpecification = doc.m_strSpecification;
    m_strInspectorName = doc.m_strInspectorName;
    m_strPSIInspectorNumber = doc.m_strPSIInspectorNumber;
    m_measurements.DeleteAll();
    m_measurements.CopyFrom(doc.m_QDMeasurementList1);
    m_pendingHydroSamples.reset();
    m_bHydroMeasureAllowed = doc.m_bHydroMeasureAllowed;
    m_bLocked = doc.m_bOpenedFromFile != FALSE;
    m_bAwaitsHydroTest = InspectionOutcome::AwaitsHydroTest(
        doc.m_nWorkflowFlags, doc.m_PSIFormData.m_strTestResultCode.GetString());
}

void CInspectionFormEdit::ApplyToDocument(CCorvaneDoc& doc, bool vipForm)
{
    if (vipForm)
    {
        m_form.m_nCondition = CPSIFormData::PSIFormOptionToIndex(m_form.m_nVIPCondition);
    }
    else
    {
        m_form.m_nVIPCondition = CPSIFormData::PSIFormIndexToOption(m_form.m_nCondition);
        KeepVIPActionInStepWithDisposition(m_form);
    }
    doc.m_PSIFormData = m_form;
    doc.m_strCustomerName = m_strCustomerName;
    doc.m_nCustomerID = m_nCustomerID;
    doc.m_strSerialNumber = m_strSerialNumber;
    doc.m_strManufacturer = m_strManufacturer;
    doc.m_MfgDate = m_MfgDate;
    doc.m_LastHydroDate = m_LastHydroDate;
    doc.m_strSpecification = m_strSpecification;
    doc.m_strInspectorName = m_strInspectorName;
    doc.m_strPSIInspectorNumber = m_strPSIInspectorNumber;
    doc.m_QDMeasurementList1.MoveFrom(m_measurements);
    if (m_pendingHydroSamples)
    {
        doc.m_HydroData.RemoveAll();
        for (const IHydroTestDialog::Sample& sample : *m_pendingHydroSamples)
        {
            doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(
                sample.m_dTime, sample.m_dPressure, sample.m_dExpansion, sample.m_nStability));
        }
        m_pendingHydroSamples.reset();
    }
    doc.m_bHydroMeasureAllowed = m_bHydroMeasureAllowed;
    doc.SetModifiedFlag(TRUE);
}
