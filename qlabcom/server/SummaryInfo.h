#pragma once
// The summary information of a label file: the standard property set with
// one section of the summary format id. The writer fills the properties the
// label server keeps; the reader takes the strings and counts it knows and
// skips the rest, checking every offset and length against the stream.

#include "base/String.h"
#include "base/WinTypes.h"

#include <cstdint>
#include <vector>

class CSummaryInfo
{
public:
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

    std::vector<BYTE> Write() const;
    // False when the bytes are not a summary property set.
    bool Read(const std::vector<BYTE>& bytes);
};
