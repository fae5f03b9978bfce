#pragma once
// The selection values a new shop needs on its first day that the schema's
// own seeds leave out: the hydro station's intake requires a regulatory
// agency, a service pressure and a service size from lists of their own,
// and offers the sources of the rejection elastic expansion. The shipped
// blank database holds them, so a fresh installation can enter a cylinder
// at once; the shop edits them like any other selection values.

#include "base/String.h"

#include <span>

class CDatabase;

class CBlankDatabaseSeeds
{
public:
    struct Seed
    {
        int m_nValueType;
        const char* m_pszValue;
    };
    // The value types of SelectionValues these rows fill.
    static constexpr int kPressure = 5;
    static constexpr int kServiceSize = 10;
    static constexpr int kRegulatoryAgency = 11;
    static constexpr int kREESource = 12;

    static std::span<const Seed> Seeds();
    // Adds every seed row to the database's SelectionValues.
    static void Insert(CDatabase& database);
};
