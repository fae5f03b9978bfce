#include "objects/CsvClipReader.h"

#include <algorithm>

namespace
{
// Text up to its first carriage return or line feed.
std::string CutAtLineEnd(const std::string& text)
{
    return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}
} // namespace

int CCsvClipReader::GetFormatId()
{
    // Formats registered by name are numbered from 0xC000 up; this is the
    // only one the label objects register.
    return 0xC000;
}

bool CCsvClipReader::Read(const BYTE* block)
{
    m_cells.clear();
    m_nColumns = m_nLines = 0;
    if (block == nullptr)
        return false;
    Parse(reinterpret_cast<const char*>(block));
    return true;
}

bool CCsvClipReader::Read(const IClipboardData& clipboard)
{
    m_cells.clear();
    m_nColumns = m_nLines = 0;
    std::string bytes;
    if (!clipboard.GetData(kFormat, bytes))
        return false;
    // Clipboard blocks end at their first zero.
    bytes = bytes.substr(0, bytes.find('\0'));
    Parse(bytes);
    return true;
}

void CCsvClipReader::Parse(const std::string& text)
{
    m_cells.clear();
    m_nColumns = m_nLines = 0;
    size_t pos = 0;
    while (pos < text.size())
    {
        // A logical line: physical lines joined until its quotes pair up.
        std::string line;
        size_t quotes = 0;
        do
        {
            const size_t feed = text.find('\n', pos);
            const size_t end = feed == std::string::npos ? text.size() : feed + 1;
            const std::string physical = text.substr(pos, end - pos);
            quotes += static_cast<size_t>(std::count(physical.begin(), physical.end(), '"'));
            line += physical;
            pos = end;
        } while (quotes % 2 != 0 && pos < text.size());
        const size_t before = m_cells.size();
        ParseLine(line);
        if (m_nLines == 0)
            m_nColumns = static_cast<int>(m_cells.size() - before);
        ++m_nLines;
    }
}

void CCsvClipReader::ParseLine(const std::string& source)
{
    const std::string line = source + ",";
    size_t i = 0;
    std::string pending;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ',')
        {
            m_cells.emplace_back(CutAtLineEnd(pending).c_str());
            pending.clear();
            ++i;
        }
        else if (c == '"')
        {
            // The text before the quote is dropped; the cell runs to the next
            // single quote, a doubled one standing for itself.
            std::string cell;
            size_t j = i + 1;
            bool closed = false;
            while (j < line.size())
            {
                if (line[j] == '"')
                {
                    if (j + 1 < line.size() && line[j + 1] == '"')
                    {
                        cell += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                cell += line[j++];
            }
            m_cells.emplace_back(CutAtLineEnd(cell).c_str());
            pending.clear();
            if (!closed)
                return;
            // What follows the closing quote is skipped up to the comma.
            const size_t comma = line.find(',', j + 1);
            if (comma == std::string::npos)
                return;
            i = comma + 1;
        }
        else
        {
            pending += c;
            ++i;
        }
    }
}

CString CCsvClipReader::GetCell(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_nColumns)
        return CString();
    const size_t index = static_cast<size_t>(row) * m_nColumns + column;
    return index < m_cells.size() ? m_cells[index] : CString();
}
