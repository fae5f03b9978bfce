#pragma once
// One print job of the label server: a spooler document that may stay open
// across several print calls. Each page is drawn through CDC with one
// logical unit 1/720 inch onto a Cairo PDF page of the label's size at the
// printer's resolution; the finished document goes to the printer's CUPS
// queue, or into the file printer's folder. A failing step is shown in a
// message box as "<step> - (<code>)\n<reason>" and passed to the job's error
// handler.

#include "base/Rect.h"
#include "base/String.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CPdfDC;
class CTlPrinterInfo;

struct TlPrintRecord
{
    int copies = 1;
    CString jobName;
    // The main window's title, the job's name when the record names none
    // (the application's title when there is no window).
    CString windowTitle = "Tagkit";
    // Asks the printer for the page the label's sheet (a copy of it)
    // wants, taking nothing back, when the job starts (the refresh code).
    std::function<void(DWORD code)> refreshSheet;
    // What the file printer adds to the job name so that each label's PDF
    // has a name of its own (the label's serial number: its first barcode's
    // data); empty for none.
    CString fileSuffix;
    int pieceCount = 1;
    // The cut pieces of the label (each printed as a page of its own); none
    // for a label printed whole.
    std::vector<CRect> pieces;
    // The piece whose length sets the page when the page is set up again.
    int pieceIndex = 0;
    int currentPiece = 0;
    int currentCopy = 0;
    // Draws the label; the band is in logical units (1/720 inch).
    std::function<void(CDC&, TlPrintRecord&)> draw;
    CRect band;
    CRect labelRect;
};

class CTlPrintJob
{
public:
    using ErrorHandler = std::function<void(const CString& message)>;

    CTlPrintJob();
    virtual ~CTlPrintJob();
    CTlPrintJob(const CTlPrintJob&) = delete;
    CTlPrintJob& operator=(const CTlPrintJob&) = delete;

    // The printer and the page: the label rectangle's width runs along the
    // feed unless `rotated`.
    void SetPage(CTlPrinterInfo* printer, bool rotated, const CRect& labelRect);
    bool IsOpen() const;
    // True when SetPage changed the page size of the open job.
    bool PageSizeChanged() const { return m_bSizeChanged; }

    virtual bool StartDoc(TlPrintRecord& record);
    virtual bool ResetPage(TlPrintRecord& record);
    // 0 when every page was printed, 1 when a page step failed.
    virtual int PrintPages(TlPrintRecord& record);
    // -1 when no job is open, else 0 (also when the spooler refused it).
    virtual int EndDoc();

    void SetErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }
    // The file the last job went to (the file printer's PDF or the spooled
    // temporary file, which is removed after submitting).
    const CString& GetLastOutput() const { return m_strLastOutput; }
    // Whether the last pages went straight onto the page (no off-screen
    // picture).
    bool DrewDirectly() const { return m_bLastDirect; }
    // Whether the printer's position correction moves the page (tape
    // sheets ask for it).
    void SetPositionCorrection(bool on) { m_bPositionCorrection = on; }
    // The title the spooler was given for the open (or last) job.
    const CString& GetTitle() const { return m_strTitle; }
    // The file printer's name for a job: the title and, after a blank, the
    // suffix; a title too long for a file name is cut at a whole character
    // so that the suffix stays.
    static CString MakeFileName(const CString& title, const CString& suffix);

    // The application's drawing-state word: bit kDrawingDirectly is set
    // while a page is drawn straight onto the printer's page.
    static constexpr DWORD kDrawingDirectly = 0x200;
    static DWORD& DrawingState();
    // The sheet's refresh when a job starts (542 keeping the sheet's
    // values), and with its margins left out for a label cut in pieces.
    static constexpr DWORD kRefreshForJob = 0x8000021E;
    static constexpr DWORD kRefreshForCutJob = 0xA000021E;

private:
    void Report(const CString& step, int code, const CString& reason);
    // Shows `message` and hands `reason` to the error handler.
    void Tell(const CString& message, const CString& reason);
    int LengthInDots(const CRect& rect) const;
    bool DrawsDirectly(int widthPixels, int heightPixels) const;
    void PreparePiece(TlPrintRecord& record, const CRect& piece);
    void SetMapping(const CRect& piece);
    // The band is in device pixels of the page.
    void DrawBand(TlPrintRecord& record, const CRect& deviceBand, bool direct);
    bool DrawThroughBitmap(TlPrintRecord& record, const CRect& deviceBand);
    double PageWidthMm() const;
    double PageHeightMm() const;

    CTlPrinterInfo* m_pPrinter = nullptr;
    bool m_bRotated = false;
    int m_nWidth = 0;  // 1/720 inch, along the feed
    int m_nHeight = 0; // across the feed
    bool m_bSizeChanged = false;
    bool m_bFailed = false;
    bool m_bLastDirect = true;
    bool m_bPositionCorrection = false;
    std::unique_ptr<CPdfDC> m_pDC;
    CString m_strTempPath;
    CString m_strTitle;
    // The file printer's name for the job's PDF (without ".pdf").
    CString m_strFileName;
    CString m_strLastOutput;
    ErrorHandler m_onError;
};
