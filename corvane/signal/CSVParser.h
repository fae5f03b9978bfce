#pragma once
// Reads a comma-separated text file into a header row and data rows of
// strings and answers lookups by column name. The hydro station's simulation
// data comes through it.
//
// The parser owns its rows, also while and after a stored record is loaded:
// when a load fails it deletes the rows it had read, so a caller must not
// clean up after it with CArchive::GetCreatedObjects.

#include "base/Archive.h"
#include "base/MapStringToPtr.h"
#include "base/ObArray.h"
#include "base/Object.h"
#include "base/StdioFile.h"
#include "base/StringArray.h"

class CCSVParser : public CObject
{
    DECLARE_SERIAL(CCSVParser)

public:
    static constexpr int kVersion = 1;
    static constexpr char kDefaultSeparator = ',';

    CCSVParser() = default;
    ~CCSVParser() override;
    CCSVParser(const CCSVParser&) = delete;
    CCSVParser& operator=(const CCSVParser&) = delete;

    // Empties the parser and reads the file: first `skipLines` lines as they
    // are (into `skippedLines` when given), then with `hasHeader` the header
    // row, then the data rows. False when the file cannot be opened (the file
    // error is shown), when it ends before the header, or at a data row with
    // fewer fields than the header (a message is shown; earlier rows stay).
    bool LoadFile(LPCTSTR path, bool hasHeader = true, int skipLines = 0,
                  CStringArray* skippedLines = nullptr);
    // Reads the next row that is not blank into `fields`; false at the end of
    // the file.
    bool ParseLine(CStdioFile& file, CStringArray& fields) const;

    // The index of the first header field equal to `name` ignoring case; -1
    // when there is none.
    int GetColumnIndex(LPCTSTR name) const;
    // The field at (row, column) of the data rows; false outside them.
    bool GetValue(int row, int column, CString& value) const;
    // The hydro station's names for the same lookups.
    int FindColumn(LPCTSTR name) const { return GetColumnIndex(name); }
    bool GetCell(int row, int column, CString& value) const { return GetValue(row, column, value); }

    int GetRowCount() const { return static_cast<int>(m_rows.GetSize()); }
    const CStringArray& GetHeader() const { return m_header; }

    void RemoveAll();

    void Serialize(CArchive& ar) override;

private:
    const CStringArray* GetRow(int row) const;
    void DeleteRows();
    static void ReadRows(CArchive& ar, CObArray& rows);

    CStringArray m_header;
    CObArray m_rows; // owned CStringArray objects, one per data row
    // Reserved for a name-to-column map; nothing fills it.
    CMapStringToPtr m_columnMap;
    char m_separator = kDefaultSeparator;
};
