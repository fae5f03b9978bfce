#pragma once
// The process's one list of the printers the label server has opened: the
// current (default) printer, and finding or opening a printer by name or
// by model code.

#include "base/String.h"
#include "printing/TlPrinterInfo.h"

#include <memory>
#include <vector>

class CTlPrinterList
{
public:
    // Makes the first usable of: `name`, "Settings"/"DefPrn",
    // "Settings"/"DefTlPrn", the machine's last installed family printer,
    // the current printer. FALSE when none can be opened.
    BOOL GetDefaultPrinter(const CString& name);
    // A listed printer (the named one, or with a model code any of that
    // model), or a newly opened one: the named printer, the best of the model code,
    // else the first that opens of the family printers, the default
    // printer and the other printers; null when none can be used.
    CTlPrinterInfo* FindPrinter(const CString& name, DWORD modelCode);
    void AddPrinter(std::unique_ptr<CTlPrinterInfo> printer);
    CTlPrinterInfo* GetCurrentPrinter();

    const CString& GetCurrentName() const { return m_strCurrentName; }
    DWORD GetCurrentModelCode() const { return m_dwCurrentModelCode; }
    DWORD GetFlags() const { return m_dwFlags; }
    void RemoveAll();

    // Where the file printer puts its PDF files.
    static void SetFileFolder(const CString& folder);
    static CString GetFileFolder();

private:
    CTlPrinterInfo* FindListed(const CString& name, DWORD modelCode) const;

    std::vector<std::unique_ptr<CTlPrinterInfo>> m_printers;
    CString m_strCurrentName;
    DWORD m_dwCurrentModelCode = 0;
    DWORD m_dwFlags = 0;
};

CTlPrinterList& GetPrinterList();
