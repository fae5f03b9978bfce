#pragma once
// Field exchange: a recordset's DoFieldExchange names its columns in order
// with one RFX_ call each, and the same calls describe the columns, load a
// fetched row into the members, store the members for an update, and clear
// them. Column names are plain (a surrounding "[...]" is dropped).

#include "base/ByteArray.h"
#include "odbc/DBValue.h"

#include <cstddef>
#include <vector>

struct CFieldInfo
{
    CString m_strName;
    CDBValue::Kind m_kind;
    std::size_t m_nMaxLength;
};

class CFieldExchange
{
public:
    enum Operation
    {
        Describe, // append each column to m_pFields
        Load,     // members := m_pRow
        Store,    // m_pValues := members
        SetNull   // members := cleared values
    };

    explicit CFieldExchange(Operation operation) : m_nOperation(operation) {}

    Operation m_nOperation;
    std::vector<CFieldInfo>* m_pFields = nullptr;
    const std::vector<CDBValue>* m_pRow = nullptr;
    std::vector<CDBValue>* m_pValues = nullptr;
    // Null flags of the loaded row, one a column.
    std::vector<bool>* m_pNullFlags = nullptr;
    int m_nField = 0;

    // The column's loaded value, or null past the end of the row.
    const CDBValue* Next();
};

// Text longer than this many characters is cut when it is read.
constexpr std::size_t kDefaultTextLength = 255;
// No stored blob may be larger (the inspection data files stay far below).
constexpr std::size_t kMaxLongBinaryBytes = std::size_t{1} << 30;

void RFX_Long(CFieldExchange* pFX, LPCTSTR name, long& value);
void RFX_Long(CFieldExchange* pFX, LPCTSTR name, int& value);
void RFX_Bool(CFieldExchange* pFX, LPCTSTR name, BOOL& value);
void RFX_Double(CFieldExchange* pFX, LPCTSTR name, double& value);
void RFX_Text(CFieldExchange* pFX, LPCTSTR name, CString& value,
              int maxLength = static_cast<int>(kDefaultTextLength));
// A date with its status: NULL reads as a null date and a null or invalid
// date is written as NULL.
void RFX_Date(CFieldExchange* pFX, LPCTSTR name, COleDateTime& value);
// Bytes of at most `maxLength`; the array takes the value's own size.
void RFX_Binary(CFieldExchange* pFX, LPCTSTR name, CByteArray& value,
                std::size_t maxLength = kMaxLongBinaryBytes);
