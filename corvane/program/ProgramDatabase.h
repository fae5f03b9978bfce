#pragma once
// The application's database as the windows see it: the one connection
// (the embedded file or a data source, opened by the "Database" settings),
// the document's side of it, and the list of stored inspections to open one
// from.

#include "base/OleDateTime.h"
#include "base/String.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabaseConnection;
class IDocumentDatabase;
class IInspectionInfoDatabase;
class IShopDatabase;

class CProgramDatabase
{
public:
    struct InspectionRow
    {
        int m_nID = 0;
        // Date, serial number and manufacturer, for a list.
        CString m_strText;
    };

    CProgramDatabase();
    ~CProgramDatabase();
    CProgramDatabase(const CProgramDatabase&) = delete;
    CProgramDatabase& operator=(const CProgramDatabase&) = delete;

    // Opens the database of the connection type (0 the embedded file in
    // `applicationFolder`, 1 the data source `dsn`); every failure has been
    // shown when it returns false. `shopID` goes in and comes back as the
    // open settled it.
    bool Open(int connectionType, const CString& dsn, const CString& applicationFolder,
              int& shopID);
    void Close();
    bool IsOpen() const;
    // The time-out of one database step, in seconds (Database Settings).
    void SetTimeout(int seconds);
    int GetTimeout() const;
    // Whether the link to the database is known to be broken.
    bool IsConnectionLost() const;
    // Opens the connection again with what it was opened with; false after
    // a message when it cannot (the connection then stays as it was).
    bool Reconnect();
    IDocumentDatabase& GetDocumentDatabase();
    // The inspection-info pane's look-ups on this connection.
    IInspectionInfoDatabase& GetInspectionInfoDatabase();
    // The shop dialogs' look-ups on this connection.
    IShopDatabase& GetShopDatabase();
    // The shop the document's shop fields come from.
    void SetShopID(int shopID);
    // The one connection, for look-ups of other parts of the program.
    CDatabaseConnection* GetConnection() { return m_pConnection.get(); }
    // The calibration record an inspection without its own refers to.
    void SetCurrentCalibrationRecord(std::function<int()> recordID);
    int GetBlankCalibrationRecordID() const;

    // The embedded database file of `applicationFolder`, as a system path.
    static std::string DatabaseFilePath(const CString& applicationFolder);
    // Whether an embedded database file (a restore's copy, before it
    // replaces the current one) opens at a schema this program can use.
    // Reads only; never shows a message.
    static bool IsUsableDatabaseFile(const std::string& path);

    // The live inspections, newest first, at most `maxRows`. Throws the
    // database layer's exceptions.
    std::vector<InspectionRow> ListInspections(int maxRows);
    // The stored inspection a data file belongs to, as a user knows it.
    struct InspectionOfFile
    {
        int m_nID = 0;
        CString m_strSerialNumber;
        int m_nCustomerID = 0;
        // Empty when the customer row is not there.
        CString m_strCustomerName;
        COleDateTime m_InspectionDate;
    };
    // The inspection rows (deleted ones too: they can be brought back) that
    // name `path` as their data file. Throws the database layer's
    // exceptions.
    std::vector<InspectionOfFile> FindInspectionsOfFile(const CString& path);
    // Points the inspection rows that name a data file at `where`'s answer
    // for its path (rows it answers empty for keep theirs). Returns the
    // rows changed; throws the database layer's exceptions.
    int RelocateInspectionFiles(const std::function<CString(const CString&)>& where);

private:
    std::unique_ptr<CDatabaseConnection> m_pConnection;
    std::unique_ptr<IDocumentDatabase> m_pDocumentDatabase;
    std::unique_ptr<IInspectionInfoDatabase> m_pInfoDatabase;
    std::unique_ptr<IShopDatabase> m_pShopDatabase;
};
