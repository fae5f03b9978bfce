/*
 * Puts the rows the application-services tests need into the program's database: a selection value
 * of any type, returning the ID it was given, and a specification, stored as a selection value of
 * type 9, together with its hydro test ratio.
 */
#include "program/tests/AppServicesTestRows.h"

#include "database/core/SelectionValues.h"
#include "database/core/SpecificationData.h"
#include "program/ProgramDatabase.h"

#include <gtest/gtest.h>

namespace AppServicesTestRows
{
namespace
{
constexpr int kSpecificationValues = 9;
}

int AddSelectionValue(CProgramDatabase& database, int valueType, const char* value)
{
    CSelectionValues values(database.GetConnection());
    int id = 0;
    EXPECT_TRUE(values.AddValue(valueType, value, id)) << value;
    return id;
}

void AddSpecificationRatio(CProgramDatabase& database, const char* specification, int numerator,
                           int denominator)
{
    // The ratio row is keyed by the ID the new selection value received, so the value has to be
    // added first.
    const int id = AddSelectionValue(database, kSpecificationValues, specification);
    CSpecificationData data(database.GetConnection());
    EXPECT_TRUE(data.AddRecord(id, numerator, denominator)) << specification;
}
} // namespace AppServicesTestRows
