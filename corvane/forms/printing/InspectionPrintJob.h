#pragma once
// The print job of an inspection: which pages it prints (graph page, form
// page, measurement page, in that order), the settings it prints with
// (landscape, for this job only), and the drawing of each page, with the
// trace lines of the print log. The graph page is the graph view's printed
// display, or the 3D spiral rendered off screen under the summary block.
//
// The same object drives a printer, the file printer and the preview.

#include "base/String.h"
#include "forms/printing/PSIFormPrinter.h"
#include "forms/printing/SummaryPage.h"
#include "print/Printable.h"

#include <functional>
#include <vector>

class CGraphPainter;

class CInspectionPrintJob : public IPrintable
{
public:
    static constexpr UINT kGraphPage = 0;
    static constexpr UINT kFormPage = 1;
    static constexpr UINT kMeasurementPage = 2;

    using LogFunction = std::function<void(const CString&)>;

    // `painter` draws the graph page (its document is the one printed); it
    // gets the summary block of this job. `log` writes a print-log line.
    CInspectionPrintJob(CGraphPainter& painter, LogFunction log);
    ~CInspectionPrintJob() override;
    CInspectionPrintJob(const CInspectionPrintJob&) = delete;
    CInspectionPrintJob& operator=(const CInspectionPrintJob&) = delete;

    // Whether the next job shows the print dialog (false for the automatic
    // printing after a save).
    void SetShowPrintDialog(bool show) { m_bShowPrintDialog = show; }
    bool GetShowPrintDialog() const { return m_bShowPrintDialog; }

    // The page kinds of the last OnPreparePrinting, in printing order.
    const std::vector<UINT>& GetPageList() const { return m_pageList; }
    // The page kinds the document prints now.
    std::vector<UINT> BuildPageList() const;

    // Sets the page range and landscape in the job's settings (the caller
    // filled them from the printer's defaults); false when there is no
    // document.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CDC& dc, CPrintInfo& info) override;
    void OnPrint(CDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CDC& dc, CPrintInfo& info) override;
    // The form and measurement pages are drawn across the sheet: viewers
    // turn them a quarter clockwise to show them upright.
    int GetViewRotation(UINT page) const override;

    CSummaryPage& GetSummaryPage() { return m_summary; }

private:
    void Log(const char* line) const;
    void Print3DView(CDC& dc, CPrintInfo& info);

    CGraphPainter& m_painter;
    LogFunction m_log;
    CSummaryPage m_summary;
    CPSIFormPrinter m_formPrinter;
    std::vector<UINT> m_pageList;
    bool m_bShowPrintDialog = true;
};
