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
    // Finds or opens the first name given of: `name`, "Settings"/"DefPrn",
    // "Settings"/"DefTlPrn", the machine's last installed family printer
    // (none: FALSE), and makes it current. FALSE when none can be used.
    BOOL GetDefaultPrinter(const CString& name);
    // A listed printer (with a model code the first of that code, else the
    // first of that name), or a newly opened one: the named printer, a
    // listed one of the same code, the best of the model code, else the
    // first that opens of the family printers, the default printer and
    // the other printers; null when none can be used.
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
