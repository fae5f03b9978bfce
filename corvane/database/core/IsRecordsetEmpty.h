#pragma once
// True when an open recordset returned no row: both before its first row and
// after its last.

#include "odbc/Recordset.h"

bool IsRecordsetEmpty(const CRecordset& recordset);
