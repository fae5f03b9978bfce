// The document and view base the inspection document stands on: views and
// their updates, path and title, opening into a fresh document, saving
// through a temporary file, and the messages of failed loads and saves.

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/Document.h"
#include "base/File.h"
#include "base/FileException.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/View.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include <csignal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A document of one text and a number, stored as the number, the text and
// the number again (a file whose two numbers differ is damaged).
class NoteDocument : public CDocument
{
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_number << m_text << m_number;
            return;
        }
        int check = 0;
        ar >> m_number >> m_text >> check;
        if (check != m_number)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    void DeleteContents() override
    {
        ++m_nDeletes;
        m_text.Empty();
        m_number = 0;
    }

    CString m_text;
    int m_number = 0;
    int m_nDeletes = 0;
    ULONGLONG m_maxLoadSize = kDefaultMaxLoadSize;

protected:
    ULONGLONG GetMaxLoadSize() const override { return m_maxLoadSize; }
};

// The same, read into a fresh document first.
class FreshLoadNoteDocument : public NoteDocument
{
public:
    int m_nAdoptions = 0;

protected:
    std::unique_ptr<CDocument> CreateLoadTarget() override
    {
        return std::make_unique<FreshLoadNoteDocument>();
    }
    void AdoptContents(CDocument& loaded) override
    {
        auto& note = static_cast<FreshLoadNoteDocument&>(loaded);
        m_text = note.m_text;
        m_number = note.m_number;
        ++m_nAdoptions;
    }
};

class RecordingView : public CView
{
public:
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override
    {
        m_updates.push_back({sender, hint, hintObject});
    }
    struct Update
    {
        CView* sender;
        LPARAM hint;
        CObject* hintObject;
    };
    std::vector<Update> m_updates;
};

class TempDir
{
public:
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-document-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// ---- Views

TEST(DocumentViewTest, ViewsAreToldOfUpdatesExceptTheSender)
{
    NoteDocument doc;
    RecordingView first;
    RecordingView second;
    doc.AddView(&first);
    doc.AddView(&second);
    EXPECT_EQ(first.GetDocument(), &doc);

    CObject* hintObject = &doc;
    doc.UpdateAllViews(&first, 42, hintObject);
    EXPECT_TRUE(first.m_updates.empty());
    ASSERT_EQ(second.m_updates.size(), 1u);
    EXPECT_EQ(second.m_updates[0].sender, &first);
    EXPECT_EQ(second.m_updates[0].hint, 42);
    EXPECT_EQ(second.m_updates[0].hintObject, hintObject);

    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(first.m_updates.size(), 1u);
    EXPECT_EQ(second.m_updates.size(), 2u);

    POSITION position = doc.GetFirstViewPosition();
    EXPECT_EQ(doc.GetNextView(position), &first);
    EXPECT_EQ(doc.GetNextView(position), &second);
    EXPECT_EQ(position, nullptr);

    doc.RemoveView(&first);
    EXPECT_EQ(first.GetDocument(), nullptr);
    doc.RemoveView(&second);
}

TEST(DocumentViewTest, ViewsAndDocumentsDetachWhenEitherGoes)
{
    RecordingView kept;
    {
        NoteDocument doc;
        doc.AddView(&kept);
        {
            RecordingView brief;
            doc.AddView(&brief);
        }
        POSITION position = doc.GetFirstViewPosition();
        EXPECT_EQ(doc.GetNextView(position), &kept);
        EXPECT_EQ(position, nullptr);
    }
    EXPECT_EQ(kept.GetDocument(), nullptr);

    // A view moves from one document to another.
    NoteDocument a;
    NoteDocument b;
    a.AddView(&kept);
    b.AddView(&kept);
    EXPECT_EQ(kept.GetDocument(), &b);
    EXPECT_EQ(a.GetFirstViewPosition(), nullptr);
    b.OnCloseDocument();
    EXPECT_EQ(kept.GetDocument(), nullptr);
    EXPECT_EQ(b.m_nDeletes, 1);
}

// ---- Path, title and the recent-file list

TEST(DocumentPathTest, ThePathNamesTheTitleAndReachesTheRecentFileList)
{
    std::vector<CString> recent;
    CDocument::SetRecentFileHandler([&](const CString& path) { recent.push_back(path); });
    NoteDocument doc;
    doc.SetPathName("/data/ACME/cyl-1.crv");
    EXPECT_EQ(doc.GetTitle(), "cyl-1.crv");
    doc.SetPathName("C:\\Corvane\\Data\\old.crv", FALSE);
    EXPECT_EQ(doc.GetTitle(), "old.crv");
    EXPECT_EQ(recent, (std::vector<CString>{"/data/ACME/cyl-1.crv"}));
    CDocument::SetRecentFileHandler(nullptr);
}

// ---- Opening and saving

class DocumentFileTest : public ::testing::Test
{
protected:
    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(DocumentFileTest, ASavedDocumentOpensAgain)
{
    FreshLoadNoteDocument doc;
    doc.m_text = "hello";
    doc.m_number = 7;
    doc.SetModifiedFlag();
    const std::string path = m_dir.Path("note.bin");
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"note.bin"}));

    FreshLoadNoteDocument loaded;
    loaded.SetModifiedFlag();
    ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
    EXPECT_EQ(loaded.m_text, "hello");
    EXPECT_EQ(loaded.m_number, 7);
    EXPECT_EQ(loaded.m_nAdoptions, 1);
    EXPECT_EQ(loaded.m_nDeletes, 0); // read into a fresh document, not in place
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(DocumentFileTest, ADamagedFileLeavesAFreshLoadingDocumentAsItWas)
{
    const std::string path = m_dir.Path("bad.bin");
    WriteAll(path, std::string("\x01\0\0\0\x02hi\x02\0\0\0", 11));
    FreshLoadNoteDocument doc;
    doc.m_text = "mine";
    doc.m_number = 3;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.m_text, "mine");
    EXPECT_EQ(doc.m_number, 3);
    EXPECT_EQ(m_boxes.Last().Left(24), "Unexpected file format.\n");
}

TEST_F(DocumentFileTest, ADocumentReadInPlaceIsEmptiedWhenTheFileIsDamaged)
{
    const std::string path = m_dir.Path("bad.bin");
    WriteAll(path, std::string("\x01\0\0\0\x02hi", 7));
    NoteDocument doc;
    doc.m_text = "mine";
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(doc.m_text.IsEmpty());
    EXPECT_EQ(doc.m_nDeletes, 2);
}

TEST_F(DocumentFileTest, AFileTooLargeIsRefusedBeforeReading)
{
    const std::string path = m_dir.Path("large.bin");
    WriteAll(path, std::string(100, 'x'));
    FreshLoadNoteDocument doc;
    doc.m_maxLoadSize = 99;
    doc.m_text = "mine";
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.m_text, "mine");
    EXPECT_EQ(m_boxes.Last(), (path + "\nThe file is too large to open.").c_str());
}

// A pipe named like a data file would wait for a writer for ever, and a
// device would be read without end: only regular files are opened.
TEST_F(DocumentFileTest, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    const std::string fifo = m_dir.Path("fifo.crv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")})
    {
        SCOPED_TRACE(path);
        FreshLoadNoteDocument doc;
        doc.m_text = "mine";
        auto opened =
            std::async(std::launch::async, [&] { return doc.OnOpenDocument(path.c_str()); });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        {
            // Free the waiting open, so the test fails instead of hanging.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the open waited";
        }
        EXPECT_FALSE(opened.get());
        EXPECT_EQ(doc.m_text, "mine");
        EXPECT_EQ(m_boxes.Last(),
                  (path + "\nThis is not a regular file, so it cannot be opened.").c_str());
    }
}

// A folder under the name is said to be one, not a file someone holds; the
// folder and the document stay as they were.
TEST_F(DocumentFileTest, AFolderIsNamedAFolderWhenOpenedOrSavedOver)
{
    const std::string folder = m_dir.Path("folder.crv");
    std::filesystem::create_directory(folder);
    FreshLoadNoteDocument doc;
    doc.m_text = "mine";
    EXPECT_FALSE(doc.OnOpenDocument(folder.c_str()));
    EXPECT_EQ(doc.m_text, "mine");
    EXPECT_EQ(m_boxes.Last(),
              (folder + "\nThis is a folder, not a file, so it cannot be opened.").c_str());

    EXPECT_FALSE(doc.OnSaveDocument(folder.c_str()));
    EXPECT_EQ(m_boxes.Last(), ("Unable to write to " + folder + ", it is a folder.").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"folder.crv"}));
}

TEST_F(DocumentFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string path = m_dir.Path("keep.bin");
    WriteAll(path, "old contents");
    EXPECT_THROW(CDocument::WriteFileReplacing(path.c_str(),
                                               [](CFile& file)
                                               {
                                                   file.Write("new", 3);
                                                   AfxThrowArchiveException(
                                                       CArchiveException::genericException);
                                               }),
                 CArchiveException);
    EXPECT_EQ(ReadAll(path), "old contents");
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"keep.bin"}));
}

TEST_F(DocumentFileTest, AReplacedFileKeepsItsPermissionsAndLinks)
{
    const std::string target = m_dir.Path("target.bin");
    const std::string link = m_dir.Path("link.bin");
    WriteAll(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, link);
    CDocument::WriteFileReplacing(link.c_str(), [](CFile& file) { file.Write("new", 3); });
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(target), "new");
    struct stat info = {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(DocumentFileTest, SavingIntoAMissingFolderSaysSo)
{
    NoteDocument doc;
    const std::string path = m_dir.Path("no/such/folder/note.bin");
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(m_boxes.Last(), (path + "\nCannot find this file.\nPlease verify that the correct "
                                      "path and file name are given.")
                                  .c_str());
}

TEST_F(DocumentFileTest, SaveModifiedAsksOnlyWhenModified)
{
    NoteDocument doc;
    const std::string path = m_dir.Path("ask.bin");
    doc.SetPathName(path.c_str(), FALSE);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(m_boxes.Count(), 0u);

    doc.SetModifiedFlag();
    m_boxes.Script({IDCANCEL, IDNO, IDYES});
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(m_boxes.Texts()[0], ("Save changes to " + path + "?").c_str());
    EXPECT_FALSE(doc.IsModified());

    NoteDocument untitled;
    EXPECT_FALSE(untitled.DoFileSave()); // no path: the window layer asks for one
}

// ---- Messages

TEST(DocumentMessageTest, FailuresAreReportedInTheFrameworksWords)
{
    struct Case
    {
        const char* what;
        std::function<const std::exception*()> make;
        BOOL saving;
        const char* text;
    };
    static const CFileException denied(CFileException::accessDenied);
    static const CFileException full(CFileException::diskFull);
    static const CFileException hard(CFileException::hardIO);
    static const CArchiveException badClass(CArchiveException::badClass);
    static const CArchiveException generic(CArchiveException::genericException);
    static const std::bad_alloc noMemory;
    static const std::runtime_error other("?");
    const Case cases[] = {
        {"denied reading", [] { return &denied; }, FALSE,
         "Unable to read from f.crv, it is opened by someone else."},
        {"denied writing", [] { return &denied; }, TRUE,
         "Unable to write to f.crv, it is read-only or opened by someone else."},
        {"disk full", [] { return &full; }, TRUE, "Destination disk drive is full."},
        {"read error", [] { return &hard; }, FALSE,
         "An unexpected error occurred while reading f.crv."},
        {"write error", [] { return &hard; }, TRUE,
         "An unexpected error occurred while writing f.crv."},
        {"bad class", [] { return &badClass; }, FALSE,
         "Unexpected file format.\nThe data contains an object of an unexpected or unknown "
         "kind."},
        {"archive failure on saving", [] { return &generic; }, TRUE,
         "Failed.\nAn unexpected error occurred while reading or writing the data."},
        {"memory", [] { return &noMemory; }, FALSE, "Out of memory."},
        {"anything else", [] { return &other; }, FALSE, "Failed."},
    };
    for (const Case& c : cases)
    {
        ScriptedMessageBoxes boxes;
        NoteDocument doc;
        doc.ReportSaveLoadException("f.crv", c.make(), c.saving, "Failed.");
        EXPECT_EQ(boxes.Last(), c.text) << c.what;
    }
}

} // namespace

// ---- Temporary files of interrupted saves

namespace
{
// Sets the file's modification time `seconds` into the past.
void AgeFile(const std::string& path, int seconds)
{
    const timespec old{::time(nullptr) - seconds, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Unnamed temporary files on or off for one test.
class TemporaryFileWay
{
public:
    explicit TemporaryFileWay(bool unnamed) : m_previous(CDocument::s_bUnnamedTemporaryFiles)
    {
        CDocument::s_bUnnamedTemporaryFiles = unnamed;
    }
    ~TemporaryFileWay() { CDocument::s_bUnnamedTemporaryFiles = m_previous; }

private:
    bool m_previous;
};

// A child process that starts to save `path` and is killed while it writes.
void KillASaveWhileItWrites(const std::string& path)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        CDocument::WriteFileReplacing(path.c_str(),
                                      [&](CFile& file)
                                      {
                                          file.Write("half of the new", 15);
                                          (void)::write(ready[1], "w", 1);
                                          for (;;)
                                              ::pause();
                                      });
        ::_exit(0);
    }
    // Only the child holds the writing end: a child that ends without
    // writing (its save failed early) gives end of file, not a wait for ever.
    ::close(ready[1]);
    char signal = 0;
    const ssize_t got = ::read(ready[0], &signal, 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ASSERT_EQ(got, 1) << "the child ended before it wrote";
}
} // namespace

TEST_F(DocumentFileTest, AKilledSaveLeavesNoTemporaryFileBehind)
{
    for (const bool unnamed : {true, false})
    {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        TemporaryFileWay way(unnamed);
        const std::string path = m_dir.Path("killed.crv");
        WriteAll(path, "old contents");
        KillASaveWhileItWrites(path);
        EXPECT_EQ(ReadAll(path), "old contents");
        if (unnamed)
        {
            EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"killed.crv"}));
            continue;
        }
        // A named one outlives its writer only until the next save in the
        // folder once it is no longer new.
        std::vector<std::string> names = m_dir.Names();
        ASSERT_EQ(names.size(), 2u);
        AgeFile(m_dir.Path(names[0]), 60);
        CDocument::WriteFileReplacing(m_dir.Path("other.crv").c_str(),
                                      [](CFile& file) { file.Write("x", 1); });
        EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"killed.crv", "other.crv"}));
        std::filesystem::remove(m_dir.Path("other.crv"));
    }
}

TEST_F(DocumentFileTest, OnlyAbandonedTemporaryFilesAreCleanedUp)
{
    struct Case
    {
        const char* name;
        int age;
        bool locked;
        bool removed;
    };
    const Case cases[] = {
        {".a.crv.tmpabcd1234", 60, false, true},  // left by a killed save
        {".b.crv.tmpabcd1234", 60, true, false},  // a save still writing
        {".c.crv.tmpabcd1234", 0, false, false},  // just made, not locked yet
        {".d.crv.tmpABCD1234", 60, false, false}, // not one of ours
        {"e.crv.tmpabcd1234", 60, false, false},  {".f.crv.tmpabcd12345", 60, false, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases)
    {
        const std::string path = m_dir.Path(c.name);
        WriteAll(path, "partial");
        AgeFile(path, c.age);
        if (c.locked)
        {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
    }
    CDocument::WriteFileReplacing(m_dir.Path("new.crv").c_str(),
                                  [](CFile& file) { file.Write("new", 3); });
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(m_dir.Path(c.name)), !c.removed) << c.name;
    EXPECT_EQ(ReadAll(m_dir.Path("new.crv")), "new");
    for (const int fd : locks)
        ::close(fd);
}

TEST_F(DocumentFileTest, TheStepBeforeReplacingSeesTheOldFileAndCanStopTheSave)
{
    for (const bool unnamed : {true, false})
    {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        TemporaryFileWay way(unnamed);
        const std::string path = m_dir.Path("step.bin");
        WriteAll(path, "old");
        std::string seen;
        CDocument::WriteFileReplacing(
            path.c_str(), [](CFile& file) { file.Write("new", 3); }, [&] { seen = ReadAll(path); });
        EXPECT_EQ(seen, "old");
        EXPECT_EQ(ReadAll(path), "new");

        EXPECT_THROW(CDocument::WriteFileReplacing(
                         path.c_str(), [](CFile& file) { file.Write("newer", 5); },
                         [] { throw CFileException(CFileException::genericException); }),
                     CFileException);
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"step.bin"}));
    }
}

// A full disk: a small file system of its own where the test may mount one,
// else a write that fails the way a full disk fails.
TEST_F(DocumentFileTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
    const std::string mountPoint = m_dir.Path("small");
    std::filesystem::create_directory(mountPoint);
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0;
    const std::string path = mountPoint + "/full.bin";
    WriteAll(path, "old contents");
    const std::string big(mounted ? 256 * 1024 : 16, 'x');
    NoteDocument doc;
    doc.m_text = big.c_str();
    if (mounted)
        EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    else
        EXPECT_THROW(
            CDocument::WriteFileReplacing(path.c_str(), [](CFile&)
                                          { CFileException::ThrowOsError(ENOSPC, "full.bin"); }),
            CFileException);
    EXPECT_EQ(ReadAll(path), "old contents");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mountPoint))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"full.bin"}));
    if (mounted)
    {
        EXPECT_EQ(m_boxes.Last(), "Destination disk drive is full.");
        ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
}
