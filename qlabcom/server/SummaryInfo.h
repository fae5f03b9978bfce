#pragma once
// The summary information of a label file: the standard property set whose
// section of the summary format id holds the title, author, revision, times
// and counts. The fields below are the properties the label server keeps;
// every other property and section of the file is kept as read and written
// back with them, so that a save loses nothing a label held.

#include "base/String.h"
#include "base/WinTypes.h"
#include "server/PropertySet.h"

#include <cstdint>
#include <vector>

class CSummaryInfo
{
public:
    static constexpr CPropertySet::FormatId kFormatId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F,
                                                         0x68, 0x10, 0xAB, 0x91, 0x08, 0x00,
                                                         0x2B, 0x27, 0xB3, 0xD9};

    CString m_strTitle, m_strSubject, m_strAuthor, m_strKeywords, m_strComments, m_strTemplate;
    CString m_strLastAuthor;
    CString m_strRevision = "0";
    CString m_strAppName = "Tagkit";
    // FILETIME values: 100 ns since 1601-01-01.
    std::uint64_t m_editTime = 0;
    std::uint64_t m_created = 0;
    std::uint64_t m_lastSaved = 0;
    LONG m_nPages = 1;
    // When the editing clock was started (the same unit).
    std::uint64_t m_clockStart = 0;

    static std::uint64_t Now();
    // A new document: the clock starts, created now, one page.
    void StartNew(const CString& appName);
    // Every save: last saved now, revision + 1, editing time grows.
    void RecordSave();

    // The property set as read, with the fields above put in.
    std::vector<BYTE> Write() const;
    // Takes the fields from the summary section and keeps the whole set.
    // False, with the reason, when the bytes are not a sound property set:
    // they are then kept as they are and written back unchanged, as nothing
    // in them can be told from damage.
    bool Read(const std::vector<BYTE>& bytes, CString& reason);

private:
    void Fill(CPropertySection& section) const;

    CPropertySet m_set;
    // A damaged stream, kept byte for byte.
    std::vector<BYTE> m_kept;
};
