#pragma once
// A unit's firmware image read from an Intel HEX text file ("corvane.bin"
// for the Corvane unit, "qd.bin" for the Quillon unit; the extension
// notwithstanding, both are HEX text). Only data records (type 00) and the
// end-of-file record (type 01) are understood; extended address records
// are refused, so every address lies in the 8192-byte image. Bytes that no
// record sets stay 0.
//
// Both units' boot loaders program the first 112 pages of 64 bytes (bytes 0
// to 7167) as 32 little-endian words a page. The image holds 1024 bytes
// more, which a record may fill but which are never programmed; the reader
// remembers whether any data lies there so the update can tell the user
// instead of leaving it out unseen.
//
// Every failure is shown through AfxMessageBox (any thread may load) and
// the load returns false.

#include "base/StdioFile.h"
#include "base/String.h"

#include <array>
#include <cstddef>
#include <span>

class CIntelHexFile : public CStdioFile
{
public:
    static constexpr std::size_t kImageCapacity = 8192;
    static constexpr int kWordsPerPage = 32;
    static constexpr int kPageCount = 112;
    static constexpr std::size_t kPageBytes = kWordsPerPage * 2;
    static constexpr std::size_t kProgrammedBytes = kPageCount * kPageBytes;

    CIntelHexFile();

    // Reads the file at `path` into the image; true once its end-of-file
    // record was read. Lines after that record are not read.
    bool Load(const CString& path);
    // The same for HEX text already in memory (lines end in LF or CR LF).
    bool LoadText(const CString& text);
    // One line of the file: an empty line is skipped; a data record is
    // stored; the end-of-file record sets the flag.
    bool ParseRecord(const CString& line);

    bool IsEndOfFile() const { return m_endOfFile; }
    std::span<const BYTE> GetImage() const { return m_image; }

private:
    bool ParseDataRecord(const CString& line);
    void Report(const CString& text) const;

    std::array<BYTE, kImageCapacity> m_image{};
    bool m_endOfFile = false;
};
