/*
 * Writes a print job to files in a folder, either as one PDF or as one PNG per page. A title
 * becomes a file name by replacing unsafe characters and cutting the result, in UTF-8 bytes, to
 * fit a 255-byte name with room for a number suffix and the extension. ReserveFile claims a unique
 * name by creating the file exclusively, and Print collects the written paths in m_written.
 */
#include "print/FilePrinter.h"

#include "base/AnsiCodePage.h"

#include "print/PrintJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace
{
// Past this many files of one name something is wrong with the folder.
constexpr int kMaxNumber = 10000;
// What a file name may hold (NAME_MAX), and the longest number ReserveFile
// adds to one: " (9999)".
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kNumberBytes = 7;
} // namespace

CFilePrinter::CFilePrinter(const CString& folder, Format format)
    : m_strFolder(folder), m_format(format)
{
    // The trailing slash lets Print append a name directly; an empty folder stays empty, so names
    // are relative to the working directory.
    if (!m_strFolder.IsEmpty() && m_strFolder.Right(1) != "/")
        m_strFolder += "/";
}

CString CFilePrinter::SafeFileName(const CString& title)
{
    CString name;
    const std::string_view text(title.GetString(), static_cast<size_t>(title.GetLength()));
    for (size_t at = 0; at < text.size();)
    {
        // The second byte of a double-byte character may be any of the
        // unsafe ASCII values ('\\' and '|'); it is part of its character.
        const int length = AnsiCodePage::CharLength(text, at);
        const char c = text[at];
        const bool unsafe =
            length == 1 && (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c));
        name += unsafe ? CString("_") : CString(text.substr(at, static_cast<size_t>(length)));
        at += static_cast<size_t>(length);
    }
    name.Trim();
    // Names that trim to nothing, ".", or ".." would not name a file of their own, so "Print" is
    // used instead.
    if (name.IsEmpty() || name == "." || name == "..")
        return "Print";
    return name;
}

CString CFilePrinter::FitName(const CString& name, size_t bytes)
{
    const std::string_view text(name.GetString(), static_cast<size_t>(name.GetLength()));
    size_t used = 0;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t length = static_cast<size_t>(AnsiCodePage::CharLength(text, at));
        // Room is counted in the UTF-8 the file system receives, but the cut falls in the
        // code-page text between whole characters.
        const size_t utf8 = AnsiCodePage::ToUtf8(text.substr(at, length)).size();
        if (used + utf8 > bytes)
            break;
        used += utf8;
        at += length;
    }
    return CString(text.substr(0, at));
}

size_t CFilePrinter::NameRoom(const CString& extension)
{
    const size_t taken = kNumberBytes + extension.ToUtf8().size();
    // With ".pdf" this leaves 255 - 7 - 4 = 244 bytes; an overlong extension gives 0, which
    // ReserveFile turns into "Print".
    return taken < kMaxFileNameBytes ? kMaxFileNameBytes - taken : 0;
}

CString CFilePrinter::ReserveFile(const CString& folder, const CString& name,
                                  const CString& extension, CString& error, int* code)
{
    CString base = folder;
    if (!base.IsEmpty() && base.Right(1) != "/")
        base += "/";
    // A name longer than a file name holds is cut, never inside a character.
    CString safe = FitName(SafeFileName(name), NameRoom(extension));
    safe.TrimRight();
    base += safe.IsEmpty() ? CString("Print") : safe;
    for (int number = 1; number < kMaxNumber; ++number)
    {
        CString path = base;
        if (number > 1)
        {
            CString suffix;
            suffix.Format(" (%d)", number);
            path += suffix;
        }
        path += extension;
        // With O_EXCL, creation fails with EEXIST on a taken name, so checking and claiming a name
        // is a single step. The empty file is left for the renderer.
        const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            ::close(fd);
            return path;
        }
        // Any failure other than a taken name ends the search at once.
        if (errno != EEXIST)
        {
            const int failure = errno;
            error =
                "The file " + path + " cannot be made: " + CString::FromUtf8(std::strerror(failure));
            if (code != nullptr)
                *code = failure;
            return CString();
        }
    }
    error = "Every name for " + base + extension + " is taken.";
    if (code != nullptr)
        *code = EEXIST;
    return CString();
}

bool CFilePrinter::Print(CPrintJob& job, CPrintInfo& info, CString& error)
{
    m_written.clear();
    // "-<page>" takes no more room than ReserveFile's " (n)".
    const CString base = m_strFolder + FitName(SafeFileName(job.GetTitle()), NameRoom(".png"));
    if (m_format == Format::Pdf)
    {
        const CString path = ReserveFile(m_strFolder, job.GetTitle(), ".pdf", error);
        if (path.IsEmpty())
            return false;
        if (!job.RenderUprightPdf(info, path, error))
        {
            ::unlink(path.ToUtf8().c_str());
            return false;
        }
        m_written.push_back(path);
        return true;
    }
    return job.RenderPng(
        info,
        [&base](UINT page)
        {
            // For page 3 of "Report" this gives "Report-3.png" in the folder.
            CString path;
            path.Format("%s-%u.png", base.GetString(), page);
            return path;
        },
        m_written, error);
}
