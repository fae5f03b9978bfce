#include "server/TlDoc.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/FileException.h"
#include "base/MemFile.h"
#include "gdi/BmpFile.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "image/FileHelpers.h"
#include "objects/ArrangeObj.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/GrpObj.h"
#include "objects/ImageObj.h"
#include "objects/LabelGeometry.h"
#include "objects/PicturePrinting.h"
#include "objects/RecordIo.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlOleObj.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "server/CompoundFile.h"
#include "server/LegacyLabelImport.h"
#include "server/ProfileHelpers.h"
#include "server/TlItem.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
constexpr WORD kVersion0300 = 0x0300;
constexpr WORD kVersion0400 = 0x0400;
constexpr int kStateTextLines = 4;
constexpr int kStateMergeBound = 15;
constexpr long long kMaxPictureFile = 64LL * 1024 * 1024;
constexpr int kEffectBase = 14610;
// The sheet asks its printer for its paper again, keeping its margins.
constexpr DWORD kRefreshKeepMargins = 542;
// The kinds of undo step the document begins.
constexpr int kStepPictureGrade = 1204;
constexpr int kStepMoveAll = 1;
constexpr DWORD kRefreshForJob = 0x8000021E;
constexpr DWORD kRefreshForCutJob = 0xA000021E;

// Finds the list under `list` (itself or, depth first, a member list)
// that holds `object`; `after` gets the objects that follow it there.
bool ObjectsAfterIn(CTlObjList& list, const CTlObj* object, std::vector<CTlObj*>& after)
{
    const int at = list.Find(object);
    if (at >= 0)
    {
        for (int i = at + 1; i < list.GetCount(); ++i)
            after.push_back(list.GetAt(i));
        return true;
    }
    for (CTlObj* each : list)
        if (CTlObjList* members = each->GetMembers())
            if (ObjectsAfterIn(*members, object, after))
                return true;
    return false;
}

// Objects of `list` in document order; with `descend` the members of groups
// and tables stand in place of their owner.
void Collect(CTlObjList& list, bool descend, std::vector<CTlObj*>& out)
{
    for (CTlObj* object : list)
    {
        if (descend)
        {
            if (auto* group = dynamic_cast<CGrpObj*>(object))
            {
                Collect(group->m_members, true, out);
                continue;
            }
            if (auto* table = dynamic_cast<CTableObj*>(object))
            {
                for (const auto& cell : table->GetCells())
                    if (cell->m_pContent)
                        out.push_back(cell->m_pContent.get());
                continue;
            }
        }
        out.push_back(object);
    }
}

// Unbinds the object and every member of it: a group or table answers for
// its members, so they must not keep the binding it drops.
void DropBindings(CTlObj& object)
{
    object.m_nMergeField = 0;
    if (auto* group = dynamic_cast<CGrpObj*>(&object))
        for (CTlObj* member : group->m_members)
            DropBindings(*member);
    if (auto* table = dynamic_cast<CTableObj*>(&object))
        for (const auto& cell : table->GetCells())
            if (cell->m_pContent)
                DropBindings(*cell->m_pContent);
}

bool ReadHead(const CString& path, std::vector<BYTE>& bytes, size_t count)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(count, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes, long long limit)
{
    if (filehelpers::GetFileLength(path) > limit)
        return false;
    std::optional<std::vector<BYTE>> whole = filehelpers::ReadWholeFile(path);
    if (!whole)
        return false;
    bytes = std::move(*whole);
    return true;
}

} // namespace

CTlDoc::CTlDoc()
{
    m_pSummary = std::make_unique<CSummaryInfo>();
    // The job shows its failures in a box (which a hidden server logs);
    // the document only needs to know the print failed.
    m_printJob.SetErrorHandler([this](const CString& message) { NoteFailure(message); });
    OnNewDocument();
}

CTlDoc::~CTlDoc() = default;

void CTlDoc::Fail(const CString& reason)
{
    m_strLastError = reason;
    if (m_messageSink)
        m_messageSink(reason);
}

// --- Document ---------------------------------------------------------------

BOOL CTlDoc::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    m_strTitle = "Untitled";
    m_pSummary = std::make_unique<CSummaryInfo>();
    m_pSummary->StartNew("Tagkit");
    AttachPrinters();
    m_pages.GetCurrent().m_sheet.TakePrinterDefaults();
    m_bModified = false;
    return TRUE;
}

void CTlDoc::DeleteContents()
{
    m_cachedRect.SetRectEmpty();
    // The index answers for the label it was built from; an open that
    // fails leaves none to answer from.
    m_textIndex.clear();
    m_itemOrder.clear();
    m_looseItems.clear();
    m_embeddings.clear();
    m_merge.Clear();
    m_mergeFieldNames.clear();
    m_pages.Reset();
    m_nObjectCount = 0;
    m_nUndoLatch = -1;
}

void CTlDoc::AttachPrinters()
{
    for (int i = 0; i < m_pages.GetCount(); ++i)
        m_pages.GetAt(i).m_sheet.AttachPrinter();
}

void CTlDoc::AdoptObjects()
{
    for (int i = 0; i < m_pages.GetCount(); ++i)
        for (CTlObj* object : m_pages.GetAt(i).m_objects)
            object->SetDocument(this);
}

void CTlDoc::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    ar.SetStringRule(CArchive::StringRule::older);
    if (ar.IsStoring())
    {
        ar << kMagic << kVersion;
        ar.WriteCount(m_mergeFieldNames.size());
        for (const CString& name : m_mergeFieldNames)
            ar << name;
        // The merge record has no stored form; a flag of 1 would make the
        // file unreadable, so a label is always written without it.
        ar << WORD{0};
        ar << m_pages.GetCurrent().GetName();
        m_pages.Serialize(ar, (m_dwFlags & kFlagExportBitmap) != 0);
        WriteItems(ar);
        return;
    }
    const WORD magic = LoadWord(ar);
    const WORD version = LoadWord(ar);
    if (magic != kMagic ||
        (version != kVersion0300 && version != kVersion0400 && version != kVersion))
        AfxThrowArchiveException(CArchiveException::badIndex);
    auto readMerge = [&]
    {
        if (LoadWord(ar) != 0)
            m_merge.Serialize(ar); // refuses: the record has no stored form
    };
    if (version == kVersion0300)
    {
        CLayoutPage& page = m_pages.GetCurrent();
        page.m_sheet.Serialize(ar);
        readMerge();
        page.m_background.Serialize(ar);
        page.m_objects.Serialize(ar);
    }
    else
    {
        m_mergeFieldNames.clear();
        if (version == kVersion)
        {
            const DWORD_PTR names = ar.ReadCheckedCount(1);
            for (DWORD_PTR i = 0; i < names; ++i)
            {
                CString name;
                ar >> name;
                m_mergeFieldNames.push_back(name);
            }
        }
        readMerge();
        CString current;
        ar >> current;
        m_pages.Serialize(ar);
        m_pages.SelectPage(current);
    }
    ReadItems(ar);
}

std::vector<CTlItem*> CTlDoc::LiveItems()
{
    std::vector<CTlItem*> items;
    for (int p = 0; p < m_pages.GetCount(); ++p)
    {
        std::vector<CTlObj*> all;
        Collect(m_pages.GetAt(p).m_objects, true, all);
        for (CTlObj* object : all)
            if (auto* ole = dynamic_cast<CTlOleObj*>(object))
                if (auto* item = dynamic_cast<CTlItem*>(ole->m_pItem.get()))
                {
                    item->SetOwner(ole);
                    items.push_back(item);
                }
    }
    for (const auto& loose : m_looseItems)
        items.push_back(loose.get());
    return items;
}

void CTlDoc::ReadItems(CArchive& ar)
{
    using namespace labelrecord;
    m_itemOrder.clear();
    m_looseItems.clear();
    // The objects of the pages hold their items already; the list names
    // them again (references), and may hold items no object shows.
    const std::vector<CTlItem*> onLabel = LiveItems();
    const DWORD count = LoadDword(ar);
    if (count > static_cast<DWORD>(onLabel.size()) + 1024)
        ThrowBadIndex(ar);
    for (DWORD i = 0; i < count; ++i)
    {
        CObject* object = ar.ReadObject(nullptr);
        auto* item = dynamic_cast<CTlItem*>(object);
        if (item == nullptr)
        {
            if (object != nullptr && !ar.LastReadWasReference())
                delete object;
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName.GetString());
        }
        if (!ar.LastReadWasReference())
            m_looseItems.emplace_back(item);
        m_itemOrder.push_back(item);
    }
}

void CTlDoc::WriteItems(CArchive& ar)
{
    // The order read first, then items added since; an item whose object
    // went is not written.
    const std::vector<CTlItem*> live = LiveItems();
    std::vector<CTlItem*> written;
    for (CTlItem* item : m_itemOrder)
        if (std::find(live.begin(), live.end(), item) != live.end())
            written.push_back(item);
    for (CTlItem* item : live)
        if (std::find(written.begin(), written.end(), item) == written.end())
            written.push_back(item);
    ar << static_cast<DWORD>(written.size());
    for (CTlItem* item : written)
        ar.WriteObject(item);
}

void CTlDoc::SeparateClonedItems()
{
    // A cloned item names its original's storage; each item after the first
    // of a number takes the first number no item or storage holds, and a
    // copy of the storage under it, so no two items share one.
    const std::vector<CTlItem*> live = LiveItems();
    const auto taken = [&](DWORD number)
    {
        for (const CTlItem* item : live)
            if (item->GetItemNumber() == number)
                return true;
        const CString name = CTlItem::StorageName(number);
        for (const StorageNode& node : m_embeddings)
            if (node.name == name)
                return true;
        return false;
    };
    std::vector<DWORD> seen;
    for (CTlItem* item : live)
    {
        const DWORD number = item->GetItemNumber();
        if (std::find(seen.begin(), seen.end(), number) == seen.end())
        {
            seen.push_back(number);
            continue;
        }
        DWORD fresh = 1;
        while (taken(fresh))
            ++fresh;
        const CString source = item->GetStorageName();
        item->SetItemNumber(fresh);
        seen.push_back(fresh);
        for (size_t i = 0; i < m_embeddings.size(); ++i)
            if (m_embeddings[i].name == source)
            {
                StorageNode copy = m_embeddings[i];
                copy.name = item->GetStorageName();
                m_embeddings.push_back(std::move(copy));
                break;
            }
    }
}

std::vector<StorageNode> CTlDoc::LiveEmbeddings()
{
    std::vector<StorageNode> kept;
    const std::vector<CTlItem*> live = LiveItems();
    for (const StorageNode& node : m_embeddings)
        for (CTlItem* item : live)
            if (node.name == item->GetStorageName())
            {
                kept.push_back(node);
                break;
            }
    return kept;
}

std::vector<BYTE> CTlDoc::WriteContents()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void CTlDoc::ReadContents(const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
}

BOOL CTlDoc::OnOpenDocument(const CString& path)
{
    std::vector<BYTE> head;
    if (!ReadHead(path, head, LegacyLabelImport::kHeaderSize))
    {
        Fail("The label file \"" + path + "\" cannot be opened.");
        return FALSE;
    }
    if (LegacyLabelImport::IsLegacyFile(head))
    {
        std::vector<BYTE> bytes;
        if (!ReadWholeFile(path, bytes, LabelStreams::kMaxStreamSize))
        {
            Fail("The older label file \"" + path + "\" cannot be read.");
            return FALSE;
        }
        CString damage;
        std::vector<std::unique_ptr<CLayoutPage>> pages;
        if (!LegacyLabelImport::Import(bytes, pages, damage, path))
        {
            Fail(damage);
            return FALSE;
        }
        OnNewDocument();
        if (!pages.empty())
        {
            m_pages.Clear();
            for (auto& page : pages)
                m_pages.Append(std::move(page));
            m_pages.SelectPage("Sheet1");
        }
        AttachPrinters();
        AdoptObjects();
        // The older files marked a binding without its field, and the new
        // document has no fields: no imported object stays bound.
        ResetMergeBindings(false);
        // A damaged record ends the import; what came before it is kept and
        // the user is told.
        if (!damage.IsEmpty())
            Fail(damage);
        m_bModified = true;
        std::string name = std::filesystem::path(path.GetString()).stem().string();
        m_strTitle = name.c_str();
        m_dwFlags |= kFlagImported;
        return TRUE;
    }

    LabelStreams streams;
    CString error;
    if (!CompoundFile::Read(path, streams, error))
    {
        Fail(error);
        return FALSE;
    }
    try
    {
        m_pages.Reset();
        ReadContents(streams.contents);
        if (streams.hasLayouts && !streams.layouts.empty())
        {
            const CString current = m_pages.GetCurrent().GetName();
            m_pages.LoadFromStreams(streams.layouts);
            m_pages.SelectPage(current);
        }
    }
    catch (const CException& e)
    {
        CString reason;
        e.GetErrorMessage(reason);
        DeleteContents();
        Fail("The label file \"" + path + "\" cannot be read: " + reason);
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        DeleteContents();
        Fail("The label file \"" + path + "\" is too large to read.");
        return FALSE;
    }
    m_embeddings = std::move(streams.embeddings);
    m_pSummary = std::make_unique<CSummaryInfo>();
    if (streams.hasSummary)
        m_pSummary->Read(streams.summary);
    m_pSummary->m_clockStart = CSummaryInfo::Now();
    AttachPrinters();
    RefreshKeepingLayout();
    ScanArrangeFields();
    AdoptObjects();
    ReopenDatabase();
    m_nObjectCount = m_pages.GetCurrent().m_objects.GetCount();
    return TRUE;
}

BOOL CTlDoc::ChangePrinter(const CString& name)
{
    CTlPrinterInfo* info = GetPrinterList().FindPrinter(name, 0);
    if (info == nullptr)
        return FALSE;
    m_pages.GetCurrent().m_sheet.SetPrinter(info);
    // A label given another printer is asked of it as an opened one is.
    RefreshKeepingLayout();
    UpdateObjectViews(nullptr, kHintLayout);
    return TRUE;
}

void CTlDoc::RefreshSheet(CLayoutSheet& sheet)
{
    // A label printer gives the sheet its media; an ordinary printer (and
    // the file printer standing in for one) prints the label at its own
    // size, which its paper would replace.
    if (sheet.GetModelCode() != 0)
        sheet.Refresh(kRefreshKeepMargins);
}

void CTlDoc::RefreshKeepingLayout()
{
    // A label (opened, or given a printer by "/D" or the label window's
    // choice) takes its label printer's answer for its media, as
    // a label laid out for that printer's media gives back what it asked
    // for. A label laid out for a size of its own (the main program's
    // labels) would lose lines to the answer: the printer's nearest paper
    // may be shorter, and its unprintable margins move the label's corner
    // past text that starts inside them. Such a label keeps the size and
    // margins it had (its file's), so that it prints as it was laid out.
    CLayoutPage& page = m_pages.GetCurrent();
    CLayoutSheet& sheet = page.m_sheet;
    if (sheet.GetModelCode() == 0)
        return;
    const CLayoutSheet laid = sheet;
    RefreshSheet(sheet);
    CRect area = sheet.GetPaperRect();
    sheet.AdjustRectToMargins(area);
    CRect bounds;
    if (GetObjectsBounds(bounds) == 0)
        return;
    // A continuous tape grows along the feed with its objects.
    if (sheet.IsContinuous())
    {
        if (sheet.IsRotated())
            area.bottom = std::max(area.bottom, bounds.bottom);
        else
            area.right = std::max(area.right, bounds.right);
    }
    if (area.left <= bounds.left && area.top <= bounds.top && bounds.right <= area.right &&
        bounds.bottom <= area.bottom)
        return;
    sheet.m_nWidth = laid.m_nWidth;
    sheet.m_nLength = laid.m_nLength;
    sheet.m_margins = laid.m_margins;
    sheet.m_nMediaId = laid.m_nMediaId;
    sheet.m_nColumns = laid.m_nColumns;
    // It stays continuous only where the printer allows a continuous
    // length (the answer clears it otherwise).
    const WORD kept = CLayoutSheet::kFlagRotated | CLayoutSheet::kFlagContinuous;
    const WORD allowed = static_cast<WORD>(~CLayoutSheet::kFlagContinuous | sheet.m_wFlags);
    sheet.m_wFlags = static_cast<WORD>((sheet.m_wFlags & ~kept) | (laid.m_wFlags & kept & allowed));
}

void CTlDoc::ScanArrangeFields()
{
    // The invisible ellipses of the current page are the arrangement
    // fields; the summary's comments say how text is set along each, and a
    // field they name nowhere (or a label without any) takes the default
    // spec. A field is arranged once: the arranged texts are saved as
    // objects of the page lying on their field, and a field that has one
    // already gains no second (the label saved here and opened again);
    // the descriptors are taken from the summary as well.
    const CString descriptors = m_pSummary->m_strComments;
    CTlObjList& list = m_pages.GetCurrent().m_objects;
    const std::vector<CTlObj*> before(list.begin(), list.end());
    const auto near = [](const CRect& a, const CRect& b)
    {
        const int slack = 4;
        return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack &&
               std::abs(a.right - b.right) <= slack && std::abs(a.bottom - b.bottom) <= slack;
    };
    const auto arranged = [&](const CTlObj* field)
    {
        const CRect rect = field->GetNormalRect();
        for (const CTlObj* object : before)
            if (const auto* text = dynamic_cast<const CArrangeObj*>(object))
                if ((text->m_pBaseShape && near(text->m_pBaseShape->GetNormalRect(), rect)) ||
                    near(text->GetNormalRect(), rect))
                    return true;
        return false;
    };
    int field = 0;
    for (CTlObj* object : before)
        if (CArrangeObj::IsArrangeFieldObject(object))
        {
            ++field;
            if (!arranged(object))
                CArrangeObj::ScanArrangeTags(list, field, descriptors, object);
        }
    if (descriptors.Find("<Arrange>=") >= 0)
        m_pSummary->m_strComments.Empty();
}

BOOL CTlDoc::OnSaveDocument(const CString& path)
{
    m_pSummary->m_strAuthor = ProfileHelpers::GetProfileStringFallback("Settings", "UserName");
    m_pSummary->RecordSave();
    bool cleared = false;
    if (m_merge.HasBindings() && m_pages.CountAnswering(kStateMergeBound) == 0)
    {
        m_merge.Clear();
        cleared = true;
    }
    SeparateClonedItems();
    LabelStreams streams;
    streams.contents = WriteContents();
    streams.summary = m_pSummary->Write();
    streams.embeddings = LiveEmbeddings();
    CString error;
    const bool saved = CompoundFile::Write(path, streams, error);
    if (saved || cleared)
        for (int i = 0; i < m_pages.GetCount(); ++i)
            m_pages.GetAt(i).m_undo.Clear();
    if (!saved)
    {
        Fail(error);
        return FALSE;
    }
    return TRUE;
}

// --- Automation ---------------------------------------------------------------

BOOL CTlDoc::Open(const CString& argument)
{
    Succeed();
    const std::string text = argument.GetString();
    std::string path = text;
    CString printer;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '/')
            continue;
        // A run of two or more slashes belongs to the path, and so does
        // every slash of a path's folders: options follow white space.
        if ((i + 1 < text.size() && text[i + 1] == '/') || i == 0 ||
            (text[i - 1] != ' ' && text[i - 1] != '\t'))
            continue;
        path = text.substr(0, i);
        size_t at = i;
        while (at < text.size() && text[at] == '/')
        {
            const char letter = at + 1 < text.size() ? text[at + 1] : '\0';
            const size_t next = text.find('/', at + 1);
            const std::string value =
                at + 2 <= text.size()
                    ? text.substr(at + 2,
                                  next == std::string::npos ? std::string::npos : next - at - 2)
                    : std::string();
            if (letter == 'D' || letter == 'd')
            {
                printer = CString(value);
                printer.Trim();
                printer.Remove('"');
            }
            at = next == std::string::npos ? text.size() : next;
        }
        break;
    }
    CString file(path);
    file.TrimRight();
    if (file.IsEmpty())
    {
        Fail("No label file was named.");
        return FALSE;
    }

    CLayoutSheet& before = m_pages.GetCurrent().m_sheet;
    const CString oldPrinter = before.GetPrinterName();
    const DWORD oldMedia = before.m_nMediaId;
    const WORD oldColumns = before.m_nColumns;

    // The same file is not read again; names that differ only in case are
    // two files here.
    if (file != m_strPathName && !OpenFile(file))
        return FALSE;

    CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    if (!printer.IsEmpty() && printer != sheet.GetPrinterName())
        ChangePrinter(printer);
    if (sheet.GetPrinterName() != oldPrinter || sheet.m_nMediaId != oldMedia ||
        sheet.m_nColumns != oldColumns)
        m_printJob.EndDoc();
    return TRUE;
}

BOOL CTlDoc::OpenFile(const CString& file)
{
    m_bModified = false;
    DeleteContents();
    if (!OnOpenDocument(file))
    {
        OnNewDocument();
        return FALSE;
    }
    if (m_dwFlags & kFlagImported)
        m_dwFlags &= ~kFlagImported; // an imported file keeps no path
    else
        m_strPathName = file;
    RebuildTextIndex();
    return TRUE;
}

BOOL CTlDoc::Close()
{
    Succeed();
    m_printJob.EndDoc();
    m_bModified = false;
    OnNewDocument();
    m_textIndex.clear();
    return TRUE;
}

BOOL CTlDoc::Export(long type, const CString& argument, long value)
{
    Succeed();
    CString path = argument;
    path.TrimRight();
    switch (type)
    {
    case 0:
        if (path.IsEmpty())
            return Save();
        if (!OnSaveDocument(path))
            return FALSE;
        m_strPathName = path;
        m_bModified = false;
        return TRUE;
    case 1:
        return ExportBitmapCopy(path);
    case 2:
        return ExportImage(argument, value);
    case 3:
    {
        CTlObjList& objects = m_pages.GetCurrent().m_objects;
        std::vector<CTlObj*> kept;
        for (CTlObj* object : objects)
            if (dynamic_cast<CBkgrObj*>(object) == nullptr)
                kept.push_back(object);
        if (kept.empty() || path.IsEmpty())
        {
            Fail("The page has no objects to export.");
            return FALSE;
        }
        try
        {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store, 4096);
                ar.SetStringRule(CArchive::StringRule::older);
                ar << WORD{64} << CString();
                WriteLabelObjects(ar, kept);
                ar.Close();
            }
            std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.GetData()),
                      static_cast<std::streamsize>(file.GetLength()));
            if (!out)
            {
                Fail("The object list \"" + path + "\" cannot be written.");
                return FALSE;
            }
        }
        catch (const CException& e)
        {
            CString reason;
            e.GetErrorMessage(reason);
            Fail(reason);
            return FALSE;
        }
        return TRUE;
    }
    default:
        Fail("This export type is not available.");
        return FALSE;
    }
}

BOOL CTlDoc::ExportBitmapCopy(const CString& path)
{
    if (path.IsEmpty())
    {
        Fail("No file was named for the copy.");
        return FALSE;
    }
    auto picture = std::make_unique<CBitmapObj>();
    if (!RenderToBitmap(*picture, nullptr, 0, 1))
        return FALSE;
    // The copy holds the current page alone, its objects as one picture;
    // the document's own path, summary, objects and modified flag stay.
    CTlObjList& objects = m_pages.GetCurrent().m_objects;
    const CSummaryInfo summary = *m_pSummary;
    const bool modified = m_bModified;
    // The page gets its own objects back however the save ends, an
    // exception of any kind included.
    struct Restore
    {
        CTlDoc& doc;
        CTlObjList& objects;
        std::vector<CTlObj*> own;
        const CSummaryInfo& summary;
        bool modified;
        ~Restore()
        {
            doc.m_dwFlags &= ~kFlagExportBitmap;
            objects.DeleteAll();
            for (CTlObj* object : own)
                objects.AddTail(object);
            *doc.m_pSummary = summary;
            doc.m_bModified = modified;
        }
    } restore{*this, objects, objects.ReleaseAll(), summary, modified};
    objects.AddTail(picture.release());
    m_dwFlags |= kFlagExportBitmap;
    BOOL saved = FALSE;
    try
    {
        saved = m_saveCopy ? m_saveCopy(path) : OnSaveDocument(path);
    }
    catch (const CException& e)
    {
        CString reason;
        e.GetErrorMessage(reason);
        Fail(reason);
    }
    catch (const std::exception& e)
    {
        Fail(e.what());
    }
    return saved;
}

BOOL CTlDoc::ExportImage(const CString& path, long dpi)
{
    if (path.IsEmpty())
    {
        Fail("No file was named for the picture.");
        return FALSE;
    }
    CRect area;
    CPoint origin;
    GetLabelRect(area, origin, TRUE);
    const std::unique_ptr<CDib> dib =
        RenderArea(area, nullptr, RenderResolution(static_cast<int>(dpi)), 0);
    if (!dib)
        return FALSE;
    ImageFormat format = CImageFile::FormatFromName(path);
    if (format == ImageFormat::Unknown)
        format = ImageFormat::Bmp;
    CString error;
    if (!CImageFile::Save(path, *dib, format, error))
    {
        Fail(error);
        return FALSE;
    }
    return TRUE;
}

std::vector<CTlObj*> CTlDoc::TextObjects()
{
    std::vector<CTlObj*> all;
    Collect(m_pages.GetCurrent().m_objects, true, all);
    std::vector<CTlObj*> texts;
    for (CTlObj* object : all)
        if (object->QueryState(kStateTextLines) != 0)
            texts.push_back(object);
    return texts;
}

CTextFieldCursor CTlDoc::TextFields()
{
    return CTextFieldCursor([this] { return TextObjects(); });
}

long CTlDoc::GetTextCount()
{
    return TextFields().GetCount();
}

BOOL CTlDoc::GetText(long index, CString& text)
{
    Succeed();
    if (!TextFields().GetText(index, text))
    {
        Fail("The label has no such text line.");
        return FALSE;
    }
    return TRUE;
}

BOOL CTlDoc::SetText(long index, const CString& text)
{
    Succeed();
    CTextFieldCursor fields = TextFields();
    // A line the label lacks changes nothing, and says so.
    if (index < 0 || index >= fields.GetCount())
    {
        CString reason;
        reason.Format("The label has no text line %ld.", index);
        Fail(reason);
        return FALSE;
    }
    // A locked text keeps its text, and the client hears so.
    if (!fields.SetText(index, text))
    {
        Fail("The text line is locked.");
        return FALSE;
    }
    m_bModified = true;
    return TRUE;
}

BOOL CTlDoc::GetFontInfo(long index, CString& info)
{
    Succeed();
    CTextFieldCursor fields = TextFields();
    if (index < 0 || index >= fields.GetCount())
    {
        Fail("The label has no such text line.");
        return FALSE;
    }
    if (!fields.GetFontInfo(index, info))
    {
        Fail("The text line has no font.");
        return FALSE;
    }
    return TRUE;
}

BOOL CTlDoc::SetFontInfo(long index, const CString& info)
{
    Succeed();
    CTextFieldCursor fields = TextFields();
    if (index < 0 || index >= fields.GetCount())
    {
        Fail("The label has no such text line.");
        return FALSE;
    }
    if (!fields.SetFontInfo(index, info))
    {
        Fail("The text line has no font.");
        return FALSE;
    }
    m_bModified = true;
    return TRUE;
}

COleVariant CTlDoc::GetSheetSize(short code)
{
    const CLayoutPage& page = m_pages.GetCurrent();
    const CLayoutSheet& sheet = page.m_sheet;
    CRect area;
    CPoint origin;
    GetLabelRect(area, origin, FALSE);
    switch (code)
    {
    case 10000:
        return COleVariant(static_cast<LONG>(kVersion));
    case 10001:
        return COleVariant(static_cast<LONG>(sheet.GetModelCode()));
    case 10002:
        return COleVariant(sheet.GetPrinterName());
    case 10003:
        return COleVariant(static_cast<LONG>(sheet.m_nKind));
    case 10004:
        return COleVariant(static_cast<LONG>(sheet.m_nMediaId));
    case 10005:
        return COleVariant(static_cast<LONG>(sheet.IsRotated() ? area.Width() : area.Height()));
    case 10006:
        return COleVariant(static_cast<LONG>(sheet.IsRotated() ? area.Height() : area.Width()));
    case 10007:
        return COleVariant(static_cast<LONG>(sheet.IsContinuous() ? 1 : 0));
    case 10008:
        return COleVariant(static_cast<LONG>(sheet.IsRotated() ? 1 : 0));
    case 10009:
        return COleVariant(static_cast<LONG>(sheet.m_nColumns));
    case 10010:
        return COleVariant(static_cast<LONG>(sheet.m_margins.left));
    case 10011:
        return COleVariant(static_cast<LONG>(sheet.m_margins.top));
    case 10012:
        return COleVariant(static_cast<LONG>(sheet.m_margins.right));
    case 10013:
        return COleVariant(static_cast<LONG>(sheet.m_margins.bottom));
    case 10014:
        return COleVariant(static_cast<LONG>(CurrentCuts().GetCutCount(false)));
    case 10015:
    {
        CString text;
        const CCutline& cuts = CurrentCuts();
        for (int i = 0; i < cuts.GetCutCount(false); ++i)
        {
            CString one;
            one.Format("%d,", static_cast<int>(cuts.GetCutPosition(i)));
            text += one;
        }
        return COleVariant(text);
    }
    default:
    {
        CString name = sheet.GetName();
        const int end = name.FindOneOf(":()");
        return COleVariant(end >= 0 ? name.Left(end) : name);
    }
    }
}

BOOL CTlDoc::DoPrint(long options, const CString& job)
{
    Succeed();
    CLayoutPage& page = m_pages.GetCurrent();
    CLayoutSheet& sheet = page.m_sheet;
    if (page.m_objects.IsEmpty())
    {
        Fail("The label has no objects to print.");
        return FALSE;
    }
    CTlPrinterInfo* printer = sheet.GetPrinter();
    if (printer == nullptr)
    {
        Fail("No printer is attached to the label; nothing was printed.");
        return FALSE;
    }
    if (!CheckTapeLength())
        return FALSE;
    TlPrintRecord record;
    record.draw = [this](CDC& dc, TlPrintRecord&) { DrawObjects(&dc, nullptr, 0); };
    if (!job.IsEmpty())
    {
        int numbers[4];
        ProfileHelpers::ParseIntList(job, numbers, 1, 4);
        if (sheet.m_nKind != CLayoutSheet::kMarginKind)
            record.copies = numbers[0] > 0 ? numbers[0] : 1;
        const CString name = ProfileHelpers::ExtractField(job, 1);
        if (!name.IsEmpty() && name != "0")
            record.jobName = name;
    }
    record.fileSuffix = GetSerialText();
    CPoint origin;
    GetLabelRect(record.labelRect, origin, TRUE);
    record.pieces = GetPieceRects();
    m_printJob.SetPage(printer, sheet.IsRotated(), record.labelRect);
    // Tape (continuous) sheets take the tape printers' position correction.
    m_printJob.SetPositionCorrection(sheet.IsContinuous());
    if (sheet.m_nKind == CLayoutSheet::kMarginKind)
        options &= ~kKeepJobOpen;
    const DWORD printOptions = static_cast<DWORD>(options) & ~static_cast<DWORD>(kKeepJobOpen);
    if (!m_printJob.IsOpen())
    {
        // A label printer is set up for the sheet's page before the job
        // starts; the sheet keeps its own values (and, when the label is
        // cut, its margins out of the request).
        if (sheet.GetModelCode() != 0)
            sheet.Refresh(record.pieces.empty() ? kRefreshForJob : kRefreshForCutJob);
        if (printOptions != 0)
            printer->SetPrintOptions(printOptions);
        if (!m_printJob.StartDoc(record))
            return FALSE;
    }
    else if (m_printJob.PageSizeChanged())
    {
        if (printOptions != 0)
            printer->SetPrintOptions(printOptions);
        if (!m_printJob.ResetPage(record))
            return FALSE;
    }
    // Pictures are resampled for this printer only where it permits it.
    const pictureprinting::PrinterPermission permission(printer->PermitsPictureResampling());
    const int failed = m_printJob.PrintPages(record);
    if (!(failed == 0 && (options & kKeepJobOpen) != 0))
        m_printJob.EndDoc();
    return failed == 0 && m_strLastError.IsEmpty();
}

bool CTlDoc::GetCutlineSheet(CutlineSheet& cut)
{
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    CPoint origin;
    GetLabelRect(cut.labelRect, origin, TRUE);
    cut.valid = true;
    cut.flags = sheet.m_nState;
    cut.vertical = sheet.IsRotated();
    cut.printsPieces = sheet.IsContinuous();
    cut.leadingMargin = cut.vertical ? sheet.m_margins.top : sheet.m_margins.left;
    cut.trailingMargin = cut.vertical ? sheet.m_margins.bottom : sheet.m_margins.right;
    cut.pageLength =
        (cut.vertical ? cut.labelRect.bottom : cut.labelRect.right) + cut.trailingMargin;
    cut.minimumLength = sheet.m_nForcedLength;
    if (CTlPrinterInfo* printer = sheet.GetPrinter())
    {
        TlPageSetup setup;
        printer->GetPageSetup(setup);
        const int dpi = std::max(1, printer->GetResolutionY());
        cut.feedResolution = dpi;
        cut.minimumFeedDots = setup.minLength;
        cut.startOffset =
            static_cast<int>(static_cast<long long>(setup.unprintableMargins.top) * 720 / dpi);
        cut.endOffset =
            static_cast<int>(static_cast<long long>(setup.unprintableMargins.bottom) * 720 / dpi);
    }
    return true;
}

CCutline& CTlDoc::CurrentCuts()
{
    CCutline& cuts = m_pages.GetCurrent().m_cuts;
    cuts.SetDocument(this);
    cuts.UpdateCuts();
    return cuts;
}

std::vector<CRect> CTlDoc::GetPieceRects()
{
    CCutline& cuts = CurrentCuts();
    std::vector<CRect> pieces;
    const int count = cuts.GetCutCount(true);
    for (int i = 0; count > 0 && i <= count; ++i)
        pieces.push_back(cuts.GetPieceRect(i, true));
    return pieces;
}

BOOL CTlDoc::Save()
{
    Succeed();
    if (m_strPathName.IsEmpty())
    {
        Fail("The label has no file to save to.");
        return FALSE;
    }
    if (!OnSaveDocument(m_strPathName))
        return FALSE;
    m_bModified = false;
    return TRUE;
}

BOOL CTlDoc::SetBarcodeData(long index, const CString& data)
{
    Succeed();
    long number = 0;
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        auto* barcode = dynamic_cast<CBcdObj*>(object);
        if (barcode == nullptr)
            continue;
        if (number++ == index)
        {
            barcode->SetText(data);
            m_bModified = true;
            // Data the protocol refuses would print a label without its
            // barcode: the caller hears of it.
            const int status = barcode->GetStatus();
            if (status == CBcdObj::kStatusFailed || status == CBcdObj::kStatusCheckMismatch)
            {
                Fail("The barcode refuses the data.");
                return FALSE;
            }
            return TRUE;
        }
    }
    Fail("The label has no such barcode.");
    return FALSE;
}

BOOL CTlDoc::ReplaceImageFile(long index, const CString& path, long mode)
{
    Succeed();
    if (!CImageObj::IsUsablePictureFile(path))
    {
        Fail("The picture file \"" + path + "\" does not exist.");
        return FALSE;
    }
    long number = 0;
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        auto* image = dynamic_cast<CImageObj*>(object);
        if (image == nullptr)
            continue;
        if (number++ != index)
            continue;
        // Each picture class takes a file its own way; a refusal leaves the
        // object as it was.
        CString reason;
        if (!image->ReplaceImageFile(path, mode, reason))
        {
            Fail("The picture \"" + path + "\" cannot be placed on the label: " + reason);
            return FALSE;
        }
        m_bModified = true;
        return TRUE;
    }
    // The picture the caller meant is not on the label: nothing changed.
    Fail("The label has no such picture.");
    return FALSE;
}

long CTlDoc::GetTextIndex(const CString& text)
{
    const auto found = m_textIndex.find(text);
    return found != m_textIndex.end() ? found->second : -1;
}

void CTlDoc::RebuildTextIndex()
{
    m_textIndex.clear();
    CTextFieldCursor fields = TextFields();
    CString text;
    for (long n = fields.GetCount() - 1; n >= 0; --n)
        if (fields.GetText(n, text))
            m_textIndex[text] = n;
}

// --- Area, drawing, search -------------------------------------------------------

BOOL CTlDoc::GetLabelRect(CRect& rect, CPoint& origin, BOOL fit)
{
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    rect = sheet.GetPaperRect();
    sheet.AdjustRectToMargins(rect);
    origin = rect.TopLeft();
    if (!fit || !sheet.IsContinuous())
    {
        m_cachedRect = rect;
        return TRUE;
    }
    // Continuous tape: the label grows along the feed to hold its objects.
    CRect bounds;
    const int count = GetObjectsBounds(bounds);
    const bool vertical = sheet.IsRotated();
    LONG& farEdge = vertical ? rect.bottom : rect.right;
    if (sheet.GetModelCode() == 0)
    {
        // An ordinary printer has no tape: the objects alone set the length.
        if (count > 0)
            farEdge = std::max(farEdge, vertical ? bounds.bottom : bounds.right);
        m_cachedRect = rect;
        return count > 0 ? TRUE : FALSE;
    }
    // A label printer's tape is at least its page long, and the objects
    // make it longer, up to the longest page the printer takes.
    CRect page, printable;
    sheet.GetPrinterPageRects(page, printable);
    sheet.AdjustRectToMargins(page);
    const long long objectsFar = TapeObjectsFar(origin);
    long long far = std::max<long long>(objectsFar, vertical ? page.bottom : page.right);
    if (const int longest = sheet.GetMaximumLength(); longest > 0)
        far = std::min<long long>(far, longest);
    farEdge = static_cast<LONG>(far + (vertical ? sheet.m_margins.bottom : sheet.m_margins.right));
    m_cachedRect = rect;
    return count > 0 ? TRUE : FALSE;
}

long long CTlDoc::TapeObjectsFar(const CPoint& origin)
{
    // How far along the tape the objects reach; a plain label's lead before
    // its first object is kept after its last one as well.
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    CRect bounds;
    if (GetObjectsBounds(bounds) == 0)
        return 0;
    const bool vertical = sheet.IsRotated();
    long long far = vertical ? bounds.bottom : bounds.right;
    const long long lead = vertical ? bounds.top - origin.y : bounds.left - origin.x;
    if (sheet.IsPlainNonAGKind() && lead > 0)
        far += lead;
    return far;
}

bool CTlDoc::CheckTapeLength()
{
    // The tape grows with its objects up to the longest page the printer
    // makes; a label longer than that would lose what lies past it.
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    const int longest = sheet.GetMaximumLength();
    if (!sheet.IsContinuous() || sheet.GetModelCode() == 0 || longest <= 0)
        return true;
    long long needed = 0;
    const std::vector<CRect> pieces = GetPieceRects();
    if (pieces.empty())
    {
        CRect rect = sheet.GetPaperRect();
        sheet.AdjustRectToMargins(rect);
        needed = TapeObjectsFar(rect.TopLeft());
    }
    else
    {
        for (const CRect& piece : pieces)
            needed =
                std::max<long long>(needed, sheet.IsRotated() ? piece.Height() : piece.Width());
    }
    if (needed <= longest)
        return true;
    CString reason;
    reason.Format("The label is %.1f mm long, but the printer \"%s\" makes labels of at most "
                  "%.1f mm. Nothing was printed; shorten the label or cut it into pieces.",
                  needed * 25.4 / 720, sheet.GetPrinterName().GetString(), longest * 25.4 / 720);
    Fail(reason);
    return false;
}

int CTlDoc::GetObjectsBounds(CRect& bounds, const CRect* area)
{
    bounds.SetRectEmpty();
    int count = 0;
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        if (area != nullptr && !object->Intersects(*area))
            continue;
        bounds = count == 0 ? object->GetNormalRect()
                            : LabelGeometry::UnionRectNormalized(bounds, object->GetNormalRect());
        ++count;
    }
    return bounds.IsRectEmpty() ? 0 : count;
}

void CTlDoc::DrawObjects(CDC* dc, const CRect* clip, int flags)
{
    if (flags == -1)
        flags = 0;
    CLayoutPage& page = m_pages.GetCurrent();
    const CLayoutSheet& sheet = page.m_sheet;
    if (sheet.IsMonochrome())
        flags |= 0x40;
    const bool mono = sheet.IsMonochrome();
    dc->SetTextColor(mono ? sheet.m_crInk : 0);
    dc->SetBkColor(mono ? sheet.m_crPaper : 0xFFFFFF);
    int mode = kOutlinePlain;
    if (sheet.GetFeatureFlags() & 0x1000)
        mode = kOutlinePrinterMedia;
    else if (m_bHasFrame)
        mode = kOutlineScreen;
    DrawLabelOutline(dc, mode | kOutlineClip);
    if (clip != nullptr)
        dc->IntersectClipRect(clip);
    page.m_background.Draw(dc, static_cast<UINT>(flags));
    for (CTlObj* object : page.m_objects)
    {
        UINT objectFlags = static_cast<UINT>(flags);
        if (object->m_bState & 3)
            objectFlags &= ~UINT{2};
        object->Draw(dc, objectFlags);
    }
}

void CTlDoc::DrawLabelOutline(CDC* dc, int mode)
{
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    const CRect paper = sheet.GetPaperRect();
    // The printer's own media colour shows through; elsewhere the paper is
    // painted in its display colour.
    const COLORREF colour =
        (mode & kOutlinePrinterMedia) == kOutlinePrinterMedia || !sheet.IsMonochrome()
            ? 0xFFFFFF
            : sheet.m_crPaper;
    const CLayoutSheet::Shape shape = sheet.GetShape();
    // Die-cut labels have corners rounded by an eighth of the shorter side.
    const int corner = std::min(paper.Width(), paper.Height()) / 4;
    CBrush brush(colour);
    CPen pen((mode & kOutlineScreen) == kOutlineScreen ? PS_SOLID : PS_NULL, 1, RGB(128, 128, 128));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    switch (shape)
    {
    case CLayoutSheet::kRound:
        dc->Ellipse(&paper);
        break;
    case CLayoutSheet::kDieCut:
        dc->RoundRect(&paper, CPoint(corner, corner));
        break;
    default:
        dc->Rectangle(&paper);
        break;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    if ((mode & kOutlineClip) == 0 || shape == CLayoutSheet::kRectangle)
        return;
    // Nothing is drawn outside a shaped label; the region is in device units.
    CRect device = paper;
    dc->LPtoDP(&device);
    CSize round(corner, corner);
    dc->LPtoDP(&round);
    CRgn region;
    if (shape == CLayoutSheet::kRound)
        region.CreateEllipticRgnIndirect(&device);
    else
        region.CreateRoundRectRgn(device.left, device.top, device.right, device.bottom, round.cx,
                                  round.cy);
    dc->SelectClipRgn(&region, RGN_AND);
}

void CTlDoc::DrawFieldNumbers(CDC* dc)
{
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (auto* text = dynamic_cast<CFontObj*>(object); text != nullptr && text->IsBound())
            text->DrawFieldNumber(dc, text->m_nMergeField - 1);
}

CTlObj* CTlDoc::ObjectAtPoint(POINT point, const CRuntimeClass* runtimeClass)
{
    const CRect spot(point.x, point.y, point.x + 1, point.y + 1);
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (object->Intersects(spot) && (runtimeClass == nullptr || object->IsKindOf(runtimeClass)))
            return object;
    return nullptr;
}

CTlObj* CTlDoc::NextObjectAtPoint(POINT point, const std::vector<CTlObj*>* exclude, bool backwards,
                                  int code)
{
    const CRect spot(point.x, point.y, point.x + 1, point.y + 1);
    const std::vector<CTlObj*> all(m_pages.GetCurrent().m_objects.begin(),
                                   m_pages.GetCurrent().m_objects.end());
    const int count = static_cast<int>(all.size());
    if (count == 0)
        return nullptr;
    auto under = [&](int i) { return all[static_cast<size_t>(i)]->Intersects(spot) != FALSE; };
    auto wanted = [&](int i)
    {
        CTlObj* object = all[static_cast<size_t>(i)];
        if (!under(i))
            return false;
        if (exclude != nullptr &&
            std::find(exclude->begin(), exclude->end(), object) != exclude->end())
            return false;
        return code == 0 || object->QueryState(code) != 0;
    };
    // The topmost object under the point is the last one drawn.
    int top = -1;
    for (int i = count - 1; i >= 0 && top < 0; --i)
        if (under(i))
            top = i;
    const int step = backwards ? -1 : 1;
    int start;
    if (top >= 0)
        start = top + step;
    else
        start = backwards ? count - 1 : 0;
    // One full turn round the list, starting after the topmost object.
    for (int n = 0; n < count; ++n)
    {
        const int i = ((start + step * n) % count + count) % count;
        if (wanted(i))
            return all[static_cast<size_t>(i)];
    }
    return nullptr;
}

int CTlDoc::RenderResolution(int dpi)
{
    if (dpi > 0)
        return dpi;
    if (const CTlPrinterInfo* printer = m_pages.GetCurrent().m_sheet.GetPrinter())
        dpi = std::min(printer->GetResolutionX(), printer->GetResolutionY());
    return dpi > 0 ? dpi : 96;
}

std::unique_ptr<CDib> CTlDoc::RenderArea(const CRect& area, const std::vector<CTlObj*>* objects,
                                         int dpi, int flags)
{
    // A resolution from the client is capped, and so is the picture: a
    // label is never worth more than this many pixels.
    constexpr int kMaxDpi = 4800;
    constexpr long long kMaxPixels = 64LL * 1024 * 1024;
    if (dpi > kMaxDpi)
        dpi = kMaxDpi;
    const long long w = (static_cast<long long>(area.Width()) * dpi + 360) / 720;
    const long long h = (static_cast<long long>(area.Height()) * dpi + 360) / 720;
    if (w <= 0 || h <= 0 || w * h > kMaxPixels)
    {
        Fail("The label cannot be drawn as a picture of that size.");
        return nullptr;
    }
    CImageDC dc(static_cast<int>(w), static_cast<int>(h), RGB(255, 255, 255), dpi);
    if (!dc.IsValid())
    {
        Fail("No picture could be made for the label.");
        return nullptr;
    }
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(dpi, dpi);
    dc.SetWindowOrg(area.left, area.top);
    dc.SetViewportOrg(0, 0);
    if (objects == nullptr)
    {
        DrawObjects(&dc, nullptr, 0);
    }
    else
    {
        const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
        if ((flags & 2) == 0)
        {
            dc.SetTextColor(sheet.IsMonochrome() ? sheet.m_crInk : 0);
            dc.SetBkColor(sheet.IsMonochrome() ? sheet.m_crPaper : 0xFFFFFF);
        }
        if (flags & 2)
            m_pages.GetCurrent().m_background.Draw(&dc, 0);
        for (CTlObj* object : *objects)
            object->Draw(&dc, 0);
    }
    std::unique_ptr<CDib> dib = dc.ToDib();
    if (!dib)
        Fail("No picture could be made for the label.");
    return dib;
}

BOOL CTlDoc::RenderToBitmap(CBitmapObj& bitmap, const std::vector<CTlObj*>* objects, int dpi,
                            int flags)
{
    CRect area;
    if (objects == nullptr || objects->empty() || (flags & 1))
    {
        CPoint origin;
        GetLabelRect(area, origin, TRUE);
    }
    else
    {
        for (CTlObj* object : *objects)
            area = area.IsRectEmpty()
                       ? object->GetNormalRect()
                       : LabelGeometry::UnionRectNormalized(area, object->GetNormalRect());
    }
    const std::unique_ptr<CDib> dib =
        RenderArea(area, objects != nullptr && !objects->empty() ? objects : nullptr,
                   RenderResolution(dpi), flags);
    if (!dib)
        return FALSE;
    std::vector<BYTE> file;
    CString error;
    if (!CBmpFile::Write(*dib, file, error))
    {
        Fail(error);
        return FALSE;
    }
    bitmap.SetBlob(std::move(file));
    bitmap.SetRect(area);
    bitmap.m_pictureRect = area;
    bitmap.m_bChanged = 1;
    return TRUE;
}

// --- Merge ------------------------------------------------------------------------

BOOL CTlDoc::ReopenDatabase(const CString* path)
{
    if (!m_merge.HasBindings())
        return FALSE;
    const CString file = path != nullptr ? *path : CDBMerge::GetDefaultDatabasePath();
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file.GetString(), ec))
        in.open(file.GetString(), std::ios::binary);
    if (!in.is_open())
    {
        ResetMergeBindings(false);
        return FALSE;
    }
    // The database is there again: the bound objects show their fields.
    RefreshMergeTexts(true, true);
    FillMergeFields(true, true);
    return TRUE;
}

void CTlDoc::RefreshMergeTexts(bool names, bool keep)
{
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        if (!object->IsBound())
            continue;
        const int field = object->m_nMergeField - 1;
        if (m_merge.HasBindings() && names)
        {
            // The object names its field by its caption, or keeps the one it
            // has; the merge data learns a binding it lacks.
            const CString text = object->GetText();
            for (int i = 0; i < GetMergeFieldCount(); ++i)
                if (text == m_merge.GetFieldNameCaption({i}))
                    object->m_nMergeField = i + 1;
            if (!keep && !m_merge.HasBinding(object->m_nMergeField - 1))
                m_merge.AddBinding(object->m_nMergeField - 1);
        }
        else if (keep)
        {
            object->m_nMergeField = 0;
        }
        else
        {
            m_merge.RemoveBinding(field);
        }
    }
}

void CTlDoc::ResetMergeBindings(bool remove)
{
    for (int p = 0; p < m_pages.GetCount(); ++p)
    {
        CLayoutPage& page = m_pages.GetAt(p);
        // Undo steps may name the objects about to go.
        page.m_undo.Clear();
        std::vector<CTlObj*> kept;
        for (CTlObj* object : page.m_objects.ReleaseAll())
        {
            if (object->QueryState(kStateMergeBound) != 0)
            {
                // A placeholder stands for its field alone and goes with it.
                if (remove &&
                    object->GetText() == m_merge.GetFieldNameCaption({object->m_nMergeField - 1}))
                {
                    std::unique_ptr<CTlObj> placeholder(object);
                    continue;
                }
                DropBindings(*object);
            }
            kept.push_back(object);
        }
        for (CTlObj* object : kept)
            page.m_objects.AddTail(object);
    }
    m_merge.Clear();
}

CString CTlDoc::GetMergeFieldText(int field, BOOL names) const
{
    return names ? m_merge.GetFieldNameCaption({field}) : m_merge.GetFieldDataCaption({field});
}

void CTlDoc::UpdateObjectViews(CTlObj* object, int hint)
{
    if (m_onObjectChanged)
        m_onObjectChanged(object, hint);
}

std::vector<CTlObj*> CTlDoc::GetObjectsAfter(const CTlObj* object)
{
    std::vector<CTlObj*> after;
    for (int i = 0; i < m_pages.GetCount(); ++i)
        if (ObjectsAfterIn(m_pages.GetAt(i).m_objects, object, after))
            break;
    return after;
}

void CTlDoc::FillMergeFields(bool names, bool keep)
{
    // Clearing forgets only the run-time value: a barcode's stored data
    // must survive the fill, or the next save would lose it.
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (object->QueryState(kStateMergeBound) != 0)
        {
            if (!keep)
                object->ClearValue();
            object->FillFromMergeField(*this, names ? TRUE : FALSE);
        }
}

CTlObj* CTlDoc::FindObjectInGroups(CTlObjList& list, int code, CTlObj* after, bool descend,
                                   bool* atTopLevel)
{
    std::vector<CTlObj*> all;
    Collect(list, descend, all);
    if (atTopLevel != nullptr)
    {
        *atTopLevel = false;
        for (CTlObj* object : list)
            if (object == after)
                *atTopLevel = true;
    }
    size_t start = 0;
    if (after != nullptr)
    {
        const auto found = std::find(all.begin(), all.end(), after);
        if (found == all.end())
            return nullptr;
        start = static_cast<size_t>(found - all.begin()) + 1;
    }
    for (size_t i = start; i < all.size(); ++i)
        if (all[i]->QueryState(code) != 0)
            return all[i];
    return nullptr;
}

void CTlDoc::MoveAllObjects(int dx, int dy)
{
    // One step: undoing it puts every object back.
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
    {
        RecordUndo(object, CUndoAction::kMoved, kStepMoveAll);
        object->MoveBy(dx, dy);
    }
    EndUndoStep();
    m_bModified = true;
}

BOOL CTlDoc::DoObjectCommand(CTlObj* object, UINT id)
{
    auto* image = dynamic_cast<CImageObj*>(object);
    if (image == nullptr || m_pages.GetCurrent().m_objects.Find(object) < 0)
        return FALSE;
    // The object is copied into the step just before it changes; a command
    // that changes nothing leaves no step.
    const int step = id <= CImageObj::kContrastDown ? kStepPictureGrade : static_cast<int>(id);
    const BOOL done =
        image->DoCommand(id, [&] { RecordUndo(object, CUndoAction::kChanged, step); });
    EndUndoStep();
    if (done)
    {
        m_bModified = true;
        UpdateObjectViews(object);
    }
    return done;
}

void CTlDoc::OnEditUndo()
{
    if (!CanUndo())
        return;
    m_pages.GetCurrent().m_undo.Undo(1);
    m_bModified = true;
    UpdateObjectViews(nullptr, kHintLayout);
}

void CTlDoc::OnEditRedo()
{
    if (!CanRedo())
        return;
    m_pages.GetCurrent().m_undo.Redo(1);
    m_bModified = true;
    UpdateObjectViews(nullptr, kHintLayout);
}

void CTlDoc::RecordUndo(CTlObj* object, int kind, int stepKind)
{
    CUndoHistory& history = m_pages.GetCurrent().m_undo;
    if (m_nUndoLatch < 0)
    {
        history.BeginStep(stepKind, m_nUndoMax);
        m_nUndoLatch = 0;
    }
    history.AddAction(&m_pages.GetCurrent().m_objects, object, kind);
}
