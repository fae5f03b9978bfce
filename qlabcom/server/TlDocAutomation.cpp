#include "server/TlDoc.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "contract/LabelServerContract.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/FileHelpers.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ImageObj.h"
#include "objects/PicturePrinting.h"
#include "objects/RecordIo.h"
#include "objects/TableObj.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "server/ProfileHelpers.h"
#include "server/TlDocObjects.h"

#include <cstring>

namespace
{
using tldoc::Collect;

constexpr int kStateTextLines = 4;
} // namespace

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
    // Only the printer named: the printer search would hand an unknown name
    // one of its stand-ins, and a name the list does not hold changes
    // nothing.
    if (!printer.IsEmpty() && printer != sheet.GetPrinterName())
        if (const CTlPrinterInfo* found = GetPrinterList().FindPrinter(printer, 0);
            found != nullptr && found->GetPrinterName() == printer)
            ChangePrinter(printer);
    if (sheet.GetPrinterName() != oldPrinter || sheet.m_nMediaId != oldMedia ||
        sheet.m_nColumns != oldColumns)
        m_printJob.EndDoc();
    return TRUE;
}

CString CTlDoc::GetWindowTitle() const
{
    // As the framework titles a document's frame: the application, then
    // the document (its file's name, once it has one).
    const int slash = m_strPathName.ReverseFind('/');
    return "Tagkit - " + (m_strPathName.IsEmpty() ? m_strTitle : m_strPathName.Mid(slash + 1));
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
        // The label is that file now: what only the earlier file held is
        // not in it.
        if (path != m_strPathName)
            m_keptParts = {};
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
            if (filehelpers::IsReadOnlyFile(path))
            {
                Fail("The object list \"" + path + "\" is read-only; it was not written.");
                return FALSE;
            }
            // Written whole beside the old file and renamed into place: a
            // write that fails leaves the earlier list as it was.
            int failure = 0;
            if (!filehelpers::WriteBufferToFile(path, file.GetData(),
                                                static_cast<size_t>(file.GetLength()), &failure))
            {
                Fail("The object list \"" + path + "\" cannot be written (" +
                     CString::FromUtf8(std::strerror(failure)) + ").");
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

bool CTlDoc::ReadObjectList(const CString& path, CTlObjList& objects, CString& error)
{
    constexpr WORD kObjectListVersion = 64;
    const std::optional<std::vector<BYTE>> bytes = filehelpers::ReadWholeFile(path);
    if (!bytes)
    {
        error = "The object list \"" + path + "\" cannot be read.";
        return false;
    }
    std::vector<BYTE> copy(*bytes);
    try
    {
        CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
        CArchive ar(&file, CArchive::load, 4096);
        ar.SetStringRule(CArchive::StringRule::older);
        ar.m_strFileName = path;
        // A list written by a later version is not guessed at.
        if (labelrecord::LoadWord(ar) > kObjectListVersion)
            labelrecord::ThrowBadSchema(ar);
        CString spare;
        ar >> spare;
        objects.Serialize(ar);
    }
    catch (const CException& e)
    {
        objects.DeleteAll();
        e.GetErrorMessage(error);
        return false;
    }
    return true;
}

BOOL CTlDoc::ExportBitmapCopy(const CString& path)
{
    if (path.IsEmpty())
    {
        Fail("No file was named for the copy.");
        return FALSE;
    }
    // The copy holds the current page alone, its objects drawn into one
    // picture; a page that cannot be drawn is written with its objects as
    // they are. The document's own path, objects and modified flag stay;
    // of the summary the save has stamped, the title is restored.
    auto picture = std::make_unique<CBitmapObj>();
    const bool drawn = RenderToBitmap(*picture, nullptr, 0, 1) != FALSE;
    CTlObjList& objects = m_pages.GetCurrent().m_objects;
    const CString title = m_pSummary->m_strTitle;
    const bool modified = m_bModified;
    // The page gets its own objects back however the save ends, an
    // exception of any kind included.
    struct Restore
    {
        CTlDoc& doc;
        CTlObjList& objects;
        std::vector<CTlObj*> own;
        bool swapped;
        const CString& title;
        bool modified;
        ~Restore()
        {
            doc.m_dwFlags &= ~kFlagExportBitmap;
            if (swapped)
            {
                objects.DeleteAll();
                for (CTlObj* object : own)
                    objects.AddTail(object);
            }
            doc.m_pSummary->m_strTitle = title;
            doc.m_bModified = modified;
        }
    } restore{*this, objects, {}, drawn, title, modified};
    if (drawn)
    {
        restore.own = objects.ReleaseAll();
        objects.AddTail(picture.release());
    }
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
    // The whole label area, with the label's background.
    const std::unique_ptr<CDib> dib =
        RenderArea(area, nullptr, RenderResolution(static_cast<int>(dpi)), 1 | 2);
    if (!dib)
        return FALSE;
    // A bitmap file under the name the client gave, whatever it ends in.
    CString error;
    if (!CImageFile::Save(path, *dib, ImageFormat::Bmp, error))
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
    // Labels go to label printers only; "Save as PDF" stands in for one.
    // A label printer whose library failed keeps its own reason (the job
    // start tells it).
    if (sheet.GetModelCode() == 0 && !printer->IsFilePrinter() &&
        printer->GetLibraryProblem().IsEmpty())
    {
        Fail("The printer \"" + printer->GetPrinterName() +
             "\" is not a label printer (its driver is no label printer model); nothing was "
             "printed.");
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
    record.windowTitle = GetWindowTitle();
    // The job asks the printer for the page of a copy of the sheet.
    record.refreshSheet = [copy = sheet](DWORD code) mutable
    {
        if (copy.GetPrinter() != nullptr)
            copy.Refresh(code);
    };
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
    // The margins along the feed are the top and bottom ones.
    cut.leadingMargin = sheet.m_margins.top;
    cut.trailingMargin = sheet.m_margins.bottom;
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
            // barcode: the caller hears of it, in the contract's words, and
            // the automation prints no label while the refusal stands.
            const int status = barcode->GetStatus();
            if (status == CBcdObj::kStatusFailed || status == CBcdObj::kStatusCheckMismatch)
            {
                Fail(LabelServerContract::kBarcodeRefusedReason);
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
