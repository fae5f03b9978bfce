#pragma once
// The document of the document/view model without any window: the data a
// program works on, its path and title, a modified flag, and the views that
// show it, which it tells of changes through UpdateAllViews. Window classes
// derive from a widget class and from CView; the document only knows them as
// CView.
//
// Files: opening reads the whole file (up to GetMaxLoadSize bytes) and
// parses it into a fresh document of the same kind (CreateLoadTarget) before
// the current contents are replaced (AdoptContents), so a file that fails to
// read leaves the document as it was. Saving replaces the file through
// FileReplacement: a temporary file in the same folder (one without a name
// where the file system allows it), synced and renamed over the old one, so
// the old file survives any failure and a killed save leaves no temporary
// file behind. Failures are reported with ReportSaveLoadException in the
// framework's words.
//
// Everything here runs on the user-interface thread.

#include "base/ObList.h"
#include "base/Object.h"
#include "base/String.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CFile;
class CView;

class CDocument : public CObject
{
    DECLARE_DYNAMIC(CDocument)

public:
    // A file larger than this is refused on opening with a message.
    static constexpr ULONGLONG kDefaultMaxLoadSize = 512ull << 20;

    // Told of every path a document takes with SetPathName(path, TRUE): the
    // program's recent-file list installs one. Returns the handler it
    // replaced; an empty handler removes it.
    using RecentFileHandler = std::function<void(const CString& pathName)>;
    static RecentFileHandler SetRecentFileHandler(RecentFileHandler handler);

    CDocument();
    // Detaches the views that are still attached (they are not deleted).
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the path and makes its file name the title; with `addToMRU` the
    // recent-file handler hears of it.
    virtual void SetPathName(LPCTSTR pathName, BOOL addToMRU = TRUE);
    // The document has no file any more (its contents came from elsewhere);
    // the title stays.
    void ClearPathName() { m_strPathName.Empty(); }

    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL modified = TRUE);

    // Views: attaching sets the view's document; a view attached to another
    // document is moved. Views are not owned.
    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;
    // Calls OnUpdate of every view except `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // A new, empty document: DeleteContents, no path, not modified.
    virtual BOOL OnNewDocument();
    // Reads the file (see above); not modified afterwards. False, with the
    // failure reported, when it cannot be read; the contents are then as
    // they were.
    virtual BOOL OnOpenDocument(LPCTSTR pathName);
    // Writes the document to the file (see above); not modified afterwards.
    // False, with the failure reported, when it cannot be written; the file
    // is then as it was.
    virtual BOOL OnSaveDocument(LPCTSTR pathName);
    // Empties the document and detaches its views.
    virtual void OnCloseDocument();
    // Empties the document's data; the base has none.
    virtual void DeleteContents() {}

    // Writes the document's file to `pathName` as saving would, but keeps
    // the document's path and modified flag and runs no save step of the
    // kind (a copy to mail). False, with the failure reported, when it
    // cannot be written.
    BOOL WriteCopy(LPCTSTR pathName);
    // Saves to `pathName`, or to the document's own path when that is null
    // or empty (false when there is none: asking the user for a name is the
    // window layer's part). With `replace` the document takes the new path.
    virtual BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE);
    BOOL DoFileSave() { return DoSave(m_strPathName); }
    // When modified, asks "Save changes to <name>?": Yes saves, No goes on,
    // Cancel (or a failed save) gives false.
    virtual BOOL SaveModified();

    // Shows the message for a failed load or save: the framework's text for
    // the cause of `e`, or `defaultPrompt` when none fits.
    virtual void ReportSaveLoadException(LPCTSTR pathName, const std::exception* e, BOOL saving,
                                         LPCTSTR defaultPrompt);

    // Writes `path` through FileReplacement: a temporary file in its folder
    // that is synced and then renamed over it, removed on failure.
    // `beforeReplace` runs once the new file is complete on the disk, just
    // before it replaces the old one; what it throws abandons the write.
    // One sync of the file and one of the folder. Temporary files that
    // killed writes left in the folder are removed; those of writes still
    // running never are. A file that existed keeps its permissions. Throws
    // CFileException or whatever `write` or `beforeReplace` throws.
    static void WriteFileReplacing(LPCTSTR path, const std::function<void(CFile& file)>& write,
                                   const std::function<void()>& beforeReplace = {});
    // Gives the file `existing` the name `path` as well (a hard link, through
    // a temporary name renamed over `path`), so that `path` then holds the
    // bytes `existing` holds without a copy. A file that is later written
    // through WriteFileReplacing gets a new inode, so the two never change
    // together. False, with nothing changed, where it cannot be done: another
    // file system, no hard links, or an `existing` that has other names
    // already (which a program could change in place).
    static bool LinkReplacing(LPCTSTR existing, LPCTSTR path);
    // Off, temporary files always get a name (as on file systems that
    // cannot make them without one); for tests of that way.
    static bool s_bUnnamedTemporaryFiles;

protected:
    // A fresh document of the same kind that a file is read into, set up so
    // that reading gives what reading in place would (the base calls its
    // DeleteContents first). Null reads in place: DeleteContents, then the
    // file, and DeleteContents again when that fails.
    virtual std::unique_ptr<CDocument> CreateLoadTarget() { return nullptr; }
    // Takes over the contents of a load target that was read successfully.
    virtual void AdoptContents(CDocument& loaded) {}
    // Saving: the new file is complete on the disk and about to replace the
    // old one. What this throws fails the save, and the old file stays.
    virtual void OnFileWritten(LPCTSTR pathName) {}
    // The largest file OnOpenDocument reads.
    virtual ULONGLONG GetMaxLoadSize() const { return kDefaultMaxLoadSize; }

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CObList m_viewList;

private:
    // Writes the archive of Serialize to the file (WriteFileReplacing).
    void WriteArchive(LPCTSTR pathName, const std::function<void()>& beforeReplace);
    void LoadFromBytes(CDocument& target, std::vector<BYTE>& bytes, LPCTSTR pathName);
};
