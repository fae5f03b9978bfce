#pragma once
// The label server's document and the object its automation interface
// drives: the pages of one label (each with its sheet and objects), the
// merge-field names and merge data, the summary information and the print
// job. It reads and writes the label file and answers the interface's
// methods; failures come back as results, with the reason in GetLastError
// (a hidden server shows no message).

#include "base/Rect.h"
#include "base/String.h"
#include "com/Variant.h"
#include "objects/Cutline.h"
#include "objects/TextFieldCursor.h"
#include "objects/TlObj.h"
#include "printing/TlPrintJob.h"
#include "server/CompoundFile.h"
#include "server/DBMerge.h"
#include "server/DocBarcodeHost.h"
#include "server/LayoutPageList.h"
#include "server/SummaryInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CBitmapObj;
class CDC;
class CDib;
class CTextObj;
class CTlItem;

class CFontObj;

// A line of the label server's log on its standard error: "qlabcom: "
// and the message in UTF-8.
void LogToStandardError(const CString& message);

class CTlDoc : public ILabelDocument, public ICutlineDocument
{
public:
    static constexpr WORD kMagic = 0x544C;
    static constexpr WORD kVersion = 0x0420;
    static constexpr DWORD kFlagImported = 1;
    static constexpr DWORD kFlagExportBitmap = 2;
    static constexpr long kKeepJobOpen = 0x40000000;

    CTlDoc();
    ~CTlDoc() override;

    // --- The automation interface (dispatch ids 1 to 14) ---
    BOOL Open(const CString& argument);
    // Loads the label file `file` (no options) as Open does: the label keeps
    // its path, so a window shows its name and a save goes back to it, and
    // the text index is built; FALSE with the reason as the last error.
    BOOL OpenFile(const CString& file);
    BOOL Close();
    BOOL Export(long type, const CString& path, long value);
    // Reads an object-list file (Export type 3) into `objects`; false, with
    // the reason, when it cannot be read or comes from a later version.
    static bool ReadObjectList(const CString& path, CTlObjList& objects, CString& error);
    // Writes the one-picture copy of Export type 1 (the document's own save
    // when not given); the page gets its objects back whatever it does.
    std::function<BOOL(const CString& path)> m_saveCopy;
    long GetTextCount();
    BOOL GetText(long index, CString& text);
    BOOL SetText(long index, const CString& text);
    BOOL GetFontInfo(long index, CString& info);
    BOOL SetFontInfo(long index, const CString& info);
    COleVariant GetSheetSize(short code);
    // TRUE when the label was printed (or added to the open job).
    BOOL DoPrint(long options, const CString& job);
    BOOL Save();
    BOOL SetBarcodeData(long index, const CString& data);
    BOOL ReplaceImageFile(long index, const CString& path, long mode);
    long GetTextIndex(const CString& text);

    // --- The document ---
    BOOL OnNewDocument();
    // Attaches the printer of that name to the current sheet, which takes
    // its media; FALSE when the printer list has no such printer.
    BOOL ChangePrinter(const CString& name);
    BOOL OnOpenDocument(const CString& path);
    BOOL OnSaveDocument(const CString& path);
    void DeleteContents();
    void Serialize(CArchive& ar);
    // The "Contents" stream of the document, and reading one.
    std::vector<BYTE> WriteContents();
    void ReadContents(const std::vector<BYTE>& bytes);

    // The label area and origin of the current page (1/720 inch).
    BOOL GetLabelRect(CRect& rect, CPoint& origin, BOOL fit);
    // Draws the current page: background, then every object in list order.
    void DrawObjects(CDC* dc, const CRect* clip, int flags);
    // The label's paper in its shape (rectangle, round or die-cut) with
    // the paper colour, and the clip to that shape. Modes: 2 the printer's
    // own media, 9 on screen with its outline, 5 plain; 0x80 clips.
    static constexpr int kOutlinePrinterMedia = 2;
    static constexpr int kOutlineScreen = 9;
    static constexpr int kOutlinePlain = 5;
    static constexpr int kOutlineClip = 0x80;
    void DrawLabelOutline(CDC* dc, int mode);
    // A window shows the document: its label is drawn with an outline.
    void SetHasFrame(bool frame) { m_bHasFrame = frame; }
    // On screen: the badge with the field's number beside every text-bearing
    // object of the current page that a merge field fills.
    void DrawFieldNumbers(CDC* dc);
    // The topmost object of the current page containing the point (the
    // last one drawn, which covers the others there), of the class when
    // one is given.
    CTlObj* ObjectAtPoint(POINT point, const CRuntimeClass* runtimeClass = nullptr);
    // The object after (or, `backwards`, before) the topmost one at the
    // point that also lies under it, leaving out `exclude` and, with a
    // non-zero `code`, objects that do not answer QueryState(code); the
    // search wraps round the list once.
    CTlObj* NextObjectAtPoint(POINT point, const std::vector<CTlObj*>* exclude, bool backwards,
                              int code);
    // Draws `objects` (the whole current page when null) into `bitmap` at
    // `dpi` (0 or less: the printer's, else 96). Flag 1: the label area
    // whatever the objects; flag 2: no colours set and the background drawn.
    BOOL RenderToBitmap(CBitmapObj& bitmap, const std::vector<CTlObj*>* objects, int dpi,
                        int flags);
    // --- Merge ---
    BOOL ReopenDatabase(const CString* path = nullptr);
    void ResetMergeBindings(bool remove);
    void FillMergeFields(bool names, bool keep);
    // With bindings and `names`: each bound object's field is found again
    // by its caption (and, unless `keep`, entered in the merge data);
    // otherwise the object drops its binding (`keep`) or the merge data
    // drops it.
    void RefreshMergeTexts(bool names, bool keep);
    // The next object after `after` (first when none) in document order
    // answering QueryState(code); with `descend` the members of groups and
    // tables take the place of their group.
    static CTlObj* FindObjectInGroups(CTlObjList& list, int code, CTlObj* after, bool descend,
                                      bool* atTopLevel = nullptr);
    int GetObjectsBounds(CRect& bounds, const CRect* area = nullptr);
    // The same over the objects of any list.
    static int ObjectsBounds(CTlObjList& objects, CRect& bounds, const CRect* area = nullptr);
    // The cut pieces of the current page's label (none when it prints
    // whole), from its cut line.
    std::vector<CRect> GetPieceRects();
    // How far along the tape the current page's objects reach (label
    // units), for a label whose printable area starts at `origin`.
    long long TapeObjectsFar(const CPoint& origin);
    // False, with the reason as the last error, when a tape label is longer
    // than any page its printer makes.
    bool CheckTapeLength();
    // The current page's sheet and printer as its cut line sees them.
    bool GetCutlineSheet(CutlineSheet& sheet) override;
    // The label's serial number as its first barcode holds it (the
    // barcode SetBarcodeData index 0 fills); empty without one.
    CString GetSerialText();
    // Moves every object of the current page, as one undo step.
    void MoveAllObjects(int dx, int dy);
    // Moves these objects of the current page, as one undo step.
    void MoveObjects(const std::vector<CTlObj*>& objects, int dx, int dy);
    // Runs a picture command (brightness, contrast, colour effect) on an
    // object of the current page, the object's state kept as an undo step
    // first; FALSE when the command changes nothing.
    BOOL DoObjectCommand(CTlObj* object, UINT id);
    void RecordUndo(CTlObj* object, int kind, int stepKind);
    void EndUndoStep() { m_nUndoLatch = -1; }
    // The Edit menu's undo and redo: one step of the current page's
    // history; each is enabled while it has a step to take.
    void OnEditUndo();
    void OnEditRedo();
    bool CanUndo() const { return m_pages.GetCurrent().m_undo.GetUndoCount() > 0; }
    bool CanRedo() const { return m_pages.GetCurrent().m_undo.GetRedoCount() > 0; }

    CLayoutPageList& GetPages() { return m_pages; }
    CLayoutPage& GetCurrentPage() { return m_pages.GetCurrent(); }
    CDBMerge& GetMerge() { return m_merge; }
    CSummaryInfo& GetSummary() { return *m_pSummary; }
    std::vector<CString>& GetMergeFieldNames() { return m_mergeFieldNames; }
    int GetMergeFieldCount() const override { return static_cast<int>(m_mergeFieldNames.size()); }
    CString GetMergeFieldText(int field, BOOL names) const override;
    // Objects report a changed look here, with a hint of what to redraw; a
    // window showing the document hooks `m_onObjectChanged` to redraw them.
    void UpdateObjectViews(CTlObj* object, int hint = kHintObject) override;
    std::function<void(CTlObj*, int)> m_onObjectChanged;
    // The list that holds the object is a page's, or the member list of
    // the group (or text) it belongs to, on any page; a table's contents
    // stand in no list and get none.
    std::vector<CTlObj*> GetObjectsAfter(const CTlObj* object) override;
    const CString& GetPathName() const { return m_strPathName; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) override { m_bModified = modified; }
    DWORD GetFlags() const { return m_dwFlags; }
    CTlPrintJob& GetPrintJob() { return m_printJob; }
    int GetUndoMax() const { return m_nUndoMax; }
    void SetUndoMax(int steps) { m_nUndoMax = std::max(1, steps); }

    // Why the last method failed (empty after a success).
    const CString& GetLastError() const { return m_strLastError; }
    // Records a failure the log already holds (a box a hidden server
    // answered itself).
    void NoteFailure(const CString& reason) { m_strLastError = reason; }
    // Where the reasons go as well (the server's log).
    void SetMessageSink(std::function<void(const CString&)> sink)
    {
        m_messageSink = std::move(sink);
    }

    // The title of the document's frame, "Tagkit - " and the document's
    // name; a print job without a name of its own takes it.
    CString GetWindowTitle() const;

private:
    // A new or opened label's summary information, its author the user's.
    static std::unique_ptr<CSummaryInfo> MakeSummary();
    std::vector<CTlObj*> TextObjects();
    // The text lines of the current page, numbered over its text objects.
    CTextFieldCursor TextFields();
    void RebuildTextIndex();
    // Adds the arranged texts the summary's "<Arrange>=" descriptors set
    // along the page's arrangement fields.
    void ScanArrangeFields();
    // The sheet takes its label printer's paper (code 542: keeping its
    // margins).
    static void RefreshSheet(CLayoutSheet& sheet);
    // The page's sheet asks its label printer for its media (on Open, on
    // each page of an older file and when the label is given a printer); a
    // label the answer would cut keeps its size and margins.
    void RefreshKeepingLayout(CLayoutPage& page);
    // The embedded items: those the objects of every page hold (each told
    // its object), then those only the file's item list named.
    std::vector<CTlItem*> LiveItems();
    void ReadItems(CArchive& ar);
    void WriteItems(CArchive& ar);
    // Gives a cloned item that still shares its original's number a number
    // and a copy of the storage of its own.
    void SeparateClonedItems();
    // The storages of the items still on the label, as they were read.
    std::vector<StorageNode> LiveEmbeddings();
    // The current page's cut line, brought up to date.
    CCutline& CurrentCuts();
    void AttachPrinters();
    // Tells every object of every page that it belongs to this document.
    void AdoptObjects();
    // Every page's cut line takes the document and computes its cuts.
    void AdoptCutlines();
    // The picture of `objects` (all of the current page when null) over
    // `area` at `dpi`; null when it cannot be made.
    std::unique_ptr<CDib> RenderArea(const CRect& area, const std::vector<CTlObj*>* objects,
                                     int dpi, int flags);
    int RenderResolution(int dpi);
    BOOL ExportBitmapCopy(const CString& path);
    BOOL ExportImage(const CString& path, long dpi);
    void Fail(const CString& reason);
    void Succeed() { m_strLastError.Empty(); }

    CString m_strPathName;
    CString m_strTitle;
    bool m_bModified = false;
    std::map<CString, long> m_textIndex;
    std::unique_ptr<CSummaryInfo> m_pSummary;
    DWORD m_dwFlags = 0;
    std::vector<CString> m_mergeFieldNames;
    CDBMerge m_merge;
    CRect m_cachedRect;
    int m_nUndoLatch = -1;
    bool m_bHasFrame = false;
    int m_nUndoMax = 10;
    int m_nObjectCount = 0;
    CLayoutPageList m_pages;
    // Tells the barcodes about this label's printer and sheet.
    CDocBarcodeHost m_barcodeHost{m_pages};
    CTlPrintJob m_printJob;
    // The embedded items in the order the file listed them, the items no
    // object holds, and the items' storages as read.
    std::vector<CTlItem*> m_itemOrder;
    std::vector<std::unique_ptr<CTlItem>> m_looseItems;
    std::vector<StorageNode> m_embeddings;
    // The root's streams and storages the label server does not write
    // itself, and its class id, as the label's own file holds them.
    struct KeptParts
    {
        std::vector<StorageNode> others;
        std::array<BYTE, 16> rootClassId{};
    } m_keptParts;
    CString m_strLastError;
    // The server's log (its standard error) unless a caller takes the
    // messages itself.
    std::function<void(const CString&)> m_messageSink = LogToStandardError;
};
