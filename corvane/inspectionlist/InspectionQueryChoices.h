#pragma once
// What the query dialog offers in its lists: the live customers, inspectors
// and shops with their keys, and the manufacturers of the selection values.
// Read here, apart from the windows, which never include the database layer.

#include "base/String.h"

#include <vector>

class CDatabaseConnection;

struct InspectionQueryChoices
{
    struct Choice
    {
        CString text;
        int id = 0;
    };
    std::vector<Choice> customers;
    std::vector<Choice> inspectors;
    std::vector<Choice> shops;
    std::vector<CString> manufacturers;

    // Empty lists while the database is closed; a failing read is shown
    // and leaves its list empty.
    static InspectionQueryChoices Load(CDatabaseConnection* database);
};

// The selection-value type of manufacturers.
constexpr int kManufacturerValueType = 1;
