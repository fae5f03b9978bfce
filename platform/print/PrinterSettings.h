#pragma once
// The printer the program prints to and the settings every job starts
// from (what Print Setup changes): a CUPS destination, or the file printer
// writing PDF files into a folder. A job takes a copy of the settings, so
// what it changes for itself stays with it.

#include "base/String.h"
#include "print/DevMode.h"
#include "print/PrinterInfo.h"

#include <functional>
#include <optional>
#include <vector>

class CPrintInfo;
class CPrintJob;

class CPrinterSettings
{
public:
    // The chosen printer's settings; before a choice, those of CUPS' default
    // destination, or of the file printer when CUPS offers none.
    CDevMode GetPrinterDeviceDefaults() const;
    void SetPrinterDeviceDefaults(const CDevMode& devMode) { m_devMode = devMode; }

    // Sets the printable area of the mode's printer for its paper: what
    // CUPS names, or CDevMode::kDefaultMargin at every edge where it names
    // none or no margin at all (the file printer, a queue that does not
    // describe its printer): pages are laid out inside it.
    static void SetPrintableArea(CDevMode& mode);

    // Where the file printer writes (the folder must exist).
    void SetFileFolder(const CString& folder) { m_strFileFolder = folder; }
    const CString& GetFileFolder() const { return m_strFileFolder; }
    // Asked at each print to the file printer while no folder is set: sets
    // the folder, or returns false with the reason the print is refused in
    // `error`.
    using FileFolderSource = std::function<bool(CString& folder, CString& error)>;
    void SetFileFolderSource(FileFolderSource source) { m_fileFolderSource = std::move(source); }

    // CUPS' destinations, then the file printer.
    static std::vector<CPrinterInfo> GetPrinters();
    static bool IsFilePrinter(const CString& name);

    // Renders the prepared job and sends it to the printer its settings
    // name: the file printer writes "<title>.pdf" into the folder; a CUPS
    // destination gets the job as one PDF. False with the reason in `error`.
    bool Print(CPrintJob& job, CPrintInfo& info, CString& error);
    // The files the file printer wrote in the last Print.
    const std::vector<CString>& GetWrittenFiles() const { return m_written; }

private:
    std::optional<CDevMode> m_devMode;
    CString m_strFileFolder;
    FileFolderSource m_fileFolderSource;
    std::vector<CString> m_written;
};
