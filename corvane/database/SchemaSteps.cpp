/*
 * Holds the schema upgrade as one ordered table of rows, each tagged with its step number, a
 * dialect mask, a kind and optional SQL text. RowsOf picks one step's rows for one dialect in
 * table order. StatementText turns a row into SQL by filling its %d placeholder and mapping it
 * through SqlDialect. Rows of a kind other than kStatement carry either no SQL or a template whose
 * number the caller supplies, so whoever runs them must go by the kind. SelectionValueSeeds is a
 * separate fixed list of (type, text) pairs.
 */
#include "database/SchemaSteps.h"

#include "database/core/SqlDialect.h"

namespace SchemaSteps
{
// The table is built once, on the first call, as a function-local static whose initialisation C++
// makes thread-safe. Steps run from 1 to 21, ascending through the table, with one or more rows
// each.
const std::vector<Row>& AllRows()
{
    // Order inside a step matters. Each ALTER ... ADD precedes the UPDATE that fills the new
    // column. Step 6 creates ShopInfo and runs kShopFromRegistry before the kWithShopID updates
    // need a shop key. Step 12 inserts the blank hydro row before kWithBlankHydroID writes its key
    // into every inspection. For new tables, SQL Server rows use bracketed IDENTITY columns plus a
    // separate primary key constraint, while Access rows use COUNTER PRIMARY KEY. Step 10 drops
    // the DOTRINNumber column that step 4 added, and the kWithThree update in step 14 touches only
    // rows whose VisualInspectionResult is NULL.
    static const std::vector<Row> rows = {
        {1, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD UnitOnTimeSec INT"},
        {1, kBothRows, kStatement, "UPDATE CalibrationRecords Set UnitOnTimeSec = 0"},
        {1, kBothRows, kStatement,
         "ALTER TABLE CalibrationRecords ADD UnitSerialNumber VARCHAR(50)"},
        {1, kBothRows, kStatement, "UPDATE CalibrationRecords Set UnitSerialNumber = ''"},
        {1, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD UnitOnTimeSec INT"},
        {1, kBothRows, kStatement, "UPDATE InspectionRecords Set UnitOnTimeSec = 0"},
        {2, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD AccelXMin INT"},
        {2, kBothRows, kStatement, "UPDATE CalibrationRecords Set AccelXMin = 0"},
        {2, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD AccelXMax INT"},
        {2, kBothRows, kStatement, "UPDATE CalibrationRecords Set AccelXMax = 0"},
        {2, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD AccelYMin INT"},
        {2, kBothRows, kStatement, "UPDATE CalibrationRecords Set AccelYMin = 0"},
        {2, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD AccelYMax INT"},
        {2, kBothRows, kStatement, "UPDATE CalibrationRecords Set AccelYMax = 0"},
        {3, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD SoftwareVersion INT"},
        {3, kBothRows, kStatement, "UPDATE CalibrationRecords Set SoftwareVersion = 0"},
        {3, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD FirmwareVersion INT"},
        {3, kBothRows, kStatement, "UPDATE CalibrationRecords Set FirmwareVersion = 0"},
        {3, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD ProbeID INT"},
        {3, kBothRows, kStatement, "UPDATE CalibrationRecords Set ProbeID = 0"},
        {4, kBothRows, kStatement, "ALTER TABLE Inspectors ADD PSIInspectorNumber VARCHAR(50)"},
        {4, kBothRows, kStatement, "UPDATE Inspectors Set PSIInspectorNumber = ''"},
        {4, kBothRows, kStatement, "ALTER TABLE Inspectors ADD DOTRINNumber VARCHAR(50)"},
        {4, kBothRows, kStatement, "UPDATE Inspectors Set DOTRINNumber = ''"},
        {5, kBothRows, kStatement,
         "CREATE TABLE DataFiles(ID COUNTER PRIMARY KEY NOT NULL, DataFile LongBinary NULL)"},
        {5, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD DataFileID INT"},
        {5, kBothRows, kStatement, "UPDATE InspectionRecords Set DataFileID = 0"},
        {5, kBothRows, kFixInspectorIDs, nullptr},
        {6, kSqlServerRows, kStatement,
         "CREATE TABLE [ShopInfo] ([ID] [int] IDENTITY (1, 1) NOT NULL,[Name] [varchar] (50) NOT "
         "NULL,[Address] [varchar] (200),[Address2] [varchar] (200),[City] [varchar] (100),[State] "
         "[varchar] (50),[ZipCode] [varchar] (20),[Phone] [varchar] (40),[Email] [varchar] "
         "(100),[IsDeleted] [int] NOT NULL,[ShopCode] [varchar] (200))"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [ShopInfo] WITH NOCHECK ADD CONSTRAINT [aaaaaShopInfo_PK] PRIMARY KEY  "
         "NONCLUSTERED ([ID])"},
        {6, kSqlServerRows, kStatement,
         "CREATE TABLE [Settings] ([ID] [int] IDENTITY (1, 1) NOT NULL,[Name] [varchar] (200) NOT "
         "NULL,[Val] [varchar] (200))"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [Settings] WITH NOCHECK ADD CONSTRAINT [aaaaaSettings_PK] PRIMARY KEY  "
         "NONCLUSTERED ([ID])"},
        {6, kAccessRows, kStatement,
         "CREATE TABLE ShopInfo (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(50), Address "
         "VARCHAR(200), Address2 VARCHAR(200), City VARCHAR(100), State VARCHAR(50), ZipCode "
         "VARCHAR(20), Phone VARCHAR(40), Email VARCHAR(100), IsDeleted INT, ShopCode  "
         "VARCHAR(200))"},
        {6, kAccessRows, kStatement,
         "CREATE TABLE Settings (ID COUNTER PRIMARY KEY NOT NULL, Name VARCHAR(200), Val "
         "VARCHAR(200) )"},
        {6, kBothRows, kShopFromRegistry, nullptr},
        {6, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD ShopID INT"},
        {6, kBothRows, kWithShopID, "UPDATE InspectionRecords Set ShopID = %d"},
        {6, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD ShopID INT"},
        {6, kBothRows, kWithShopID, "UPDATE CalibrationRecords Set ShopID = %d"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [InspectionRecords]  WITH NOCHECK ADD  CONSTRAINT [InspectionRecords_FK04] "
         "FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [InspectionRecords] NOCHECK CONSTRAINT [InspectionRecords_FK04]"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [CalibrationRecords]  WITH NOCHECK ADD  CONSTRAINT [CalibrationRecords_FK01] "
         "FOREIGN KEY([ShopID]) REFERENCES [ShopInfo] ([ID])"},
        {6, kSqlServerRows, kStatement,
         "ALTER TABLE [CalibrationRecords] NOCHECK CONSTRAINT [CalibrationRecords_FK01]"},
        {7, kBothRows, kStatement, "ALTER TABLE Customers ADD Certification VARCHAR(250)"},
        {7, kBothRows, kStatement, "UPDATE Customers Set Certification = ''"},
        {7, kBothRows, kStatement, "ALTER TABLE Customers ADD Email VARCHAR(250)"},
        {7, kBothRows, kStatement, "UPDATE Customers Set Email = ''"},
        {8, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD DOTSpecExempt VARCHAR(50)"},
        {8, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD ProbeSerialNo VARCHAR(50)"},
        {8, kBothRows, kStatement, "UPDATE InspectionRecords Set DOTSpecExempt = ''"},
        {8, kBothRows, kStatement, "UPDATE CalibrationRecords Set ProbeSerialNo = ''"},
        {9, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD CalStdSerialNo VARCHAR(10)"},
        {9, kBothRows, kStatement, "UPDATE CalibrationRecords Set CalStdSerialNo = ''"},
        {10, kBothRows, kStatement, "ALTER TABLE ShopInfo ADD RIN VARCHAR(20)"},
        {10, kBothRows, kStatement, "ALTER TABLE Inspectors DROP COLUMN DOTRINNumber"},
        {11, kSqlServerRows, kStatement,
         "CREATE TABLE [SelectionValues] ([ID] [int] IDENTITY (1, 1) NOT NULL, [ValueType] [int], "
         "[Val] [varchar] (200))"},
        {11, kSqlServerRows, kStatement,
         "ALTER TABLE [SelectionValues] WITH NOCHECK ADD CONSTRAINT [aaaaaSelectionValues_PK] "
         "PRIMARY KEY  NONCLUSTERED ([ID])"},
        {11, kAccessRows, kStatement,
         "CREATE TABLE SelectionValues (ID COUNTER PRIMARY KEY NOT NULL, ValueType INT, Val "
         "VARCHAR(200))"},
        {11, kBothRows, kSeedSelectionValues, nullptr},
        {12, kSqlServerRows, kStatement,
         "CREATE TABLE HydroRecords ([ID] [int] IDENTITY (1, 1) NOT NULL, TestDate DATETIME, "
         "TestedByID INT, TestDurationSEC FLOAT, SpecifiedPressure FLOAT, ActualPressure FLOAT, "
         "PressureUnits VARCHAR(10), REE FLOAT, RejectPercPermExp FLOAT, REESource VARCHAR(20), "
         "CodePlusStar VARCHAR(5), TotalExpCC FLOAT, PermanentExpCC FLOAT, ElasticExpCC FLOAT, "
         "PercentPermanentExp FLOAT, Remarks TEXT, AvgWallStressCalc TEXT, ReTestOriginalDate "
         "DATETIME, DispositionCode VARCHAR(10))"},
        {12, kSqlServerRows, kStatement,
         "ALTER TABLE [HydroRecords] WITH NOCHECK ADD CONSTRAINT [aaaaaHydroRecords_PK] PRIMARY "
         "KEY  NONCLUSTERED ([ID])"},
        {12, kAccessRows, kStatement,
         "CREATE TABLE HydroRecords (ID COUNTER PRIMARY KEY NOT NULL, TestDate DATETIME, "
         "TestedByID INT, TestDurationSEC FLOAT, SpecifiedPressure FLOAT, ActualPressure FLOAT, "
         "PressureUnits VARCHAR(10), REE FLOAT, RejectPercPermExp FLOAT, REESource VARCHAR(20), "
         "CodePlusStar VARCHAR(5), TotalExpCC FLOAT, PermanentExpCC FLOAT, ElasticExpCC FLOAT, "
         "PercentPermanentExp FLOAT, Remarks TEXT, AvgWallStressCalc TEXT, ReTestOriginalDate "
         "DATETIME, DispositionCode VARCHAR(10))"},
        {12, kBothRows, kBlankHydroRecord, "INSERT INTO HydroRecords (TestedByID) VALUES (1)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Volume VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Market VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Color VARCHAR(20)"},
        {12, kBothRows, kStatement,
         "ALTER TABLE InspectionRecords ADD WorkingPressure VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Material VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Valve VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Gas VARCHAR(20)"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Boot BIT"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Backpack BIT"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD ValveCover BIT"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD HydroRecordID INT"},
        {12, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD VisualInspectionResult INT"},
        {12, kBothRows, kWithBlankHydroID, "UPDATE InspectionRecords Set HydroRecordID = %d"},
        {13, kBothRows, kStatement,
         "INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'Scott')"},
        {14, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Agency VARCHAR(20)"},
        {14, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD Size VARCHAR(20)"},
        {14, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD WorkflowFlags INT"},
        {14, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD DataEntryByID INT"},
        {14, kBothRows, kStatement, "ALTER TABLE InspectionRecords ADD VisualInspectionByID INT"},
        {14, kBothRows, kStatement,
         "ALTER TABLE InspectionRecords ADD HydroTestingSupervisorID INT"},
        {14, kBothRows, kWithThree,
         "UPDATE InspectionRecords Set VisualInspectionResult = %d WHERE VisualInspectionResult IS "
         "NULL"},
        {14, kBothRows, kStatement, "UPDATE InspectionRecords Set WorkflowFlags = 0"},
        {14, kBothRows, kStatement, "UPDATE InspectionRecords Set DataEntryByID = 0"},
        {14, kBothRows, kStatement, "UPDATE InspectionRecords Set VisualInspectionByID = 0"},
        {14, kBothRows, kStatement, "UPDATE InspectionRecords Set HydroTestingSupervisorID = 0"},
        {15, kBothRows, kStatement,
         "ALTER TABLE InspectionRecords ADD CustomerTrackingNo VARCHAR(30)"},
        {15, kBothRows, kStatement, "ALTER TABLE HydroRecords ADD CodePlus INT"},
        {15, kBothRows, kStatement, "ALTER TABLE HydroRecords ADD CodeStar INT"},
        {15, kBothRows, kStatement, "UPDATE HydroRecords Set CodePlus = 0"},
        {15, kBothRows, kStatement, "UPDATE HydroRecords Set CodeStar = 0"},
        {16, kBothRows, kStatement,
         "INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'Hy-Mark')"},
        {17, kBothRows, kStatement, "ALTER TABLE CalibrationRecords ADD ProbeAccelType INT"},
        {17, kBothRows, kStatement, "UPDATE CalibrationRecords Set ProbeAccelType = 0"},
        {18, kSqlServerRows, kStatement,
         "CREATE TABLE SpecificationData ([ID] [int] IDENTITY (1, 1) NOT NULL, SpecID INT NOT "
         "NULL, HTargetPressureNumerator INT NULL, HTargetPressureDenominator INT NULL)"},
        {18, kSqlServerRows, kStatement,
         "ALTER TABLE SpecificationData WITH NOCHECK ADD CONSTRAINT [aaaaaSpecificationData_PK] "
         "PRIMARY KEY  NONCLUSTERED ([ID])"},
        {18, kAccessRows, kStatement,
         "CREATE TABLE SpecificationData(ID COUNTER PRIMARY KEY NOT NULL, SpecID INT NOT NULL, "
         "HTargetPressureNumerator INT NULL, HTargetPressureDenominator INT NULL)"},
        {19, kBothRows, kRecomputeHydroPercentages, nullptr},
        {20, kBothRows, kStatement,
         "ALTER TABLE InspectionRecords ADD ValveTrackingNo VARCHAR(50)"},
        {21, kBothRows, kStatement,
         "INSERT INTO SelectionValues (ValueType, Val) VALUES (1, 'CIG Gas Cylinders')"},
    };
    // Returned by reference to the one static table; RowsOf copies out the rows it selects.
    return rows;
}

// Scans the whole table and keeps, in table order, the rows of the given step whose dialect mask
// shares a bit with the dialect's mask. For example, RowsOf(11, SqlDialect::kSqlServer) keeps the
// bracketed CREATE TABLE and its primary key ALTER and skips the Access CREATE TABLE. A step
// number with no rows gives an empty vector.
std::vector<Row> RowsOf(int step, int dialect)
{
    // Every dialect value other than SqlDialect::kSqlServer, including unknown ones, is filtered
    // as Access.
    const int mask = dialect == SqlDialect::kSqlServer ? kSqlServerRows : kAccessRows;
    std::vector<Row> rows;
    // A linear scan per call; keeping the table's order preserves the ordering the upgrade depends
    // on within a step.
    for (const Row& row : AllRows())
        if (row.step == step && (row.dialects & mask) != 0)
            rows.push_back(row);
    // Returned by value, so callers own the copy and cannot alter the static table through it.
    return rows;
}

// Returns empty text for a row with null SQL, so rows such as kFixInspectorIDs or
// kRecomputeHydroPercentages produce no statement here. Otherwise %d is replaced by value in
// decimal, and the text goes through SqlDialect::MapStatement for the dialect. For example, the
// kWithShopID row with value 7 becomes "UPDATE InspectionRecords Set ShopID = 7" before mapping;
// rows without %d ignore value.
CString StatementText(const Row& row, int dialect, int value)
{
    if (!row.sql)
        return CString();
    // The SQL is copied into a local string, so Replace never alters the shared table between
    // calls.
    CString text = row.sql;
    // This is a plain text replacement rather than printf formatting, so only the literal "%d" is
    // touched and any other percent sign stays as written. The Find check skips the replacement
    // for rows without a placeholder.
    if (text.Find("%d") >= 0)
        text.Replace("%d", CString(std::to_string(value)));
    // Mapping happens after substitution, so the filled-in number passes through MapStatement as
    // part of the text.
    return SqlDialect::MapStatement(text, dialect);
}

// Sixty (type, text) pairs, built once as a function-local static and returned by reference. Types
// 1, 2, 4, 6, 7, 8 and 9 appear, and none of 3 or 5. Texts such as "Other" and "SCBA" repeat under
// different types, so a text is unique only within its type. The type-1 values that steps 13, 16
// and 21 insert are not in this list.
const std::vector<SeedValue>& SelectionValueSeeds()
{
    static const std::vector<SeedValue> seeds = {
        {1, "Luxfer"},   {1, "Walter Kidde"},
        {1, "Catalina"}, {1, "Spare Air"},
        {1, "SCI"},      {1, "Cliff-Impact"},
        {1, "Faber"},    {1, "Other"},
        {1, "PST"},      {1, "US Divers"},
        {1, "Dacor"},    {4, "Yellow"},
        {4, "Silver"},   {4, "Blue"},
        {4, "Black"},    {4, "Green"},
        {4, "Red"},      {4, "White"},
        {4, "Brushed"},  {2, "Aluminum"},
        {2, "CFFC"},     {2, "FRP (1)"},
        {2, "FRP (2)"},  {2, "Steel"},
        {7, "J"},        {7, "K"},
        {7, "DIN"},      {7, "SCBA"},
        {7, "None"},     {7, "Other"},
        {8, "Air"},      {8, "Oxygen"},
        {8, "Nitrogen"}, {8, "NitrOx"},
        {6, "SCUBA"},    {6, "SCBA"},
        {6, "Other"},    {9, "3"},
        {9, "3A"},       {9, "3AA"},
        {9, "3AL"},      {9, "3AX"},
        {9, "3AAX"},     {9, "3B"},
        {9, "3BN"},      {9, "3E"},
        {9, "3HT"},      {9, "3T"},
        {9, "4AA480"},   {9, "4B"},
        {9, "4BA"},      {9, "4BW"},
        {9, "4B-240ET"}, {9, "4D"},
        {9, "4DA"},      {9, "4DS"},
        {9, "4E"},       {9, "4L"},
        {9, "8"},        {9, "8AL"},
    };
    return seeds;
}
} // namespace SchemaSteps
