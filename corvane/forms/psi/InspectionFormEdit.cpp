#include "psi/InspectionFormEdit.h"

#include "app/CorvaneDoc.h"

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
    m_bLocked = doc.m_bLoaded != FALSE;
}

void CInspectionFormEdit::ApplyToDocument(CCorvaneDoc& doc, bool vipForm)
{
    m_form.m_nFormFilled = 1;
    if (vipForm)
        m_form.m_nCondition = CPSIFormData::PSIFormOptionToIndex(m_form.m_nVIPCondition);
    else
        m_form.m_nVIPCondition = CPSIFormData::PSIFormIndexToOption(m_form.m_nCondition);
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
