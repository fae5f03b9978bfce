#pragma once
// The schema upgrade steps as data: step n takes the database from schema n
// to n+1. Each row is a statement of the Access and SQL Server dialects as
// written for them, or an action the upgrade carries out in its place; the
// embedded SQLite and PostgreSQL dialects run the Access rows through the
// type mapper.

#include "base/String.h"

#include <vector>

namespace SchemaSteps
{
// Which dialects run a row.
constexpr int kAccessRows = 0x1;
constexpr int kSqlServerRows = 0x2;
constexpr int kBothRows = kAccessRows | kSqlServerRows;

enum Kind
{
    kStatement,
    // "%d" is the current shop's key.
    kWithShopID,
    // "%d" is the blank hydro record's key.
    kWithBlankHydroID,
    // "%d" is 3 (no visual inspection result).
    kWithThree,
    // Actions.
    kShopFromRegistry,
    kSeedSelectionValues,
    // The statement of the row inserts the blank hydro record.
    kBlankHydroRecord,
    kFixInspectorIDs,
    kRecomputeHydroPercentages,
};

struct Row
{
    int step;
    int dialects;
    Kind kind;
    const char* sql;
};

const std::vector<Row>& AllRows();
// The rows of `step` that `dialect` (SqlDialect) runs, in order.
std::vector<Row> RowsOf(int step, int dialect);
// The statement a row sends in `dialect`, "%d" filled with `value`.
CString StatementText(const Row& row, int dialect, int value);

// The seed rows of the selection boxes: value type and text, in order.
struct SeedValue
{
    int valueType;
    const char* text;
};
const std::vector<SeedValue>& SelectionValueSeeds();
constexpr const char* kSeedStatement = "INSERT INTO SelectionValues (ValueType, Val) VALUES (?, ?)";
} // namespace SchemaSteps
