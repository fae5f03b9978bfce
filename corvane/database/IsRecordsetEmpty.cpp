#include "database/IsRecordsetEmpty.h"

// A recordset counts as empty only when it is at both BOF and EOF.
bool IsRecordsetEmpty(const CRecordset& recordset)
{
    return recordset.IsBOF() && recordset.IsEOF();
}
