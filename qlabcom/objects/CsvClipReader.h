#pragma once
// Reads the clipboard's "Csv" data into a grid of cell strings. The
// clipboard sits behind an interface so that the table's paste works with
// any data source (the window's clipboard, a test's text).

#include "base/String.h"
#include "base/WinTypes.h"

#include <string>
#include <vector>

// What the reader asks of a clipboard: the bytes of a format by name;
// false when the format is not offered.
class IClipboardData
{
public:
    virtual ~IClipboardData() = default;
    virtual bool GetData(const char* format, std::string& bytes) const = 0;
};

class CCsvClipReader
{
public:
    static constexpr const char* kFormat = "Csv";

    // The number the "Csv" format is registered under, as clipboard data
    // arrives at an object with it.
    static int GetFormatId();
    // False (and an empty grid) when the clipboard has no "Csv" data.
    bool Read(const IClipboardData& clipboard);
    // Reads a "Csv" clipboard block, which ends at its first zero byte;
    // false (and an empty grid) without one.
    bool Read(const BYTE* block);
    // Parses CSV text: quoted fields may hold commas, line feeds and doubled
    // quotes; the first line's cells give the number of columns.
    void Parse(const std::string& text);

    int GetColumnCount() const { return m_nColumns; }
    int GetLineCount() const { return m_nLines; }
    // The cell at (row, column), 0-based; empty beyond what was read.
    CString GetCell(int row, int column) const;

private:
    void ParseLine(const std::string& line);

    std::vector<CString> m_cells;
    int m_nColumns = 0;
    int m_nLines = 0;
};
