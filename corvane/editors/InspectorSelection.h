#pragma once
// What the inspector selection dialog asks of the database: the active
// inspectors to choose from, and the identifier of a chosen name, adding
// the inspector when no active one has that name.

#include "base/String.h"

#include <vector>

class CDatabaseConnection;

class InspectorSelection
{
public:
    static constexpr const char* kInspectorMissingMessage =
        "Please enter the inspector name, this field is mandatory and cannot be blank.";
    static constexpr const char* kSupervisorMissingMessage =
        "Please enter the supervisor name, this field is mandatory and cannot be blank.";

    struct Inspector
    {
        int m_nID = 0;
        CString m_strName;
    };

    explicit InspectorSelection(CDatabaseConnection* connection);

    bool IsConnectionOpen() const;
    // The active inspectors by name; none when the connection is closed or
    // a database error was shown.
    std::vector<Inspector> ActiveInspectors();
    // The active inspector of that name, added (with an empty PSI number)
    // when there is none; `id` 0 when the look-up could not be made. False
    // when a database error was shown.
    bool FindOrAddInspector(const CString& name, int& id);

private:
    std::vector<Inspector> ReadActiveInspectors();
    int FindOrAdd(const CString& name);

    CDatabaseConnection* m_pConnection;
};
