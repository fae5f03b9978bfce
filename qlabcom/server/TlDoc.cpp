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
#include "server/TlDocObjects.h"
#include "server/TlItem.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
using tldoc::Collect;
using tldoc::kStateMergeBound;

constexpr WORD kVersion0300 = 0x0300;
constexpr WORD kVersion0400 = 0x0400;
constexpr long long kMaxPictureFile = 64LL * 1024 * 1024;
constexpr int kEffectBase = 14610;
// The sheet asks its printer for its paper again, keeping its margins.
constexpr DWORD kRefreshKeepMargins = 542;

bool ReadHead(const CString& path, std::vector<BYTE>& bytes, size_t count)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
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

void LogToStandardError(const CString& message)
{
    std::fprintf(stderr, "qlabcom: %s\n", message.ToUtf8().c_str());
}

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
    m_pSummary = MakeSummary();
    m_pSummary->StartNew("Tagkit");
    AttachPrinters();
    m_pages.GetCurrent().m_sheet.TakePrinterDefaults();
    m_bModified = false;
    return TRUE;
}

std::unique_ptr<CSummaryInfo> CTlDoc::MakeSummary()
{
    // Its author is the user's name (the machine's when the user has none);
    // an opened label's summary then gives its own.
    auto summary = std::make_unique<CSummaryInfo>();
    summary->m_strAuthor = ProfileHelpers::GetProfileStringFallback("Settings", "UserName", "");
    return summary;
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
    m_keptParts = {};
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

void CTlDoc::AdoptCutlines()
{
    // Each page's cuts follow its own sheet from the loading on: an interval
    // shorter than the shortest piece is raised at once, so a label opened
    // and saved keeps no interval its printer cannot cut.
    const int current = m_pages.GetCurrentIndex();
    for (int i = 0; i < m_pages.GetCount(); ++i)
    {
        m_pages.SelectAt(i);
        CurrentCuts();
    }
    m_pages.SelectAt(current);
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
        // A new document, whose page takes the file's page records.
        OnNewDocument();
        CString damage;
        if (!LegacyLabelImport::Import(bytes, m_pages.GetCurrent(), damage, path))
        {
            Fail(damage);
            return FALSE;
        }
        // The sheet asks its label printer for the paper the file gave it,
        // keeping the file's margins.
        RefreshKeepingLayout(m_pages.GetCurrent());
        AdoptObjects();
        AdoptCutlines();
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
    m_keptParts.others = std::move(streams.others);
    m_keptParts.rootClassId = streams.rootClassId;
    if (!streams.unreadOthers.IsEmpty() && m_messageSink)
        m_messageSink("The label \"" + path + "\" holds parts another program put in it that " +
                      "cannot be read (" + streams.unreadOthers +
                      "); the label opens without them, and a save does not keep them.");
    CTlItem::LoadPresentations(LiveItems(), m_embeddings,
                               [&](const CString& reason)
                               {
                                   if (m_messageSink)
                                       m_messageSink("In the label \"" + path + "\": " + reason);
                               });
    m_pSummary = MakeSummary();
    CString damage;
    if (streams.hasSummary && !m_pSummary->Read(streams.summary, damage) && m_messageSink)
        m_messageSink("The summary information of the label \"" + path + "\" is damaged (" +
                      damage + "); it is kept as it was and saved unchanged.");
    m_pSummary->m_clockStart = CSummaryInfo::Now();
    AttachPrinters();
    RefreshKeepingLayout(m_pages.GetCurrent());
    ScanArrangeFields();
    AdoptObjects();
    AdoptCutlines();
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
    RefreshKeepingLayout(m_pages.GetCurrent());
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

void CTlDoc::RefreshKeepingLayout(CLayoutPage& page)
{
    // A label (opened, or given a printer by "/D" or the label window's
    // choice) takes its label printer's answer for its media, as
    // a label laid out for that printer's media gives back what it asked
    // for. A label laid out for a size of its own (the main program's
    // labels) would lose lines to the answer: the printer's nearest paper
    // may be shorter, and its unprintable margins move the label's corner
    // past text that starts inside them. Such a label keeps the size and
    // margins it had (its file's), so that it prints as it was laid out.
    CLayoutSheet& sheet = page.m_sheet;
    if (sheet.GetModelCode() == 0)
        return;
    const CLayoutSheet laid = sheet;
    RefreshSheet(sheet);
    CRect area = sheet.GetPaperRect();
    sheet.AdjustRectToMargins(area);
    CRect bounds;
    if (ObjectsBounds(page.m_objects, bounds) == 0)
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
    // already gains no second (the label saved here and opened again).
    // The descriptors stay in the summary, so that a save keeps them.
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
}

BOOL CTlDoc::OnSaveDocument(const CString& path)
{
    // A label file made read-only stays as it is (the user saves elsewhere).
    if (filehelpers::IsReadOnlyFile(path))
    {
        Fail("The label file \"" + path + "\" is read-only; it was not saved.");
        return FALSE;
    }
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
    // Saved over its own file, the label keeps what other programs put in
    // it; another file gets the label's own parts alone.
    if (!m_strPathName.IsEmpty() && path == m_strPathName)
    {
        streams.others = m_keptParts.others;
        streams.rootClassId = m_keptParts.rootClassId;
    }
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
