#pragma once
// The kind of a result column as the driver describes it, in the codes of
// the narrow ODBC 2 set that the grid and the recordsets speak: the ODBC 3
// date and time codes and the wide text codes are told as their ODBC 2 and
// narrow forms. A code the driver gives outside this list keeps its number.

enum class SqlType : short
{
    Unknown = 0,
    Char = 1,
    Numeric = 2,
    Decimal = 3,
    Integer = 4,
    SmallInt = 5,
    Float = 6,
    Real = 7,
    Double = 8,
    Date = 9,
    Time = 10,
    Timestamp = 11,
    VarChar = 12,
    LongVarChar = -1,
    Binary = -2,
    VarBinary = -3,
    LongVarBinary = -4,
    BigInt = -5,
    TinyInt = -6,
    Bit = -7
};

// Whether a result column takes NULL, as the driver describes it.
enum class SqlNullable : short
{
    No = 0,
    Yes = 1,
    Unknown = 2
};
