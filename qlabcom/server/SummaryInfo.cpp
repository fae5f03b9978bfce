/*
 * Keeps a label file's summary property set: Read parses the bytes into a CPropertySet and copies
 * the known properties into the public fields, StartNew and RecordSave update those fields, and
 * Write copies the stored set, puts the fields back into its summary section and serializes it.
 * Properties the program does not keep travel untouched in m_set. When Read fails, the raw bytes
 * stay in m_kept and Write returns them unchanged, ignoring every field.
 */
#include "server/SummaryInfo.h"

#include "base/AnsiCodePage.h"

#include <chrono>
#include <cstdlib>

namespace
{
// The properties of the summary section.
enum : DWORD
{
    // The ids run on one by one from 2 up to pidCharCount at 16; pidAppName is set to 18
    // explicitly, so 17 is skipped.
    pidTitle = 2,
    pidSubject,
    pidAuthor,
    pidKeywords,
    pidComments,
    pidTemplate,
    pidLastAuthor,
    pidRevision,
    pidEditTime,
    pidLastPrinted,
    pidCreated,
    pidLastSaved,
    pidPageCount,
    pidWordCount,
    pidCharCount,
    pidAppName = 18,
};
constexpr DWORD kPrivateId = 0x80000002;

// Writes a field the program keeps into its property. A property the file
// holds in a type the program does not read (a title stored as a number)
// stays as it is, unless every save stamps the field.
void PutText(CPropertySection& section, DWORD id, const CString& text, bool stamped)
{
    const CProperty* property = section.Find(id);
    if (stamped || property == nullptr || property->m_value.IsText())
        section.SetText(id, text);
}

void PutInteger(CPropertySection& section, DWORD id, DWORD type, std::int64_t value, bool stamped)
{
    // The same rule as PutText: an existing property is replaced only when the save stamps it or
    // GetInteger can read it as an integer.
    std::int64_t stored = 0;
    if (stamped || section.Find(id) == nullptr || section.GetInteger(id, stored))
        section.SetInteger(id, type, value);
}

void AddIfMissing(CPropertySection& section, DWORD id, CPropertyValue value)
{
    if (section.Find(id) == nullptr)
        section.Set(id, std::move(value));
}
} // namespace

std::uint64_t CSummaryInfo::Now()
{
    using namespace std::chrono;
    // Dividing by 100 turns nanoseconds into 100 ns ticks; the added constant is the tick count
    // from 1601-01-01 to 1970-01-01.
    const auto since1970 =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return static_cast<std::uint64_t>(since1970) + 116444736000000000ULL;
}

void CSummaryInfo::StartNew(const CString& appName)
{
    m_clockStart = Now();
    m_created = m_clockStart;
    m_nPages = 1;
    m_strAppName = appName;
    m_strRevision = "0";
}

void CSummaryInfo::RecordSave()
{
    const std::uint64_t now = Now();
    m_lastSaved = now;
    // A revision that is not a number parses as 0, so "abc" becomes "1" and "7" becomes "8".
    m_strRevision.Format("%lu", std::strtoul(m_strRevision.GetString(), nullptr, 10) + 1);
    m_strLastAuthor = m_strAuthor;
    // Time is added only once the clock has been started and has moved forward, so a clock set
    // back adds nothing; the clock then restarts at this save.
    if (m_clockStart != 0 && now > m_clockStart)
        m_editTime += now - m_clockStart;
    m_clockStart = now;
}

void CSummaryInfo::Fill(CPropertySection& section) const
{
    // The code page the label server holds its texts in.
    AddIfMissing(section, CProperty::kCodePage,
                 CPropertyValue::Integer(VT_I2, AnsiCodePage::Get()));
    PutText(section, pidTitle, m_strTitle, false);
    PutText(section, pidSubject, m_strSubject, false);
    PutText(section, pidAuthor, m_strAuthor, true);
    PutText(section, pidKeywords, m_strKeywords, false);
    PutText(section, pidComments, m_strComments, false);
    PutText(section, pidTemplate, m_strTemplate, false);
    PutText(section, pidLastAuthor, m_strLastAuthor, true);
    PutText(section, pidRevision, m_strRevision, true);
    // Edit time, last author, author, revision and last saved are stamped on every save. The other
    // fields are written only into properties that are absent or already of a type the program
    // reads.
    PutInteger(section, pidEditTime, VT_FILETIME, static_cast<std::int64_t>(m_editTime), true);
    // Properties the program never edits are added with zero values only when the file lacks them,
    // and values already present are kept.
    AddIfMissing(section, pidLastPrinted, CPropertyValue::Integer(VT_FILETIME, 0));
    PutInteger(section, pidCreated, VT_FILETIME, static_cast<std::int64_t>(m_created), false);
    PutInteger(section, pidLastSaved, VT_FILETIME, static_cast<std::int64_t>(m_lastSaved), true);
    PutInteger(section, pidPageCount, VT_I4, m_nPages, false);
    AddIfMissing(section, pidWordCount, CPropertyValue::Integer(VT_I4, 0));
    AddIfMissing(section, pidCharCount, CPropertyValue::Integer(VT_I4, 0));
    PutText(section, pidAppName, m_strAppName, false);
    AddIfMissing(section, kPrivateId, CPropertyValue::Integer(VT_I4, 0));
}

std::vector<BYTE> CSummaryInfo::Write() const
{
    // A set that failed to parse is returned byte for byte, so no field is written into it.
    if (!m_kept.empty())
        return m_kept;
    // Works on a copy so that Write stays const; a missing summary section is inserted at the
    // front.
    CPropertySet set = m_set;
    CPropertySection* section = set.GetSection(kFormatId);
    if (section == nullptr)
        section = &*set.m_sections.insert(set.m_sections.begin(), CPropertySection(kFormatId));
    Fill(*section);
    return set.Write();
}

bool CSummaryInfo::Read(const std::vector<BYTE>& bytes, CString& reason)
{
    CPropertySet set;
    if (!set.Read(bytes, reason))
    {
        // The fields keep their previous values, and m_set is cleared so that a later successful
        // Read starts from nothing.
        m_set = CPropertySet();
        m_kept = bytes;
        return false;
    }
    m_set = std::move(set);
    m_kept.clear();
    const CPropertySection* section = m_set.GetSection(kFormatId);
    if (section == nullptr)
        return true;
    section->GetText(pidTitle, m_strTitle);
    section->GetText(pidSubject, m_strSubject);
    section->GetText(pidAuthor, m_strAuthor);
    section->GetText(pidKeywords, m_strKeywords);
    section->GetText(pidComments, m_strComments);
    section->GetText(pidTemplate, m_strTemplate);
    section->GetText(pidLastAuthor, m_strLastAuthor);
    section->GetText(pidRevision, m_strRevision);
    section->GetText(pidAppName, m_strAppName);
    std::int64_t value = 0;
    // An integer that cannot be read leaves its field as it was.
    if (section->GetInteger(pidEditTime, value))
        m_editTime = static_cast<std::uint64_t>(value);
    if (section->GetInteger(pidCreated, value))
        m_created = static_cast<std::uint64_t>(value);
    if (section->GetInteger(pidLastSaved, value))
        m_lastSaved = static_cast<std::uint64_t>(value);
    if (section->GetInteger(pidPageCount, value))
        m_nPages = static_cast<LONG>(value);
    return true;
}
