/*
 * Parses delimited text into a header and a list of owned CStringArray rows, answers lookups by
 * row and column, and stores or reloads them through CArchive. LoadFile calls ParseLine once per
 * non-blank line and checks each data row against the header's width. Serialize loads into local
 * arrays through ReadRows, which confirms that the archive made one new row object for each entry.
 * Only then does it swap the loaded data into the parser.
 */
#include "signal/CSVParser.h"

#include "base/MessageBox.h"

#include <memory>

IMPLEMENT_SERIAL(CCSVParser, CObject, CCSVParser::kVersion | VERSIONABLE_SCHEMA)

namespace
{
constexpr char kQuote = '"';
// Every stored row is at least a two-byte object tag.
constexpr UINT kMinStoredRowSize = 2;

void DeleteAll(const std::vector<CObject*>& objects)
{
    for (CObject* object : objects)
        delete object;
}

// Fields are trimmed as they close, so edge spaces inside quotes go too: " a " becomes a.
void AppendField(CStringArray& fields, CString& field)
{
    field.Trim();
    fields.Add(field);
    field.Empty();
}
} // namespace

CCSVParser::~CCSVParser()
{
    DeleteRows();
}

void CCSVParser::DeleteRows()
{
    for (CObject* row : m_rows)
        delete row;
    m_rows.RemoveAll();
}

void CCSVParser::RemoveAll()
{
    DeleteRows();
    m_header.RemoveAll();
    m_columnMap.RemoveAll();
}

bool CCSVParser::ParseLine(CStdioFile& file, CStringArray& fields) const
{
    fields.RemoveAll();
    CString line;
    // Blank or whitespace-only lines are skipped, so only the end of the file returns false.
    do
    {
        if (!file.ReadString(line))
            return false;
        line.Trim();
    } while (line.IsEmpty());

    // A quote opens quoting anywhere in a field, and the line's end closes it, so a field never
    // spans lines; a,"b,""c""" gives a and b,"c".
    bool quoted = false;
    CString field;
    const int length = line.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const char ch = line[i];
        if (!quoted)
        {
            if (ch == m_separator)
                AppendField(fields, field);
            else if (ch == kQuote)
                quoted = true;
            else
                field += ch;
        }
        else if (ch == kQuote)
        {
            // A doubled quote inside quotes stands for one quote character.
            if (i + 1 < length && line[i + 1] == kQuote)
            {
                field += kQuote;
                ++i;
            }
            else
            {
                quoted = false;
            }
        }
        else
        {
            field += ch;
        }
    }
    // The last field is always appended, so a line ending in the separator gives a trailing empty
    // field.
    AppendField(fields, field);
    return true;
}

bool CCSVParser::LoadFile(LPCTSTR path, bool hasHeader, int skipLines, CStringArray* skippedLines)
{
    DeleteRows();
    m_header.RemoveAll();

    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error))
    {
        error.ReportError();
        return false;
    }
    try
    {
        // Skipped lines are taken raw, blank ones included, and an early end of the file just ends
        // the skipping.
        for (int i = 0; i < skipLines; ++i)
        {
            CString line;
            if (!file.ReadString(line))
                break;
            if (skippedLines != nullptr)
                skippedLines->Add(line);
        }
        if (hasHeader && !ParseLine(file, m_header))
            return false;
        // Without a header, columns is 0 and no row can fall short; rows wider than the header
        // pass either way.
        const INT_PTR columns = hasHeader ? m_header.GetSize() : 0;
        for (int rowNumber = 0;; ++rowNumber)
        {
            // The unique_ptr frees a refused row or the empty one read at the end of the file;
            // release hands ownership to m_rows only when the row is kept.
            auto row = std::make_unique<CStringArray>();
            if (!ParseLine(file, *row))
                break;
            if (hasHeader && row->GetSize() < columns)
            {
                CString message;
                message.Format("Error loading data, the number of columns (%d) extracted from row "
                               "%d is less than the number of columns (%d) in the header row.",
                               static_cast<int>(row->GetSize()), rowNumber,
                               static_cast<int>(columns));
                AfxMessageBox(message);
                return false;
            }
            m_rows.Add(row.release());
        }
        file.Close();
    }
    catch (const CFileException& readError)
    {
        // A read error ends the load like a damaged file; the rows read stay.
        file.Abort();
        readError.ReportError();
        return false;
    }
    return true;
}

int CCSVParser::GetColumnIndex(LPCTSTR name) const
{
    CString wanted(name);
    wanted.MakeUpper();
    for (INT_PTR i = 0; i < m_header.GetSize(); ++i)
    {
        CString field = m_header[i];
        if (field.MakeUpper() == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

const CStringArray* CCSVParser::GetRow(int row) const
{
    // Only LoadFile and ReadRows add rows, and both add CStringArray objects, which makes the cast
    // below valid.
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    return static_cast<const CStringArray*>(m_rows[row]);
}

bool CCSVParser::GetValue(int row, int column, CString& value) const
{
    const CStringArray* fields = GetRow(row);
    if (fields == nullptr || column < 0 || column >= fields->GetSize())
        return false;
    value = (*fields)[column];
    return true;
}

void CCSVParser::ReadRows(CArchive& ar, CObArray& rows)
{
    // Rows are read as CStringArray objects only (any other class is refused
    // before it is created), and each must be a new object of its own: a null
    // row or a reference to an object read before would be deleted twice.
    const size_t createdBefore = ar.GetCreatedObjects().size();
    // These are the archive's created objects past those that existed on entry, that is, the ones
    // this call made.
    auto createdSince = [&ar, createdBefore]
    {
        std::vector<CObject*> created = ar.GetCreatedObjects();
        created.erase(created.begin(),
                      created.begin() + static_cast<std::ptrdiff_t>(createdBefore));
        return created;
    };
    try
    {
        const DWORD_PTR count = ar.ReadCheckedCount(kMinStoredRowSize);
        for (DWORD_PTR i = 0; i < count; ++i)
            rows.Add(ar.ReadObject(RUNTIME_CLASS(CStringArray)));
    }
    catch (...)
    {
        // RemoveAll drops only pointers; deleting through the archive's list also frees a
        // half-read row.
        rows.RemoveAll();
        DeleteAll(createdSince());
        throw;
    }
    const std::vector<CObject*> created = createdSince();
    // Two stored rows whose second refers back to the first give rows {A, A} but created {A}; A is
    // deleted once and the load fails.
    if (!std::equal(rows.begin(), rows.end(), created.begin(), created.end()))
    {
        rows.RemoveAll();
        DeleteAll(created);
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
}

void CCSVParser::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion;
        m_header.Serialize(ar);
        m_rows.Serialize(ar);
        m_columnMap.Serialize(ar);
        return;
    }
    // Everything is read into locals first, so a failing load leaves the current header and rows
    // untouched.
    int version = 0;
    ar >> version;
    CStringArray header;
    header.Serialize(ar);
    CObArray rows;
    ReadRows(ar, rows);
    try
    {
        m_columnMap.Serialize(ar);
    }
    catch (...)
    {
        for (CObject* row : rows)
            delete row;
        throw;
    }
    // The old rows are freed only after the whole record has been read; the copied pointers then
    // belong to m_rows.
    RemoveAll();
    m_header.Copy(header);
    m_rows.Copy(rows);
}
