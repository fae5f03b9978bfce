#include "printing/TlPrintJob.h"

#include "gdi/GdiConstants.h"
#include "gdi/PdfDC.h"
#include "print/FilePrinter.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
constexpr double kMmPerUnit = 25.4 / 720.0;
}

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
    if (m_onError)
        m_onError(message);
}

bool CTlPrintJob::StartDoc(TlPrintRecord& record)
{
    if (IsOpen())
        EndDoc();
    m_bFailed = false;
    if (m_pPrinter == nullptr || m_pPrinter->GetDevMode() == nullptr)
    {
        Report("m_pPrinter->CreatePrinterDC()", EINVAL, "No printer is attached to the label.");
        return false;
    }
    m_strTitle = record.jobName.IsEmpty() ? CString("Tagkit") : record.jobName.Left(31);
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
    // A PDF page keeps the size it was begun with: a new size starts a new
    // spooler document.
    EndDoc();
    return StartDoc(record);
}

int CTlPrintJob::PrintPages(TlPrintRecord& record)
{
    if (!IsOpen())
        return 1;
    CDC& dc = *m_pDC;
    const int copies = std::max(1, record.copies);
    record.pieceCount = std::max(1, record.pieceCount);
    for (record.currentCopy = 0; record.currentCopy < copies && !m_bFailed; ++record.currentCopy)
    {
        for (record.currentPiece = 0; record.currentPiece < record.pieceCount;
             ++record.currentPiece)
        {
            if (dc.StartPage() < 0)
            {
                Report("pdcPrint->StartPage", EIO, "The page could not be started.");
                m_bFailed = true;
                break;
            }
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(720, 720);
            dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
            dc.SetWindowOrg(record.labelRect.left, record.labelRect.top);
            dc.SetViewportOrg(0, 0);
            record.band = record.labelRect;
            if (record.draw)
            {
                record.draw(dc, record);
            }
            else
            {
                dc.Rectangle(record.band);
                dc.MoveTo(record.band.left, record.band.top);
                dc.LineTo(record.band.right, record.band.bottom);
                dc.MoveTo(record.band.right, record.band.top);
                dc.LineTo(record.band.left, record.band.bottom);
            }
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
            const CString folder = CTlPrinterList::GetFileFolder();
            const CString target = (folder.IsEmpty() ? CString(".") : folder) + "/" +
                                   CFilePrinter::SafeFileName(m_strTitle) + ".pdf";
            std::error_code ec;
            std::filesystem::copy_file(temp, target.GetString(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                Report("dcPrint.EndDoc", ec.value(), ec.message().c_str());
            else
                m_strLastOutput = target;
        }
        else if (!GetSpooler().Submit(m_pPrinter->GetPrinterName(), m_strTempPath, m_strTitle,
                                      *m_pPrinter->GetDevMode(), error))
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
