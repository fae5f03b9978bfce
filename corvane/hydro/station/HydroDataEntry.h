#pragma once
// The intake station's work behind the hydro data-entry dialog: entering a
// new cylinder (with or without its visual result), and in the visual-only
// mode looking an entered cylinder up by serial number and storing its
// visual result. Messages go through AfxMessageBox; the running log and its
// count live as long as the object.
//
// The visual-only store writes the inspection row, the hydro row and the
// data file in one transaction, so a failure leaves none half written.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "hydro/station/HydroEntryFields.h"
#include "hydro/station/HydroLabel.h"
#include "hydro/station/HydroSaveModified.h"

#include <functional>

class CCorvaneDoc;
class CDatabaseConnection;

class CHydroDataEntry
{
public:
    enum Mode
    {
        kDataEntryOnly = 0,
        kDataEntryAndVisual = 1,
        kVisualOnly = 2,
    };
    // The visual result, as the inspection result stores it.
    enum Visual
    {
        kPass = 0,
        kReject = 1,
        kCondemn = 2,
    };

    static constexpr const char* kNoDatabaseMessage =
        "The database connection is not available. Please restore database connection before "
        "entering any more information.";
    static constexpr const char* kOwnerBlankMessage = "The cylinder owner name cannot be blank.";
    static constexpr const char* kCustomerTableMessage =
        "Could not open customer recordset. Please check database connection.";
    static constexpr const char* kMustUseEddyMessage =
        "This cylinder must be inspected with eddy current system. Please click on the 'Inspect "
        "with Corvane' button to perform the inspection.";
    static constexpr const char* kAlloyUnknownMessage =
        "Unable to determine cylinder alloy type, this cylinder must be inspected with eddy "
        "current system. Please click on the 'Inspect with Corvane' button to perform the "
        "inspection.";
    static constexpr const char* kNotFoundMessage =
        "Could not locate record for cylinder serial number '%s'. Please make sure that it has "
        "been entered into the system previously.";
    static constexpr const char* kCondemnedMessage =
        "Cylinder serial number '%s' has been previously condemned. Please remove it from service.";
    static constexpr const char* kRejectedQuestion =
        "This cylinder has been rejected previously. Please make sure that corrective action has "
        "been performed. Continue with inspection?";
    static constexpr const char* kPassedMessage =
        "Cylinder serial number '%s' has been previously passed.";
    static constexpr const char* kLoadFailedMessage = "Could not load data file from the database.";
    static constexpr const char* kIDsNotSetMessage =
        "The hydro, inspection record, or data file IDs have not been set properly. Please report "
        "this error.";
    static constexpr const char* kInspectionRowMessage =
        "Error storing visual inspection results in the database.";
    static constexpr const char* kHydroRowMessage =
        "Could not find hydro record for this test. Please check database connection.";
    static constexpr const char* kDataFileMessage =
        "Unable to save data file to database. Please check database connection.";
    static constexpr const char* kPartlyStoredMessage =
        "Cylinder serial number '%s' was stored, but its valve tracking number and visual "
        "inspection result could not be written to its inspection record. Please check the "
        "database connection and correct them in the record.";
    static constexpr const char* kNotStoredMessage =
        "The cylinder record could not be stored in the database.";
    // Why a held data entry stores nothing once the main window has opened
    // another inspection in place of the one "Inspect with Corvane" began.
    static constexpr const char* kHeldDocumentReplacedReason =
        "The main window holds an inspection opened from a file or the database, not the one "
        "\"Inspect with Corvane\" began for this cylinder: its record is not written over "
        "that one.";

    // The dialog's fields, as read from its controls.
    using Fields = CHydroEntryFields;

    CHydroDataEntry(CCorvaneDoc& document, CDatabaseConnection* connection);

    int m_nMode = kDataEntryOnly;
    CString m_strOperatorName;
    int m_nOperatorID = 0;
    BYTE m_bReopened = 0;
    BYTE m_bReinspection = 0;
    int m_nInspectionRecordID = 0;
    int m_nHydroRecordID = 0;
    int m_nDataFileID = 0;

    // How many hydro labels one store prints, and the template they print
    // from.
    int m_nLabelsToPrint = 1;
    CString m_strLabelTemplatePath;
    // Prints the labels; by default through the label server.
    std::function<int(const CHydroLabel::Values&, int copies)> m_printLabels;
    // The alloy code of a cylinder (CylinderRules' codes); by default the
    // cylinder rules with the document's model text.
    std::function<int(const Fields&)> m_alloyCode;
    // Asked before a store or a look-up puts another inspection into the
    // document (HydroSaveModified); the program gives its own.
    HydroSaveModified::Hook m_saveModified;

    // The mode 2 look-up of `fields.m_strSerialNumber`, as typed. On
    // success `fields` holds the record's values, `customerID` its owner's
    // key, and the three record keys are kept; a refused serial number is
    // emptied. A rejected cylinder the operator goes on with sets the
    // re-inspection flag. As the record is to go into the document next,
    // the open inspection is offered for saving first; Cancel changes
    // nothing.
    bool Lookup(Fields& fields, int& customerID);
    // Then the looked-up record's data file into the document. A failure is
    // told and forgets the record, so that no store writes its visual
    // result with the inspection the document still holds.
    bool LoadRecord();

    // The store of modes 0 and 1 and of a re-inspected cylinder.
    // `newCustomerID` gets the key of a customer added for an unknown owner.
    // A new cylinder's inspection takes the place of the one open in the
    // document, which is offered for saving first; Cancel stores nothing.
    bool Store(Fields& fields, int& newCustomerID);
    // The visual result of a looked-up cylinder (mode 2). Back from
    // "Inspect with Corvane", the record takes the verdict and the
    // recording over the intake it was entered with.
    bool StoreVisualOnly(Fields& fields);
    // "Inspect with Corvane": a new inspection of the cylinder in the
    // document, with the fields' header and the operator as its inspector.
    // A looked-up cylinder whose visual result goes back into its record
    // keeps the intake it was stored with (its form record, workflow steps,
    // data-entry operator, owner and dates), so that the record gets the
    // inspection on top of it and loses none of it.
    void InspectWithCorvane(const Fields& fields);
    // Which store F2 runs.
    bool UsesVisualOnlyStore() const { return m_nMode == kVisualOnly && !m_bReinspection; }
    // Forgets the looked-up record, as Clear All Fields does.
    void ForgetRecord();

    // False (after its message) when the alloy rules send the cylinder to
    // the eddy-current system first. A recording in the document lets the
    // cylinder through only when the store keeps that document for it
    // (`keepsDocument`): one of another cylinder is no inspection of this
    // one.
    bool PassesAlloyGate(Fields& fields, bool keepsDocument);
    // Warns after a look-up when the cylinder needs the eddy-current system;
    // the specification is trimmed and upper-cased in place first.
    void WarnAboutAlloy(Fields& fields);

    int GetStoredCount() const { return m_nStoredCount; }
    const CString& GetLog() const { return m_strLog; }
    static const char* VisualText(int result);

private:
    // A new inspection in the document for a cylinder of the station. The
    // station asks for no last hydro date: the inspection has none, rather
    // than the month it began in.
    void BeginInspection();
    bool NeedsEddyCurrent(const Fields& fields, const char*& message);
    void FillDocument(const Fields& fields, const COleDateTime& now);
    bool WriteEntryColumns(const Fields& fields, CString& detail);
    bool WriteVisualRows(const Fields& fields, const COleDateTime& now, const char*& failure);
    void AddLogLine(const Fields& fields, const COleDateTime& now, bool withValve);
    CHydroLabel::Values LabelValues(const Fields& fields) const;

    CCorvaneDoc& m_document;
    CDatabaseConnection* m_pConnection;
    int m_nStoredCount = 0;
    CString m_strLog;
};
