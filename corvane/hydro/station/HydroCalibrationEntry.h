#pragma once
// The store of the calibration cylinder entry: the expansions the operator
// measured on a reference cylinder go into the database as an inspection of
// their own (inspection, hydro and data file rows), and into the dialog's
// running log, newest line first. Every store starts a new inspection, so
// an entry never overwrites the one before it, and only a store that
// reached the database is counted and logged.

#include "base/String.h"
#include "hydro/station/HydroSaveModified.h"

#include <vector>

class CCorvaneDoc;
class CDatabaseConnection;

class CHydroCalibrationEntry
{
public:
    static constexpr const char* kNoDatabaseMessage =
        "The database connection is not available. Please restore database connection before "
        "entering any more information.";
    static constexpr const char* kOwnerBlankMessage = "The cylinder owner name cannot be blank.";
    static constexpr const char* kCustomerTableMessage =
        "Could not open customer recordset. Please check database connection.";
    static constexpr const char* kNotStoredMessage =
        "The calibration cylinder record could not be stored in the database.";

    // Inspection result of a calibration cylinder.
    static constexpr int kCalibrationCylinderResult = 4;

    // The result codes of the code list, "A - Pass" first.
    static constexpr int kCodeCount = 5;
    static const char* const kCodeTexts[kCodeCount];

    struct Values
    {
        CString m_strSerialNumber;
        CString m_strOwner;
        double m_dTotalExpansion = 0.0;
        double m_dPermanentExpansion = 0.0;
        double m_dTestPressure = 0.0;
        CString m_strRemarks;
        // The code letter, empty when none is chosen ("E" is stored).
        CString m_strCode;
    };

    CHydroCalibrationEntry(CCorvaneDoc& document, CDatabaseConnection* connection);

    // The live customers by name, for the owner lists of the hydro
    // dialogs; empty without a database (a database error is shown).
    struct Customer
    {
        CString m_strName;
        int m_nID = 0;
    };
    static std::vector<Customer> LoadCustomers(CDatabaseConnection* connection);
    // The key of the customer of that name, added with empty other fields
    // when there is none (`newCustomerID` then gets its key, else 0), in one
    // step that another station cannot enter meanwhile. False after a
    // message when the customer table cannot be used.
    static bool FindOrAddCustomer(CDatabaseConnection* connection, const CString& name,
                                  int& customerID, int& newCustomerID);

    CString m_strOperatorName;
    int m_nOperatorID = 0;
    CString m_strSupervisorName;
    int m_nSupervisorID = 0;
    // Asked before the record's new inspection takes the place of the one
    // open in the document (HydroSaveModified); the program gives its own.
    HydroSaveModified::Hook m_saveModified;

    // Stores the record. `values` gets the serial number in upper case and
    // the owner trimmed; `newCustomerID` the key of a customer added for an
    // unknown owner (0 when the owner was known). False after a message
    // when nothing was stored, and for Cancel of the question whether to
    // save the inspection open in the document.
    bool Store(Values& values, int& newCustomerID);

    int GetStoredCount() const { return m_nStoredCount; }
    const CString& GetLog() const { return m_strLog; }

private:
    void FillDocument(const Values& values, int customerID);

    CCorvaneDoc& m_document;
    CDatabaseConnection* m_pConnection;
    int m_nStoredCount = 0;
    CString m_strLog;
};
