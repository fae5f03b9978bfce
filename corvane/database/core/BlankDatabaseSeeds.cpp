/*
 * Keeps the first-day selection values as one constant table, grouped by value type. Seeds exposes
 * that table for reading. Insert writes it row by row, in table order, with one bound statement
 * per seed.
 */
#include "database/core/BlankDatabaseSeeds.h"

#include "odbc/DBValue.h"
#include "odbc/Database.h"

namespace
{

// There are 22 rows in all: 3 agencies, 8 pressures, 8 service sizes and 3 sources. Within each
// type, the rows are inserted in the order listed here.
constexpr CBlankDatabaseSeeds::Seed kSeeds[] = {
    {CBlankDatabaseSeeds::kRegulatoryAgency, "DOT"},
    {CBlankDatabaseSeeds::kRegulatoryAgency, "TC"},
    {CBlankDatabaseSeeds::kRegulatoryAgency, "DOT/TC"},
    {CBlankDatabaseSeeds::kPressure, "1800"},
    {CBlankDatabaseSeeds::kPressure, "2015"},
    {CBlankDatabaseSeeds::kPressure, "2216"},
    {CBlankDatabaseSeeds::kPressure, "2400"},
    {CBlankDatabaseSeeds::kPressure, "3000"},
    {CBlankDatabaseSeeds::kPressure, "3300"},
    {CBlankDatabaseSeeds::kPressure, "3442"},
    {CBlankDatabaseSeeds::kPressure, "4500"},
    {CBlankDatabaseSeeds::kServiceSize, "4.4 X 17"},
    {CBlankDatabaseSeeds::kServiceSize, "5.25 X 17"},
    {CBlankDatabaseSeeds::kServiceSize, "5.25 X 24"},
    {CBlankDatabaseSeeds::kServiceSize, "6.9 X 20"},
    {CBlankDatabaseSeeds::kServiceSize, "7.25 X 20"},
    {CBlankDatabaseSeeds::kServiceSize, "7.25 X 22"},
    {CBlankDatabaseSeeds::kServiceSize, "7.25 X 24"},
    {CBlankDatabaseSeeds::kServiceSize, "7.25 X 26"},
    {CBlankDatabaseSeeds::kREESource, "Cylinder Marking"},
    {CBlankDatabaseSeeds::kREESource, "Manufacturer"},
    {CBlankDatabaseSeeds::kREESource, "CGA C-5"},
};

} // namespace

std::span<const CBlankDatabaseSeeds::Seed> CBlankDatabaseSeeds::Seeds()
{
    return kSeeds;
}

void CBlankDatabaseSeeds::Insert(CDatabase& database)
{
    for (const Seed& seed : kSeeds)
    {
        // The value is bound as text, so a pressure such as "1800" is stored as a string, just as
        // the service sizes are.
        database.ExecuteSQL(
            "INSERT INTO SelectionValues (ValueType, Val) VALUES (?, ?)",
            {CDBValue::Long(seed.m_nValueType), CDBValue::Text(CString(seed.m_pszValue))});
    }
}
