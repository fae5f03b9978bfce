#pragma once
// Saving one jacket's hydro result: the cylinder's inspection is loaded from
// its data file, takes the test's values and samples, and goes back as its
// inspection row, its hydro row and its data file. The three are written in
// one transaction, so a failure leaves none of them half written. A retest
// (the cylinder failed an earlier test by equipment failure) is stored as a
// new inspection with new rows; once stored, the jacket refers to those
// rows, so saving again updates them instead of adding more.

#include "base/OleDateTime.h"
#include "base/String.h"

class CCorvaneDoc;
class CDatabaseConnection;
class CHydroAcqSingleData;

class CHydroJacketSaver
{
public:
    static constexpr const char* kIDsNotSetMessage =
        "The hydro, inspection record, or data file IDs have not been set properly. Please report "
        "this error.";
    static constexpr const char* kNoDatabaseMessage =
        "The database connection is not available. Please restore database connection before "
        "entering any more information.";
    static constexpr const char* kLoadFailedMessage = "Could not load data file from the database.";
    static constexpr const char* kInspectionRowMessage =
        "Error storing hydro test results in the database.";
    static constexpr const char* kHydroRowMessage =
        "Could not find hydro record for this test. Please check database connection.";
    static constexpr const char* kDataFileMessage =
        "Unable to save data file to database. Please check database connection.";
    static constexpr const char* kRetestNotStoredMessage =
        "The retest results of this cylinder could not be stored in the database.";
    // The unit of the pressures of every hydro row the station writes: its
    // gauge reads psi.
    static constexpr const char* kPressureUnits = "psi";

    // The test as a whole.
    struct Test
    {
        CString m_strOperatorName;
        int m_nOperatorID = 0;
        CString m_strSupervisorName;
        int m_nSupervisorID = 0;
        double m_dDurationSeconds = 0.0;
        double m_dTargetPressure = 0.0;
        double m_dRejectLimit = 0.0;
        // When the save began; jacket j is stamped j seconds later.
        COleDateTime m_Now;
    };

    // One jacket: its rows and the grid's texts.
    struct Jacket
    {
        int m_nJacket = 1; // from 1
        int m_nInspectionRecordID = 0;
        int m_nHydroRecordID = 0;
        int m_nDataFileID = 0;
        bool m_bRetest = false;
        COleDateTime m_PreviousTestDate;
        // The data-entry and visual inspectors of the inspection a retest
        // repeats.
        int m_nDataEntryByID = 0;
        int m_nVisualInspectionByID = 0;
        CString m_strTestPressure;       // row 11
        CString m_strTotalExpansion;     // row 12
        CString m_strPermanentExpansion; // row 13
        CString m_strREE;                // row 1
        CString m_strPlus;               // row 16, "Yes" or "No"
        CString m_strStar;               // row 17
        CString m_strCode;               // row 18
        CString m_strRemarks;            // row 19
    };

    CHydroJacketSaver(CCorvaneDoc& document, CDatabaseConnection& connection);

    // Stores the jacket through the document; false after a message when
    // anything of it was not stored. A stored retest jacket is updated to
    // the new rows and no longer counts as a retest.
    bool Save(const Test& test, Jacket& jacket, const CHydroAcqSingleData& samples);

private:
    void FillDocument(const Test& test, const Jacket& jacket, const CHydroAcqSingleData& samples);
    bool SaveRetest(const Test& test, Jacket& jacket);
    bool WriteRows(const Test& test, const Jacket& jacket);

    CCorvaneDoc& m_document;
    CDatabaseConnection& m_connection;
};
