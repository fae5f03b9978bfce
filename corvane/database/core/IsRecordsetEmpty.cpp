/*
 * Tells from the position flags whether an open query found any row.
 */
#include "database/core/IsRecordsetEmpty.h"

bool IsRecordsetEmpty(const CRecordset& recordset)
{
    return recordset.IsBOF() && recordset.IsEOF();
}
