#include "print/PrinterSettings.h"

#include "print/CupsPrinters.h"
#include "print/FilePrinter.h"
#include "print/PrintJob.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

CDevMode CPrinterSettings::GetPrinterDeviceDefaults() const
{
    CDevMode mode;
    if (m_devMode)
    {
        mode = *m_devMode;
    }
    else
    {
        const CString printer = CCupsPrinters::GetDefaultPrinterName();
        if (!printer.IsEmpty())
            mode = CCupsPrinters::GetDefaultDevMode(printer);
        else
            mode.m_strDeviceName = CFilePrinter::kName;
    }
    SetPrintableArea(mode);
    return mode;
}

void CPrinterSettings::SetPrintableArea(CDevMode& mode)
{
    int margins[4] = {0, 0, 0, 0};
    const bool named = !IsFilePrinter(mode.m_strDeviceName) &&
                       CCupsPrinters::GetPrintableMargins(mode.m_strDeviceName,
                                                          mode.GetMediaName(), margins);
    // All four at 0 is what a queue without a printer description says as
    // well: a sheet printable to its very edges is too rare to trust it.
    if (!named || (margins[0] <= 0 && margins[1] <= 0 && margins[2] <= 0 && margins[3] <= 0))
        for (int& margin : margins)
            margin = CDevMode::kDefaultMargin;
    mode.SetMargins(margins[0], margins[1], margins[2], margins[3]);
}

std::vector<CPrinterInfo> CPrinterSettings::GetPrinters()
{
    std::vector<CPrinterInfo> printers = CCupsPrinters::GetPrinters();
    CPrinterInfo file;
    file.m_strName = CFilePrinter::kName;
    file.m_strDescription = "PDF file in a folder";
    file.m_bFilePrinter = true;
    file.m_bDefault = printers.empty();
    printers.push_back(file);
    return printers;
}

bool CPrinterSettings::IsFilePrinter(const CString& name)
{
    return name == CFilePrinter::kName;
}

bool CPrinterSettings::Print(CPrintJob& job, CPrintInfo& info, CString& error)
{
    m_written.clear();
    // The dialog may have chosen another printer or paper since.
    SetPrintableArea(info.m_devMode);
    const CString& printer = info.m_devMode.m_strDeviceName;
    if (IsFilePrinter(printer))
    {
        CString folder = m_strFileFolder;
        if (folder.IsEmpty() && m_fileFolderSource && !m_fileFolderSource(folder, error))
            return false;
        if (folder.IsEmpty())
            folder = CString::FromUtf8(std::filesystem::current_path().string());
        CFilePrinter file(folder, CFilePrinter::Format::Pdf);
        if (!file.Print(job, info, error))
            return false;
        m_written = file.GetWrittenFiles();
        return true;
    }

    // A private temporary file: CUPS copies it into its spool before
    // cupsPrintFile2 returns, so it goes right after.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-print-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
    {
        error = "No temporary file could be made for the print job.";
        return false;
    }
    close(fd);
    const CString path = CString::FromUtf8(pattern);
    // The printer gets each page as it reads, as the saved PDF shows it.
    bool sent = job.RenderUprightPdf(info, path, error);
    if (sent)
        sent = CCupsPrinters::SubmitPdf(printer, path, job.GetTitle(), info.m_devMode, error) != 0;
    std::remove(pattern.c_str());
    return sent;
}
