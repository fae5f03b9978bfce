#include "base/Document.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/File.h"
#include "base/FileException.h"
#include "base/FileReplacement.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"
#include "base/View.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CDocument, CObject)

namespace
{
constexpr const char* kFailedToOpen = "Failed to open document.";
constexpr const char* kFailedToSave = "Failed to save document.";
constexpr UINT kReadChunk = 64 * 1024;
constexpr int kTemporaryNameAttempts = 100;
constexpr const char* kTemporaryMarker = ".tmp";
constexpr size_t kTemporarySuffixLength = 8;
constexpr std::string_view kTemporaryLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr auto kStaleTemporaryAge = std::chrono::seconds(5);

CDocument::RecentFileHandler& RecentFiles()
{
    static CDocument::RecentFileHandler handler;
    return handler;
}

CString WithPath(const char* format, LPCTSTR pathName)
{
    CString text;
    text.Format(format, pathName != nullptr ? pathName : "");
    return text;
}

CString ArchiveText(const CArchiveException& e, BOOL saving, LPCTSTR defaultPrompt)
{
    CString detail;
    e.GetErrorMessage(detail);
    switch (e.m_cause)
    {
    case CArchiveException::endOfFile:
    case CArchiveException::badIndex:
    case CArchiveException::badClass:
    case CArchiveException::badSchema:
        if (!saving)
            return "Unexpected file format.\n" + detail;
        break;
    default:
        break;
    }
    return CString(defaultPrompt) + "\n" + detail;
}

CString FileText(const CFileException& e, LPCTSTR pathName, BOOL saving, LPCTSTR defaultPrompt)
{
    // A pipe, a device or a socket under a data file's name.
    if (!saving && e.m_lOsError == ENODEV)
        return WithPath("%s\nThis is not a regular file, so it cannot be opened.", pathName);
    // A folder under the name is no file in use by someone else: saying so
    // would send the user looking for a program that holds it.
    if (e.m_lOsError == EISDIR)
        return saving ? WithPath("Unable to write to %s, it is a folder.", pathName)
                      : WithPath("%s\nThis is a folder, not a file, so it cannot be opened.",
                                 pathName);
    switch (e.m_cause)
    {
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return WithPath("%s\nCannot find this file.\nPlease verify that the correct path and file "
                        "name are given.",
                        pathName);
    case CFileException::diskFull:
        return "Destination disk drive is full.";
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return saving ? WithPath("Unable to write to %s, it is read-only or opened by someone "
                                 "else.",
                                 pathName)
                      : WithPath("Unable to read from %s, it is opened by someone else.", pathName);
    case CFileException::endOfFile:
        return saving ? CString(defaultPrompt) : CString("Unexpected file format.");
    case CFileException::none:
        return defaultPrompt;
    default:
        return saving ? WithPath("An unexpected error occurred while writing %s.", pathName)
                      : WithPath("An unexpected error occurred while reading %s.", pathName);
    }
}

// The whole file, or false in `fits` when it holds more than `maxSize` bytes.
std::vector<BYTE> ReadWholeFile(LPCTSTR pathName, ULONGLONG maxSize, bool& fits)
{
    CFile file;
    CFileException error;
    if (!file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite | CFile::osRegularFileOnly,
                   &error))
        throw error;
    fits = true;
    std::vector<BYTE> bytes;
    if (file.CanSeek())
        bytes.reserve(static_cast<size_t>(std::min(file.GetLength(), maxSize) + kReadChunk));
    // Read in steps rather than by the reported length: the file may change
    // or not tell its length.
    for (;;)
    {
        const size_t done = bytes.size();
        if (done > maxSize)
        {
            fits = false;
            return {};
        }
        bytes.resize(done + kReadChunk);
        const UINT read = file.Read(bytes.data() + done, kReadChunk);
        bytes.resize(done + read);
        if (read == 0)
            break;
    }
    if (bytes.size() > maxSize)
    {
        fits = false;
        return {};
    }
    file.Close();
    return bytes;
}

std::string RandomSuffix()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kTemporaryLetters.size() - 1);
    std::string suffix(kTemporarySuffixLength, 'x');
    for (char& ch : suffix)
        ch = kTemporaryLetters[pick(generator)];
    return suffix;
}

// ".<name>.tmp" and eight letters or digits: the name a new file has while
// it is put in place.
bool IsTemporaryName(const std::string& name)
{
    const size_t marker = name.rfind(kTemporaryMarker);
    if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker < 2 ||
        name.size() != marker + std::strlen(kTemporaryMarker) + kTemporarySuffixLength)
        return false;
    return std::all_of(
        name.begin() + static_cast<long>(name.size() - kTemporarySuffixLength), name.end(),
        [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'); });
}

// The file a path names: a symbolic link is written through, not replaced.
std::filesystem::path ResolveTarget(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, error))
    {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            return resolved;
    }
    return target;
}

// A save that was killed can leave its named temporary file behind. Every
// writer holds a lock on its temporary file until it is in place, so one
// that can be locked belongs to nobody; a young one may belong to a writer
// between creating it and locking it, and is left for a later save.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;
    const auto now = std::chrono::system_clock::now();
    for (const std::filesystem::directory_entry& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info = {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            now - std::chrono::system_clock::from_time_t(info.st_mtime) > kStaleTemporaryAge)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

} // namespace

CDocument::RecentFileHandler CDocument::SetRecentFileHandler(RecentFileHandler handler)
{
    RecentFileHandler previous = std::move(RecentFiles());
    RecentFiles() = std::move(handler);
    return previous;
}

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    POSITION position = m_viewList.GetHeadPosition();
    while (position != nullptr)
        static_cast<CView*>(m_viewList.GetNext(position))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
}

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
}

namespace
{
// A document keeps its file's full path, as the recent-file list and a later
// save need it whatever the working folder is then. A path of the Windows
// program (a drive letter) is left as it came.
CString FullPath(const CString& path)
{
    if (path.IsEmpty() || path[0] == '/' || (path.GetLength() > 1 && path[1] == ':'))
        return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path.ToUtf8(), error);
    return error ? path : CString::FromUtf8(full.lexically_normal().string());
}
} // namespace

void CDocument::SetPathName(LPCTSTR pathName, BOOL addToMRU)
{
    m_strPathName = FullPath(pathName);
    const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
    SetTitle(m_strPathName.Mid(slash + 1));
    if (addToMRU && RecentFiles())
        RecentFiles()(m_strPathName);
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL modified)
{
    m_bModified = modified;
}

void CDocument::AddView(CView* view)
{
    if (view == nullptr || view->m_pDocument == this)
        return;
    if (view->m_pDocument != nullptr)
        view->m_pDocument->RemoveView(view);
    m_viewList.AddTail(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    if (view == nullptr || view->m_pDocument != this)
        return;
    if (POSITION position = m_viewList.Find(view); position != nullptr)
        m_viewList.RemoveAt(position);
    view->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& position) const
{
    return static_cast<CView*>(m_viewList.GetNext(position));
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    POSITION position = GetFirstViewPosition();
    while (position != nullptr)
    {
        CView* view = GetNextView(position);
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::LoadFromBytes(CDocument& target, std::vector<BYTE>& bytes, LPCTSTR pathName)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = &target;
    ar.m_strFileName = pathName;
    target.Serialize(ar);
    ar.Close();
}

BOOL CDocument::OnOpenDocument(LPCTSTR pathName)
{
    std::vector<BYTE> bytes;
    try
    {
        bool fits = true;
        bytes = ReadWholeFile(pathName, GetMaxLoadSize(), fits);
        if (!fits)
        {
            AfxMessageBox(WithPath("%s\nThe file is too large to open.", pathName),
                          MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    catch (const std::exception& e)
    {
        ReportSaveLoadException(pathName, &e, FALSE, kFailedToOpen);
        return FALSE;
    }

    if (std::unique_ptr<CDocument> target = CreateLoadTarget())
    {
        try
        {
            target->DeleteContents();
            LoadFromBytes(*target, bytes, pathName);
        }
        catch (const std::exception& e)
        {
            target.reset();
            ReportSaveLoadException(pathName, &e, FALSE, kFailedToOpen);
            return FALSE;
        }
        AdoptContents(*target);
    }
    else
    {
        DeleteContents();
        try
        {
            LoadFromBytes(*this, bytes, pathName);
        }
        catch (const std::exception& e)
        {
            DeleteContents();
            ReportSaveLoadException(pathName, &e, FALSE, kFailedToOpen);
            return FALSE;
        }
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::WriteArchive(LPCTSTR pathName, const std::function<void()>& beforeReplace)
{
    WriteFileReplacing(
        pathName,
        [&](CFile& file)
        {
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            ar.m_strFileName = pathName;
            Serialize(ar);
            ar.Close();
        },
        beforeReplace);
}

BOOL CDocument::WriteCopy(LPCTSTR pathName)
{
    try
    {
        WriteArchive(pathName, {});
    }
    catch (const std::exception& e)
    {
        ReportSaveLoadException(pathName, &e, TRUE, kFailedToSave);
        return FALSE;
    }
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR pathName)
{
    try
    {
        WriteArchive(pathName, [&] { OnFileWritten(pathName); });
    }
    catch (const std::exception& e)
    {
        ReportSaveLoadException(pathName, &e, TRUE, kFailedToSave);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    DeleteContents();
    while (!m_viewList.IsEmpty())
        RemoveView(static_cast<CView*>(m_viewList.GetHead()));
}

BOOL CDocument::DoSave(LPCTSTR pathName, BOOL replace)
{
    const CString path =
        pathName != nullptr && *pathName != '\0' ? CString(pathName) : m_strPathName;
    if (path.IsEmpty())
        return FALSE;
    if (!OnSaveDocument(path))
        return FALSE;
    if (replace)
        SetPathName(path);
    return TRUE;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    const CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    switch (AfxMessageBox(WithPath("Save changes to %s?", name), MB_YESNOCANCEL))
    {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

void CDocument::ReportSaveLoadException(LPCTSTR pathName, const std::exception* e, BOOL saving,
                                        LPCTSTR defaultPrompt)
{
    CString text = defaultPrompt;
    if (const auto* archive = dynamic_cast<const CArchiveException*>(e))
        text = ArchiveText(*archive, saving, defaultPrompt);
    else if (const auto* file = dynamic_cast<const CFileException*>(e))
        text = FileText(*file, pathName, saving, defaultPrompt);
    else if (dynamic_cast<const std::bad_alloc*>(e) != nullptr)
        text = "Out of memory.";
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

bool CDocument::s_bUnnamedTemporaryFiles = true;

bool CDocument::LinkReplacing(LPCTSTR existing, LPCTSTR path)
{
    const std::filesystem::path source = ResolveTarget(CFile::ToSystemPath(existing));
    const std::filesystem::path target = ResolveTarget(CFile::ToSystemPath(path));
    struct stat info = {};
    if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        return false;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = "." + target.filename().string() + kTemporaryMarker;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        const std::filesystem::path temporary = folder / (prefix + RandomSuffix());
        if (::link(source.c_str(), temporary.c_str()) != 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.c_str(), target.c_str()) == 0)
            return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

void CDocument::WriteFileReplacing(LPCTSTR path, const std::function<void(CFile& file)>& write,
                                   const std::function<void()>& beforeReplace)
{
    const std::filesystem::path target = ResolveTarget(CFile::ToSystemPath(path));
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    RemoveStaleTemporaryFiles(folder);

    FileReplacement replacement(target.string());
    replacement.SetTemporaryName(
        (folder / ("." + target.filename().string() + kTemporaryMarker)).string(),
        kTemporaryLetters, kTemporarySuffixLength);
    replacement.SetUnnamedTemporary(s_bUnnamedTemporaryFiles);
    if (const int error = replacement.Open(); error != 0)
        CFileException::ThrowOsError(error, path);
    // The temporary file stays locked until it is in place (see
    // RemoveStaleTemporaryFiles).
    (void)::flock(replacement.Fd(), LOCK_EX);

    // The file stays the replacement's: the CFile only writes through it.
    CFile file;
    file.m_hFile = replacement.Fd();
    file.SetFilePath(replacement.TemporaryPath().empty()
                         ? CString(path)
                         : CString::FromUtf8(replacement.TemporaryPath()));
    try
    {
        write(file);
    }
    catch (...)
    {
        file.m_hFile = CFile::hFileNull;
        throw;
    }
    file.m_hFile = CFile::hFileNull;
    if (const int error = replacement.Commit(beforeReplace); error != 0)
        CFileException::ThrowOsError(error, path);
}
