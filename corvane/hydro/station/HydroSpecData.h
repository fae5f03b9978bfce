#pragma once
// The target-pressure ratios of the specifications (table SpecificationData
// beside the specification selection values): the list the specification
// dialog shows, and adding, changing and deleting a ratio. A database error
// is shown and the operation answers that it did not happen.

#include "base/String.h"

#include <vector>

class CDatabaseConnection;

class CHydroSpecData
{
public:
    // Selection values of this type are the specifications.
    static constexpr int kSpecificationValueType = 9;
    static constexpr const char* kAlreadyDefinedMessage =
        "This Specification/Special Permit already has data defined for it. If you would like to "
        "edit it please use the Edit Selected Record button.";

    // The list's query: specification, numerator, denominator, ratio ID and
    // specification ID, by specification descending.
    static CString ListSQL();

    struct Specification
    {
        CString m_strName;
        int m_nID = 0;
    };
    static std::vector<Specification> LoadSpecifications(CDatabaseConnection* connection);

    enum class AddResult
    {
        Added,
        AlreadyDefined, // told to the user
        Failed,
    };
    // Adds the ratio of specification `specID`; with 0 the text becomes a
    // new specification first.
    static AddResult Add(CDatabaseConnection* connection, int specID, const CString& text,
                         int numerator, int denominator);
    // False when the row is gone or could not be written.
    static bool Update(CDatabaseConnection* connection, int id, int numerator, int denominator);
    // Deletes the ratio only; the specification stays a selection value.
    static bool Delete(CDatabaseConnection* connection, int id);
};
