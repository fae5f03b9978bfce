#pragma once
// Rows the application-services tests put into the program's database. Kept
// in a translation unit of its own: the ODBC and wx headers do not mix.

class CProgramDatabase;

namespace AppServicesTestRows
{
// A selection value of `valueType`; its ID.
int AddSelectionValue(CProgramDatabase& database, int valueType, const char* value);
// A specification (selection value type 9) with its hydro test ratio.
void AddSpecificationRatio(CProgramDatabase& database, const char* specification, int numerator,
                           int denominator);
} // namespace AppServicesTestRows
