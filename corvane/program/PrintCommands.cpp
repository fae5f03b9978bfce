// The print commands of the main window: Print (also without its dialog,
// as the automatic printing after the first save runs it), Print Preview
// and Print Setup. The inspection's pages are the graph view's print job;
// every step writes its line to the print log when print logging is on.

#include "program/MainFrame.h"

#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "graph/ui/GraphView.h"
#include "base/MessageBox.h"
#include "forms/printing/InspectionPrintJob.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"
#include "print/ui/PageSetupDialog.h"
#include "print/ui/PrintDialog.h"
#include "print/ui/PrintPreview.h"
#include "print/ui/Printout.h"
#include "resources/CommandIds.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneView.h"
#include "program/LabelPrinting.h"
#include "ui/WxText.h"

#include <wx/prntbase.h>

#include <filesystem>

namespace
{
constexpr const char* kDisplayCannotPrint =
    "The inspection cannot be printed: its graph display could not be made. Save the inspection "
    "and start the program again to print it.";
} // namespace

CPrinterSettings& CMainFrame::GetPrinterSettings()
{
    static CPrinterSettings settings = []
    {
        CPrinterSettings made;
        // "Save as PDF" writes into the data folder as the preferences name
        // it at that print (never the folder the program happened to start
        // in, never one the rule refuses).
        made.SetFileFolderSource(
            [](CString& folder, CString& error)
            {
                CCorvaneApp* app = GetCorvaneApp();
                if (app == nullptr || app->GetDocument() == nullptr)
                    return true;
                folder = app->GetDocument()->GetDataFolder();
                error = DataFolderRule::Prepare(folder, folder, "save PDF files");
                return error.IsEmpty();
            });
        return made;
    }();
    return settings;
}

CString CMainFrame::InspectionPrintName(const CCorvaneDoc& document)
{
    // A saved inspection prints under its file's name; an unsaved one (or
    // one from the database) under its serial number.
    const CString path = document.GetPathName();
    if (!path.IsEmpty())
    {
        const std::filesystem::path file = path.ToUtf8();
        if (!file.stem().empty())
            return CString::FromUtf8(file.stem().string());
    }
    CString serial = document.m_strSerialNumber;
    serial.Trim();
    return serial.IsEmpty() ? CString("Inspection") : "Inspection " + serial;
}

void CMainFrame::TellWhereSaved(const CString& what, const std::vector<CString>& files)
{
    if (files.empty())
        return;
    CString message = "The " + what + " was saved as";
    for (const CString& file : files)
        message += "\n" + file;
    m_app.LogPrint(message);
    AfxMessageBox(message, MB_ICONINFORMATION);
}

CInspectionPrintJob* CMainFrame::PrintJob()
{
    if (!m_pPrintJob)
    {
        auto* view = dynamic_cast<CGraphView*>(m_pMainView->GetGraphView());
        if (view == nullptr)
        {
            AfxMessageBox(kDisplayCannotPrint, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        m_pPrintJob = std::make_shared<CInspectionPrintJob>(*view, [this](const CString& line)
                                                            { m_app.LogPrint(line); });
    }
    return m_pPrintJob.get();
}

wxFrame* CMainFrame::GetPrintPreviewFrame() const
{
    return m_pPreviewFrame.get();
}

bool CMainFrame::FilePrint(bool showPrintDialog)
{
    CInspectionPrintJob* printable = PrintJob();
    if (printable == nullptr)
        return false;
    CInspectionPrintJob& job = *printable;
    m_app.LogPrint("Calling CView::OnFilePrint(). CGraphView::FilePrint");
    job.SetShowPrintDialog(showPrintDialog);

    CPrinterSettings& settings = GetPrinterSettings();
    CPrintInfo info;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    CPrintJob printJob(job, InspectionPrintName(m_document));
    bool printed = printJob.Prepare(info);
    if (printed && !info.m_bDirect)
    {
        if (m_askPrint)
        {
            printed = m_askPrint(info);
        }
        else
        {
            CPrintDialog dialog(this, info, CPrinterSettings::GetPrinters());
            printed = dialog.ShowModal() == wxID_OK;
        }
    }
    if (printed)
    {
        CString error;
        printed = settings.Print(printJob, info, error);
        if (!printed)
            AfxMessageBox(error);
        else
            TellWhereSaved("inspection", settings.GetWrittenFiles());
    }
    m_app.LogPrint("Returned from CView::OnFilePrint(). CGraphView::FilePrint");
    job.SetShowPrintDialog(true);
    return printed;
}

void CMainFrame::OnFilePrint()
{
    if (!m_document.GetDataFromForm())
        return;
    m_app.LogPrint("Calling pGraphView->FilePrint(). CMainFrame::OnFilePrint");
    FilePrint(true);
    m_app.LogPrint("Returned from pGraphView->FilePrint(). CMainFrame::OnFilePrint");
}

void CMainFrame::OnFilePrintPreview()
{
    if (!m_document.GetDataFromForm() || PrintJob() == nullptr)
        return;
    m_app.LogPrint("Calling CView::OnFilePrintPreview. CGraphView::FilePrintPreview");
    if (m_pPreviewFrame)
        m_pPreviewFrame->Close(true);
    CPrintInfo info;
    info.m_devMode = GetPrinterSettings().GetPrinterDeviceDefaults();
    auto* printout = new CPrintout(*m_pPrintJob, info, ToWx(m_document.GetTitle()));
    // The preview keeps the job alive while it is open.
    std::shared_ptr<CInspectionPrintJob> job = m_pPrintJob;
    m_pPreviewFrame = CPrintPreview::Show(this, printout, "Print Preview",
                                          [this, job] { RunCommand(CommandIds::ID_FILE_PRINT); });
    m_app.LogPrint("CView::OnFilePrintPreview returned. CGraphView::FilePrintPreview");
}

void CMainFrame::OnFileLabelPrinter()
{
    CLabelPrinting::ChooseLabelPrinter(this);
}

void CMainFrame::OnFilePrintSetup()
{
    CPrinterSettings& settings = GetPrinterSettings();
    CPageSetupDialog dialog(this, settings.GetPrinterDeviceDefaults(),
                            CPrinterSettings::GetPrinters());
    if (dialog.ShowModal() == wxID_OK)
        settings.SetPrinterDeviceDefaults(dialog.GetDevMode());
}
