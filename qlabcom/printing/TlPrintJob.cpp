#include "printing/TlPrintJob.h"

#include "base/AnsiCodePage.h"
#include "base/MessageBox.h"
#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/PdfDC.h"
#include "print/FilePrinter.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"
#include "registry/WinApp.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace
{
constexpr double kMmPerUnit = 25.4 / 720.0;
constexpr double kPointsPerUnit = 72.0 / 720.0;
constexpr int kDefaultMaxMemory = 2880000;
} // namespace

CTlPrintJob::CTlPrintJob() = default;

CTlPrintJob::~CTlPrintJob()
{
    EndDoc();
}

void CTlPrintJob::SetPage(CTlPrinterInfo* printer, bool rotated, const CRect& labelRect)
{
    int width = labelRect.Width();
    int height = labelRect.Height();
    if (rotated)
        std::swap(width, height);
    m_bSizeChanged = IsOpen() && (width != m_nWidth || height != m_nHeight);
    m_pPrinter = printer;
    m_bRotated = rotated;
    m_nWidth = width;
    m_nHeight = height;
}

bool CTlPrintJob::IsOpen() const
{
    return m_pDC != nullptr;
}

double CTlPrintJob::PageWidthMm() const
{
    return std::max(1, m_nWidth) * kMmPerUnit;
}

double CTlPrintJob::PageHeightMm() const
{
    return std::max(1, m_nHeight) * kMmPerUnit;
}

void CTlPrintJob::Report(const CString& step, int code, const CString& reason)
{
    CString message;
    message.Format("%s - (%d)\n%s", step.GetString(), code, reason.GetString());
    Tell(message, reason);
}

void CTlPrintJob::Tell(const CString& message, const CString& reason)
{
    AfxMessageBox(message, MB_OK);
    // The box is the server's own; a client is handed the reason alone, for
    // a message in its own words.
    if (m_onError)
        m_onError(reason);
}

CString CTlPrintJob::MakeFileName(const CString& title, const CString& suffix)
{
    if (suffix.IsEmpty())
        return title;
    // A title too long for a file name gives way to the suffix (the unit's
    // serial number), which tells the labels' files apart.
    const CString tail = " " + suffix;
    const size_t room = CFilePrinter::NameRoom(".pdf");
    const size_t tailBytes = tail.ToUtf8().size();
    return CFilePrinter::FitName(title, room > tailBytes ? room - tailBytes : 0) + tail;
}

DWORD& CTlPrintJob::DrawingState()
{
    static DWORD state = 0;
    return state;
}

bool CTlPrintJob::StartDoc(TlPrintRecord& record)
{
    if (IsOpen())
        EndDoc();
    // The printer is set up for the label's page; a label cut in pieces
    // leaves its margins out.
    if (record.refreshSheet)
        record.refreshSheet(record.pieces.empty() ? kRefreshForJob : kRefreshForCutJob);
    m_bFailed = false;
    if (m_pPrinter == nullptr || m_pPrinter->GetDevMode() == nullptr)
    {
        Report("m_pPrinter->CreatePrinterDC()", EINVAL, "No printer is attached to the label.");
        return false;
    }
    // A label printer whose library could not be used would print on the
    // spooler's papers, at sizes and margins the label was not made for.
    if (const CString& problem = m_pPrinter->GetLibraryProblem(); !problem.IsEmpty())
    {
        Tell(problem, problem);
        return false;
    }
    // The client's job name goes to the spooler as it is; only the main
    // window's title, which stands in for none, is cut to 31 bytes (never
    // inside a double-byte character).
    const std::string_view fallback(record.windowTitle.GetString());
    m_strTitle = !record.jobName.IsEmpty()
                     ? record.jobName
                     : CString(fallback.substr(0, AnsiCodePage::WholeCharsLength(fallback, 31)));
    m_strFileName = MakeFileName(m_strTitle, record.fileSuffix);
    // Drivers that read the print options from the device mode (the newer
    // ones and those with custom tapes) are handed them with the job.
    if (m_pPrinter->GetFeatureWord() &
        (CTlPrinterInfo::kFeatureNewDriver | CTlPrinterInfo::kFeatureCustomTapes))
        m_pPrinter->WriteOptionsToDevMode();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qlabcom-job-XXXXXX.pdf").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
    {
        Report("dcPrint.StartDoc", errno, std::strerror(errno));
        return false;
    }
    ::close(fd);
    m_strTempPath = pattern.c_str();
    auto dc = std::make_unique<CPdfDC>();
    CString error;
    if (!dc->Create(m_strTempPath, PageWidthMm(), PageHeightMm(),
                    std::max(72, m_pPrinter->GetResolutionX()), error))
    {
        Report("dcPrint.StartDoc", EIO, error);
        std::filesystem::remove(m_strTempPath.GetString());
        return false;
    }
    dc->StartDoc(m_strTitle);
    m_pDC = std::move(dc);
    return true;
}

bool CTlPrintJob::ResetPage(TlPrintRecord& record)
{
    // Only an open job's page is set up again.
    if (!IsOpen())
        return false;
    // The open document takes its next page at the new size; the printer
    // is told the length twice so that it resets even for an equal one.
    const CRect rect =
        record.pieces.size() < 2
            ? record.labelRect
            : record.pieces[static_cast<size_t>(
                  std::clamp(record.pieceIndex, 0, static_cast<int>(record.pieces.size()) - 1))];
    const int dots = LengthInDots(rect);
    m_pPrinter->SetPageLength(dots + 1, 0);
    m_pPrinter->SetPageLength(std::max(1, dots), 0);
    return true;
}

int CTlPrintJob::LengthInDots(const CRect& rect) const
{
    const int length = m_bRotated ? rect.Height() : rect.Width();
    const int dpi =
        m_bRotated ? m_pDC->GetDeviceCaps(LOGPIXELSY) : m_pDC->GetDeviceCaps(LOGPIXELSX);
    return MulDiv(length, dpi, 720);
}

bool CTlPrintJob::DrawsDirectly(int widthPixels, int heightPixels) const
{
    int maxMemory = kDefaultMaxMemory;
    if (CWinApp* app = AfxGetApp())
        maxMemory = static_cast<int>(
            app->GetProfileInt("Settings\\Print", "MaxMemorySize", kDefaultMaxMemory));
    const DWORD* model = m_pPrinter->GetModelCode();
    return CTlPrinterInfo::DirectPrintSetting(m_pPrinter) != 0 || model == nullptr || *model == 0 ||
           static_cast<long long>(widthPixels) * heightPixels > maxMemory;
}

void CTlPrintJob::PreparePiece(TlPrintRecord& record, const CRect& piece)
{
    CDC& dc = *m_pDC;
    // The page takes the piece's size: a PDF page may differ from the one
    // before it.
    const double width = std::max(1, m_bRotated ? piece.Height() : piece.Width()) * kPointsPerUnit;
    const double height = std::max(1, m_bRotated ? piece.Width() : piece.Height()) * kPointsPerUnit;
    cairo_surface_t* target = cairo_get_target(dc.GetCairoContext());
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF)
        cairo_pdf_surface_set_size(target, width, height);
    if (record.pieces.size() > 1)
    {
        const int count = static_cast<int>(record.pieces.size());
        const int position = record.currentPiece == 0           ? 1
                             : record.currentPiece == count - 1 ? 3
                                                                : 2;
        m_pPrinter->SetPageLength(std::max(1, LengthInDots(piece)), position);
    }
    else
    {
        m_pPrinter->SetPageLength(std::max(1, LengthInDots(piece)), 0);
    }
}

void CTlPrintJob::SetMapping(const CRect& piece)
{
    CDC& dc = *m_pDC;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    // The page the spooler gets is the label itself, from its corner: no
    // driver page starting at the paper's printing offsets lies under it.
    // Taking those offsets off again would push the label's top and left
    // past the page's edge (a die-cut paper's offsets cut off the first
    // line of a tape label), so the label's corner stays at the page's.
    CPoint viewport(0, 0);
    // Some tape printers start the tape a few pixels late: the page moves
    // back along the feed by as much.
    if (m_bPositionCorrection)
    {
        const int correction = m_pPrinter->GetPositionCorrection(&dc);
        (m_bRotated ? viewport.x : viewport.y) += correction;
    }
    dc.SetViewportOrg(viewport);
    dc.SetWindowOrg(piece.left, piece.top);
}

void CTlPrintJob::DrawBand(TlPrintRecord& record, const CRect& deviceBand, bool direct)
{
    CDC& dc = *m_pDC;
    CRect band = deviceBand;
    dc.DPtoLP(&band);
    band.NormalizeRect();
    record.band = band;
    if (!record.draw)
    {
        dc.Rectangle(band);
        dc.MoveTo(band.left, band.top);
        dc.LineTo(band.right, band.bottom);
        dc.MoveTo(band.right, band.top);
        dc.LineTo(band.left, band.bottom);
        return;
    }
    if (!direct && DrawThroughBitmap(record, deviceBand))
        return;
    // Straight onto the page, kept inside the band, with the drawing state
    // saying so.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&band);
    const DWORD state = DrawingState();
    DrawingState() = state | kDrawingDirectly;
    record.draw(dc, record);
    DrawingState() = state;
    dc.RestoreDC(saved);
}

bool CTlPrintJob::DrawThroughBitmap(TlPrintRecord& record, const CRect& deviceBand)
{
    CDC& dc = *m_pDC;
    const int w = deviceBand.Width();
    const int h = deviceBand.Height();
    if (w <= 0 || h <= 0)
        return false;
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    CImageDC memory(w, h, RGB(255, 255, 255), dpiX);
    if (!memory.IsValid())
        return false;
    // The picture holds the band with the page's own mapping, shifted so
    // that the band's first pixel is the picture's first.
    memory.SetMapMode(dc.GetMapMode());
    memory.SetWindowExt(dc.GetWindowExt());
    memory.SetViewportExt(dc.GetViewportExt());
    memory.SetWindowOrg(dc.GetWindowOrg());
    const CPoint viewport = dc.GetViewportOrg();
    memory.SetViewportOrg(viewport.x - deviceBand.left, viewport.y - deviceBand.top);
    record.draw(memory, record);
    const std::unique_ptr<CDib> dib = memory.ToDib();
    if (!dib)
        return false;
    std::vector<BYTE> info;
    const CRect& band = record.band;
    return dc.StretchDIBits(band.left, band.top, band.Width(), band.Height(), 0, 0, w, h,
                            dib->GetBits(), dib->Info(info), DIB_RGB_COLORS, SRCCOPY) > 0;
}

int CTlPrintJob::PrintPages(TlPrintRecord& record)
{
    if (!IsOpen())
        return 1;
    CDC& dc = *m_pDC;
    const int copies = std::max(1, record.copies);
    record.pieceCount = std::max<int>(1, static_cast<int>(record.pieces.size()));
    // Through an off-screen picture unless the settings, an ordinary
    // printer or the page's size say to draw straight onto the page.
    const bool direct = DrawsDirectly(MulDiv(m_nWidth, dc.GetDeviceCaps(LOGPIXELSX), 720),
                                      MulDiv(m_nHeight, dc.GetDeviceCaps(LOGPIXELSY), 720));
    m_bLastDirect = direct;
    for (record.currentCopy = 0; record.currentCopy < copies && !m_bFailed; ++record.currentCopy)
    {
        for (record.currentPiece = 0; record.currentPiece < record.pieceCount;
             ++record.currentPiece)
        {
            const CRect piece = record.pieces.empty()
                                    ? record.labelRect
                                    : record.pieces[static_cast<size_t>(record.currentPiece)];
            PreparePiece(record, piece);
            if (dc.StartPage() < 0)
            {
                Report("pdcPrint->StartPage", EIO, "The page could not be started.");
                m_bFailed = true;
                break;
            }
            // The page is drawn whole, as on Windows NT, which this system
            // runs as: no printer hands it out in bands.
            SetMapping(piece);
            DrawBand(record, CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)),
                     direct);
            if (dc.EndPage() < 0)
            {
                Report("pdcPrint->EndPage", EIO, "The page could not be ended.");
                m_bFailed = true;
                break;
            }
        }
    }
    return m_bFailed ? 1 : 0;
}

int CTlPrintJob::EndDoc()
{
    if (!IsOpen())
        return -1;
    m_pDC->EndDoc();
    m_pDC.reset();
    const std::string temp = m_strTempPath.GetString();
    m_strLastOutput.Empty();
    if (!m_bFailed && m_pPrinter != nullptr)
    {
        CString error;
        if (m_pPrinter->IsFilePrinter())
        {
            // Each job gets a file of its own: an earlier label's PDF of
            // the same name stays, the new one takes the next number.
            const CString folder = CTlPrinterList::GetFileFolder();
            int code = EIO;
            const CString target = CFilePrinter::ReserveFile(
                folder.IsEmpty() ? CString(".") : folder, m_strFileName, ".pdf", error, &code);
            std::error_code ec;
            if (!target.IsEmpty())
            {
                // The reserved name is the one in the file system (UTF-8),
                // not the text's own bytes.
                const std::string targetPath = target.ToUtf8();
                std::filesystem::copy_file(temp, targetPath,
                                           std::filesystem::copy_options::overwrite_existing, ec);
                // The job's private temporary file is the user's only; the
                // saved label is a document like any other.
                std::error_code ignored;
                using std::filesystem::perms;
                std::filesystem::permissions(targetPath,
                                             perms::owner_read | perms::owner_write |
                                                 perms::group_read | perms::others_read,
                                             ignored);
                // A copy that failed leaves no empty file behind.
                if (ec)
                    std::filesystem::remove(targetPath, ignored);
            }
            if (target.IsEmpty())
                Report("dcPrint.EndDoc", code, error);
            else if (ec)
                Report("dcPrint.EndDoc", ec.value(), ec.message().c_str());
            else
                m_strLastOutput = target;
        }
        else if (!GetSpooler().Submit(m_pPrinter->GetPrinterName(), m_strTempPath, m_strTitle,
                                      m_pPrinter->GetDriverDevMode(), error))
        {
            Report("dcPrint.EndDoc", EIO, error);
        }
        else
        {
            m_strLastOutput = m_strTempPath;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    m_bFailed = false;
    return 0;
}
