#pragma once
// The file printer: a printer that writes each job into a folder, as one
// PDF file or one PNG picture a page, named after the job's title. It
// stands in for a real printer where none is wanted (tests, saving the
// inspection as PDF).

#include "base/String.h"

#include <vector>

class CPrintInfo;
class CPrintJob;

class CFilePrinter
{
public:
    enum class Format
    {
        Pdf,
        Png
    };
    // The destination name the printer lists show for it.
    static constexpr const char* kName = "Save as PDF";

    CFilePrinter(const CString& folder, Format format);

    // Renders the job's pages into the folder: "<title>.pdf" ("<title>
    // (2).pdf" and on when that name is taken: a file is never
    // overwritten), or "<title>-<page>.png" for every page. The title is
    // made safe for a file name first (no folder separators or control
    // characters).
    bool Print(CPrintJob& job, CPrintInfo& info, CString& error);
    // The files the last Print wrote.
    const std::vector<CString>& GetWrittenFiles() const { return m_written; }

    // A title as a file name: separators, control characters and the
    // characters file managers stumble on become '_'; an empty title "Print".
    static CString SafeFileName(const CString& title);

    // The longest start of `name` that cuts no character in two and whose
    // UTF-8 form (the file system's) takes at most `bytes` bytes.
    static CString FitName(const CString& name, size_t bytes);
    // The UTF-8 bytes a name may take in a folder before `extension` and
    // the " (n)" that ReserveFile may add: a file name holds 255 bytes.
    static size_t NameRoom(const CString& extension);

    // Makes a new empty file "<folder>/<name><extension>", or "<name>
    // (2)<extension>", "(3)" and on while the name is taken, and answers its
    // path, for the caller to write over; empty, with the reason in
    // `error` (and its errno in `code`), when none can be made. `name` is
    // made safe first, and cut to NameRoom.
    static CString ReserveFile(const CString& folder, const CString& name, const CString& extension,
                               CString& error, int* code = nullptr);

private:
    CString m_strFolder;
    Format m_format;
    std::vector<CString> m_written;
};
