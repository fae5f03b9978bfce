// The schema upgrade of CDatabaseConnection: from the stored schema number to
// 23 one step at a time, then the identifiers the program needs.

#include "base/ErrorMessage.h"
#include "base/MessageBox.h"
#include "base/WaitCursor.h"
#include "database/DeleteButtonPassword.h"
#include "database/SchemaSteps.h"
#include "database/core/CalibrationRecordsForFix.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/DatabaseVersionRecords.h"
#include "database/core/GetIdentityValue.h"
#include "database/core/InspectionRecordValues.h"
#include "database/core/InspectionRecordsForFix.h"
#include "database/core/Inspectors.h"
#include "database/core/SettingsRecordset.h"
#include "database/core/ShopInfoRecordset.h"
#include "database/core/ShopInfoRecordsetV9.h"
#include "database/hydro/HydroRecords.h"
#include "database/hydro/HydroRecordsUpdateElasticAndPercPerm.h"
#include "odbc/DBException.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace
{
constexpr const char* kNoBlankHydroIDMessage = "Could not load blank hydro record ID.";
constexpr const char* kNewerSchemaMessage =
    "The database schema number is newer than what is supported by this version of Corvane. "
    "Please update your Corvane software.";
constexpr const char* kNoSchemaVersionMessage =
    "The database holds no schema number (its Version table has no row), so Corvane cannot "
    "tell which version of its tables it holds. The database has not been opened.";
constexpr const char* kDefaultShopName = "Please enter shop name.";
constexpr int kBlankCalibrationProbeID = 10001;
} // namespace

// Empty when the Version recordset cannot be opened or has no row; otherwise the value of the
// first row read.
std::optional<int> CDatabaseConnection::ReadSchemaVersion()
{
    CDatabaseVersionRecords version(this);
    if (!version.Open(CRecordset::forwardOnly) || version.IsEOF())
        return std::nullopt;
    return version.m_Version;
}

// The stored number is read and checked first, then steps run one by one up to lastStep, the
// blank-record identifiers are loaded, and the final step runs only when the loop ended on
// lastStep.
BOOL CDatabaseConnection::UpgradeSchema()
{
    // A database without its schema number is not opened; the user is told
    // why rather than left without a database and without a word.
    const std::optional<int> version = ReadSchemaVersion();
    if (!version)
    {
        AfxMessageBox(kNoSchemaVersionMessage, MB_OK);
        return FALSE;
    }
    // A number below 1 runs no step: the rows the program needs are looked
    // for as after any upgrade.
    const int stored = *version;
    // A newer schema is refused before anything is written to it.
    if (stored > kSchemaVersion)
    {
        AfxMessageBox(kNewerSchemaMessage, MB_OK);
        return FALSE;
    }
    // Steps 1 to 21 each report their own failure; step 22 runs once the
    // blank hydro record's key is known.
    const int lastStep = kSchemaVersion - 1;
    // Each step writes step + 1 as the new number. With stored 20 and lastStep 22, steps 20 and 21
    // run, leaving 22. A stored number at lastStep runs no loop step; a stored number below 1
    // keeps the loop from running at all.
    for (int step = std::max(stored, 1); stored >= 1 && step < lastStep; ++step)
        if (!RunUpgradeStep(step))
            return FALSE;
    // Example: stored 5 gives lastStep, because the loop carried it there. Stored kSchemaVersion
    // stays as it is, and so does stored 0, so in both cases the final step is skipped.
    const int reached = stored >= 1 && stored <= lastStep ? lastStep : stored;

    // Read before the final step, because EnsureBlankHydroRecordTester below needs this record's
    // key.
    if (!GetSettingInt(CSettingsRecordset::kBlankHydroRecordID, m_nBlankHydroRecordID))
    {
        AfxMessageBox(kNoBlankHydroIDMessage, MB_OK);
        return FALSE;
    }
    // Not guarded here: its database errors reach the opener, which reports
    // them and closes the connection.
    if (reached == lastStep &&
        !RunInStepTransaction(lastStep,
                              [this]
                              {
                                  // These actions run in the same transaction as the write of
                                  // kSchemaVersion. A database error in them is rethrown by
                                  // RunInStepTransaction and leaves UpgradeSchema uncaught.
                                  CreateBlankCalibrationRecord();
                                  EnsureBlankHydroRecordTester(m_nBlankHydroRecordID);
                                  AssignNoneTesterToHydroRecords();
                                  AssignDefaultShop();
                              }))
        return FALSE;
    // Read only after the final step, because CreateBlankCalibrationRecord may have just stored
    // this setting.
    if (!GetSettingInt(CSettingsRecordset::kBlankCalibrationRecordID, m_nBlankCalibrationRecordID))
    {
        AfxMessageBox(kNoBlankHydroIDMessage, MB_OK);
        return FALSE;
    }
    // Reached when no step set a shop, for example on a database that was already current when
    // opened.
    if (m_nShopID == 0)
        AssignDefaultShop();
    // Its database errors are shown there and not passed on, so opening still succeeds.
    HashClearDeletePassword();
    return TRUE;
}

// A failed step shows the driver's text, as every database error reports
// itself.
BOOL CDatabaseConnection::RunUpgradeStep(int step)
{
    // Unlike the final step, a step's database error stops here: the driver's text is shown and
    // FALSE is returned, after RunInStepTransaction has rolled back.
    try
    {
        if (!RunInStepTransaction(step,
                                  [this, step]
                                  {
                                      // The rows of the step for the connection's dialect run in
                                      // their listed order, inside the step's transaction.
                                      for (const SchemaSteps::Row& row :
                                           SchemaSteps::RowsOf(step, m_nDialect))
                                          RunStepAction(row.kind, row.sql);
                                  }))
            return FALSE;
    }
    catch (const CDBException& e)
    {
        e.ReportError(MB_OK);
        return FALSE;
    }
    // Shown only after step 10 has been committed, so the message never appears for a step that
    // was rolled back.
    if (step == 10)
        AfxMessageBox(kReenterRINMessage, MB_OK);
    return TRUE;
}

// One step in one transaction on the engines that allow it, its version
// write included: a failed step leaves the database as it was before it, and
// the identifiers it set go back with it.
BOOL CDatabaseConnection::RunInStepTransaction(int step, const std::function<void()>& work)
{
    // Only SQLite and PostgreSQL run a step in a transaction. On any other engine each statement
    // takes effect as it runs, and a failure resets only the identifiers held in memory.
    const bool transactional = IsSQLite() || IsPostgreSQL();
    // Step actions such as AddShopFromRegistry and CreateBlankHydroRecord overwrite these members,
    // so they are saved here and put back if the step fails.
    const int shopIDBefore = m_nShopID;
    const int blankHydroBefore = m_nBlankHydroRecordID;
    const auto restore = [&]
    {
        m_nShopID = shopIDBefore;
        m_nBlankHydroRecordID = blankHydroBefore;
    };
    try
    {
        // A step may walk whole tables (step 19 every hydro row): the user
        // sees that the program works. The wait ends before a failure is
        // shown.
        const CWaitCursor wait;
        if (transactional)
            BeginTrans();
        work();
        // SetSchemaVersion reports its own failure and returns FALSE instead of throwing, so this
        // path needs its own rollback.
        if (!SetSchemaVersion(step + 1))
        {
            if (transactional)
                Rollback();
            restore();
            return FALSE;
        }
        if (transactional)
            CommitTrans();
        return TRUE;
    }
    catch (const CDBException&)
    {
        // A rollback is tried only when a transaction is open; an error from the rollback itself
        // is swallowed so that the original exception is the one rethrown.
        if (InTransaction())
        {
            try
            {
                Rollback();
            }
            catch (const CDBException&)
            {
            }
        }
        restore();
        throw;
    }
}

void CDatabaseConnection::RunStepAction(int kind, const char* sql)
{
    using namespace SchemaSteps;
    // The row is rebuilt from kind and text so that StatementText can fill in the value the kind
    // names: none, the shop, the blank hydro record or kNoVisualInspectionResult.
    const Row row{0, kBothRows, static_cast<Kind>(kind), sql};
    switch (row.kind)
    {
    case kStatement:
        ExecuteSQL(StatementText(row, m_nDialect, 0));
        break;
    case kWithShopID:
        ExecuteSQL(StatementText(row, m_nDialect, m_nShopID));
        break;
    case kWithBlankHydroID:
        ExecuteSQL(StatementText(row, m_nDialect, m_nBlankHydroRecordID));
        break;
    case kWithThree:
        ExecuteSQL(StatementText(row, m_nDialect, kNoVisualInspectionResult));
        break;
    case kShopFromRegistry:
        AddShopFromRegistry();
        break;
    case kSeedSelectionValues:
        SeedSelectionValues();
        break;
    case kBlankHydroRecord:
        CreateBlankHydroRecord();
        break;
    case kFixInspectorIDs:
        // Both messages are modal and appear while the step's transaction is open, one before the
        // fix and one after it.
        AfxMessageBox(kFixingInspectorsMessage, MB_OK);
        FixInspectorIDs();
        AfxMessageBox(kInspectorsFixedMessage, MB_OK);
        break;
    case kRecomputeHydroPercentages:
        RecomputeHydroPercentages();
        break;
    }
}

BOOL CDatabaseConnection::SetSchemaVersion(int version)
{
    try
    {
        // With no WHERE clause, every row of Version receives the new number.
        ExecuteSQL("UPDATE Version Set Version = ?", {CDBValue::Long(version)});
        return TRUE;
    }
    catch (const CDBException& e)
    {
        CString text;
        text.Format("Failed to update the database version number. Error code: %d",
                    static_cast<int>(e.m_nRetCode));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
}

BOOL CDatabaseConnection::GetSettingInt(int index, int& value)
{
    CSettingsRecordset setting(this);
    if (!setting.GetSetting(index, CRecordset::forwardOnly) || setting.IsEOF())
        return FALSE;
    // atoi yields 0 for text that is not a number, and the call still returns TRUE.
    value = std::atoi(setting.m_strVal);
    return TRUE;
}

// Old rows named the calibration's inspector wrongly; each takes the
// inspector of its calibration. A reference to a calibration row that is not
// there stays as it is.
BOOL CDatabaseConnection::FixInspectorIDs()
{
    if (!IsOpen())
        return FALSE;
    // Maps each calibration ID to its inspector; if an ID appears twice, the last row read wins.
    std::map<int, int> inspectorOfCalibration;
    {
        CCalibrationRecordsForFix calibrations(this);
        calibrations.Open();
        for (; !calibrations.IsEOF(); calibrations.MoveNext())
            inspectorOfCalibration[calibrations.m_ID] = calibrations.m_InspectedByID;
    }
    CInspectionRecordsForFix inspections(this);
    inspections.Open();
    for (; !inspections.IsEOF(); inspections.MoveNext())
    {
        const auto found = inspectorOfCalibration.find(inspections.m_CalibrationRecordID);
        // Inspections without a calibration (ID 0 or below) or pointing at a missing one are left
        // untouched.
        if (inspections.m_CalibrationRecordID <= 0 || found == inspectorOfCalibration.end())
            continue;
        inspections.Edit();
        inspections.m_InspectedByID = found->second;
        inspections.Update();
    }
    return TRUE;
}

BOOL CDatabaseConnection::RecomputeHydroPercentages()
{
    if (!IsOpen())
        return FALSE;
    CHydroRecordsUpdateElasticAndPercPerm hydro(this);
    hydro.Open();
    for (; !hydro.IsEOF(); hydro.MoveNext())
    {
        hydro.Edit();
        // Example: total 50 and permanent 5 give elastic 45 and 10 percent. With a total of 0, the
        // stored percentage is kept to avoid dividing by zero.
        hydro.m_dElasticExpCC = hydro.m_dTotalExpCC - hydro.m_dPermanentExpCC;
        if (hydro.m_dTotalExpCC != 0.0)
            hydro.m_dPercentPermanentExp = hydro.m_dPermanentExpCC / hydro.m_dTotalExpCC * 100.0;
        hydro.Update();
    }
    return TRUE;
}

void CDatabaseConnection::CreateBlankCalibrationRecord()
{
    CSettingsRecordset setting(this);
    // A calibration row is added only when the setting lookup succeeds and finds no row, so
    // calling this again adds nothing.
    if (!setting.GetSetting(CSettingsRecordset::kBlankCalibrationRecordID, CRecordset::dynaset) ||
        !setting.IsEOF())
        return;
    CString sql = "INSERT INTO CalibrationRecords (CalibrationDate, ShopID, InspectedByID, "
                  "ProbeID) VALUES (" +
                  SqlDialect::DateLiteral(2007, 1, 1, m_nDialect) + ", 0, 0, %d)";
    // The placeholder is replaced as plain text because the SQL is assembled by concatenation
    // rather than by Format.
    sql.Replace("%d", CString(std::to_string(kBlankCalibrationProbeID)));
    ExecuteSQL(sql);
    const int id = CGetIdentityValue::Read(this);
    // When the identity reads 0, no setting is written, and the GetSettingInt after the final step
    // then returns FALSE.
    if (id != 0)
        setting.AddNamedValue(CSettingsRecordset::kBlankCalibrationRecordID,
                              CString(std::to_string(id)));
}

void CDatabaseConnection::EnsureBlankHydroRecordTester(int blankHydroRecordID)
{
    if (!IsOpen())
        return;
    int testerID = 0;
    {
        CHydroRecords hydro(this);
        // Nothing is done if the blank hydro record cannot be found.
        if (!hydro.OpenByID(blankHydroRecordID) || hydro.IsEOF())
            return;
        testerID = hydro.m_TestedByID;
    }
    CInspectors inspector(this);
    if (!inspector.FindByID(testerID))
        return;
    // The tester is replaced when no inspector has its ID or when that inspector is not named
    // None.
    if (!inspector.IsEOF() && inspector.m_strName == "None")
        return;
    const int noneID = inspector.AddInspector("None", "", 1);
    ExecuteSQL("UPDATE HydroRecords SET TestedByID = ? WHERE ID = ?",
               {CDBValue::Long(noneID), CDBValue::Long(blankHydroRecordID)});
}

void CDatabaseConnection::AssignNoneTesterToHydroRecords()
{
    if (!IsOpen())
        return;
    CInspectors inspector(this);
    if (!inspector.FindByName("None", 1) || inspector.IsEOF())
        return;
    // Only hydro rows with tester 0 are changed; nothing happens if no None inspector is found.
    ExecuteSQL("UPDATE HydroRecords SET TestedByID = ? WHERE TestedByID = 0",
               {CDBValue::Long(inspector.m_ID)});
}

void CDatabaseConnection::AssignDefaultShop()
{
    int shopID = 0;
    {
        CShopInfoRecordset shops(this);
        if (!shops.Open())
            return;
        // With no shop, a default shop is added and made current. Otherwise the first row becomes
        // current only if none was set, and its ID is used for the update below.
        if (shops.IsEOF())
        {
            shopID = shops.AddShop(kDefaultShopName, "", "", "", "", "", "", "", "", "");
            m_nShopID = shopID;
        }
        else
        {
            if (m_nShopID == 0)
                m_nShopID = shops.m_ID;
            shopID = shops.m_ID;
        }
    }
    // Inspection rows without a shop take shopID, which can differ from m_nShopID when one was
    // already set.
    ExecuteSQL("UPDATE InspectionRecords SET ShopID = ? WHERE ShopID = 0",
               {CDBValue::Long(shopID)});
}

void CDatabaseConnection::AddShopFromRegistry()
{
    // Without a reader, every entry reads empty, and the shop is still added with empty fields.
    const auto read = [this](LPCTSTR entry)
    { return m_readShopSetting ? m_readShopSetting(entry) : CString(); };
    CString city;
    CString state;
    CString zip;
    // City, state and zip come from one combined entry and are split into three fields.
    SplitCityStateZip(read("ShopCityStateZip"), city, state, zip);
    CShopInfoRecordsetV9 shop(this);
    shop.Open();
    m_nShopID = shop.AddShop(read("ShopName"), read("ShopAddress1"), read("ShopAddress2"), city,
                             state, zip, read("ShopPhoneNumber"), read("ShopEMail"), "");
}

void CDatabaseConnection::SeedSelectionValues()
{
    // Each seed's type and text are bound as parameters to kSeedStatement, one insert per seed.
    for (const SchemaSteps::SeedValue& seed : SchemaSteps::SelectionValueSeeds())
        ExecuteSQL(SchemaSteps::kSeedStatement,
                   {CDBValue::Long(seed.valueType), CDBValue::Text(seed.text)});
}

void CDatabaseConnection::CreateBlankHydroRecord()
{
    CSettingsRecordset setting(this);
    // The result of GetSetting is ignored; only IsEOF decides whether the setting already exists.
    setting.GetSetting(CSettingsRecordset::kBlankHydroRecordID, CRecordset::dynaset);
    if (!setting.IsEOF())
    {
        m_nBlankHydroRecordID = std::atoi(setting.m_strVal);
        return;
    }
    // TestedByID starts at 1. EnsureBlankHydroRecordTester later points it at a None inspector
    // unless inspector 1 is already named None.
    ExecuteSQL("INSERT INTO HydroRecords (TestedByID) VALUES (1)");
    m_nBlankHydroRecordID = CGetIdentityValue::Read(this);
    setting.AddNamedValue(CSettingsRecordset::kBlankHydroRecordID,
                          CString(std::to_string(m_nBlankHydroRecordID)));
}

void CDatabaseConnection::HashClearDeletePassword()
{
    try
    {
        // A database error while storing the hash is shown with its detail and then swallowed, so
        // the upgrade still returns TRUE.
        HashStoredDeleteButtonPassword(*this);
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kPasswordNotStoredMessage, e);
    }
}
