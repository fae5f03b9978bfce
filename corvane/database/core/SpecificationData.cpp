/*
 * Reads and adds the hydro target pressure rows of specifications, each a numerator and
 * denominator per SpecID. Lookups open forward-only. OpenByID and AddRecord open an updatable
 * dynaset instead.
 */
#include "database/core/SpecificationData.h"

CSpecificationData::CSpecificationData(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = forwardOnly;
}

CString CSpecificationData::GetDefaultSQL()
{
    return "[SpecificationData]";
}

void CSpecificationData::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "SpecID", m_SpecID);
    RFX_Long(pFX, "HTargetPressureNumerator", m_HTargetPressureNumerator);
    RFX_Long(pFX, "HTargetPressureDenominator", m_HTargetPressureDenominator);
}

BOOL CSpecificationData::OpenBySpecID(int specID)
{
    m_params = {CDBValue::Long(specID)};
    return Open(forwardOnly, "SELECT * FROM SpecificationData WHERE SpecID = ?");
}

BOOL CSpecificationData::OpenWithTargetPressure(CString specification)
{
    // Trimmed and upper-cased before binding, so padded or lower-case input matches a stored Val
    // in upper case. The join keeps only the SpecificationData rows whose SpecID is that
    // SelectionValues key.
    specification.Trim();
    specification.MakeUpper();
    m_params = {CDBValue::Text(specification)};
    return Open(forwardOnly,
                "SELECT SpecificationData.ID, SpecID, HTargetPressureNumerator, "
                "HTargetPressureDenominator FROM SpecificationData, SelectionValues WHERE "
                "SpecificationData.SpecID = SelectionValues.ID AND SelectionValues.Val = ?");
}

BOOL CSpecificationData::OpenByID(int id)
{
    m_params = {CDBValue::Long(id)};
    return Open(dynaset, "SELECT * FROM SpecificationData WHERE ID = ?");
}

BOOL CSpecificationData::AddRecord(int specID, int numerator, int denominator)
{
    // Parameters left from an earlier open would otherwise be bound to a query that has no marker.
    m_params.clear();
    if (!Open(dynaset, "SELECT * FROM SpecificationData"))
        return FALSE;
    AddNew();
    m_SpecID = specID;
    m_HTargetPressureNumerator = numerator;
    m_HTargetPressureDenominator = denominator;
    return Update();
}
