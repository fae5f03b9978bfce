/*
 * Reads the key, REE and REESource of HydroRecords rows. OpenByID adds a key filter to the default
 * select and opens it.
 */
#include "database/hydro/HydroRecordsREEandREESource.h"

CHydroRecordsREEandREESource::CHydroRecordsREEandREESource(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CHydroRecordsREEandREESource::GetDefaultSQL()
{
    return "SELECT ID, REE, REESource FROM HydroRecords";
}

void CHydroRecordsREEandREESource::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Double(pFX, "REE", m_dREE);
    RFX_Text(pFX, "REESource", m_strREESource);
}

BOOL CHydroRecordsREEandREESource::OpenByID(int id)
{
    // The key is formatted into the filter text rather than bound as a parameter.
    m_strFilter.Format("ID = %d", id);
    return Open();
}
