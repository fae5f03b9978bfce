#pragma once
// What the calibration wizard needs of the application around it: the
// testing mode and automation flag, the program's version, the database's
// inspectors and its CalibrationRecords table, the application's
// calibration data set (which every later recording copies), the
// inspection-info pane's inspector list and the timed confirmation. The
// main frame implements it on the application object and the database; the
// defaults stand for a program without a database.

#include "base/Document.h"
#include "base/OleDateTime.h"
#include "base/String.h"

#include <vector>

class CCorvaneDoc;

// One row of the CalibrationRecords table, as the wizard fills it.
struct CCalibrationRecordValues
{
    int m_nInspectedByID = 0;
    int m_nCalibratedFrequencyHz = 0;
    int m_nCalibratedBaseline = 0;
    int m_nCalibrationPeaksFound = 0;
    int m_nAveragePeakHeight = 0;
    int m_nAveragePeakWidthDegrees = 0;
    COleDateTime m_CalibrationDate;
    int m_nIsDeleted = 0;
    long long m_nUnitOnTimeSec = 0;
    CString m_strUnitSerialNumber;
    int m_nAccelXMin = 0;
    int m_nAccelXMax = 0;
    int m_nAccelYMin = 0;
    int m_nAccelYMax = 0;
    int m_nSoftwareVersion = 0;
    int m_nFirmwareVersion = 0;
    int m_nProbeID = 0;
    int m_nShopID = 0;
    CString m_strProbeSerialNo;
    CString m_strCalStdSerialNo;
    int m_nProbeAccelType = 0;
};

struct CInspectorEntry
{
    CString m_strName;
    int m_nID = 0;
    CString m_strPSINumber;
};

class ICalibrationWizardHost
{
public:
    virtual ~ICalibrationWizardHost() = default;

    // 0 Normal, 1 Test Probes, 2 Test Main Units, 3 Test Calibration Standards.
    virtual int GetTestingMode() const { return 0; }
    virtual bool IsAutomationStarted() const { return false; }
    // Four decimal digits (3.0.0.0 is 3000).
    virtual int GetVersionNumber() const = 0;
    virtual int GetShopID() const { return 0; }

    virtual bool IsDatabaseOpen() const { return false; }
    // The Settings row "DeleteButtonPassword" exists: only listed
    // inspectors may be chosen.
    virtual bool HasDeleteButtonPassword() const { return false; }
    // The inspectors not deleted, ordered by name.
    virtual std::vector<CInspectorEntry> GetInspectors() const { return {}; }
    // The inspector of that name, or a new one (with an empty PSI number)
    // when there is none, in one step that another station cannot enter
    // meanwhile; `added` tells which. False when nothing could be looked up
    // or added.
    virtual bool FindOrAddInspector(const CString& name, CInspectorEntry& inspector, bool& added)
    {
        added = false;
        return false;
    }
    // The inspection-info pane's inspector list takes a new inspector.
    virtual void AddInspectorToInfoPane(int id, const CString& name) {}
    // The question File > New asks before a new inspection replaces the
    // open one: nothing for an inspection without unsaved changes, else
    // "Save changes to …?" (Yes saves). False for Cancel or a save that did
    // not happen.
    virtual bool SaveModifiedDocument(CDocument& document)
    {
        return document.SaveModified() != FALSE;
    }
    // Adds the row; returns its identity (0 when it was not written).
    virtual int AddCalibrationRecord(const CCalibrationRecordValues& row) { return 0; }

    // The application's calibration data set takes copies of the document's
    // calibration trace, result, sweep, accelerometer record, probe
    // calibration values and probe accelerometer type.
    virtual void StoreCalibrationSet(const CCorvaneDoc& document) = 0;
    // The timed confirmation ("Calibration completed successfully.").
    virtual void ShowTimedConfirmation(const CString& text, int seconds) {}

    // The testing modes' end of a finished wizard: the calibration label,
    // the record's serial number shown in the inspection-info pane, and the
    // record saved (to the database or to its data file).
    virtual void PrintCalibrationLabel(CCorvaneDoc& document) {}
    virtual void ShowSerialNumber(CCorvaneDoc& document) {}
    virtual void SaveTestRecord(CCorvaneDoc& document) {}
};
