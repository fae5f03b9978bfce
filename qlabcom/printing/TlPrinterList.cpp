#include "printing/TlPrinterList.h"

#include "base/WaitCursor.h"
#include "printing/PrinterDiscovery.h"
#include "registry/WinApp.h"

#include <cstdio>

namespace
{
CString g_fileFolder;

// The resource library's string 1309, the default printer's name when
// nothing else names one. This system's resource library names none, so
// that a fresh installation's label printer is the user's choice.
const CString kResourceDefaultPrinter;

CString MachineLastInstalledPrinter()
{
    CString key = "Software\\Halden\\Tapeline\\Driver\\Setup";
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszRegistryKey != nullptr)
        key.Format("Software\\%s\\Tapeline\\Driver\\Setup", app->m_pszRegistryKey);
    HKEY handle = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.GetString(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return CString();
    char buffer[260] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(handle, "LastInstalledPrinter", nullptr, &type,
                                        reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}
} // namespace

CTlPrinterList& GetPrinterList()
{
    static CTlPrinterList list;
    return list;
}

void CTlPrinterList::SetFileFolder(const CString& folder)
{
    g_fileFolder = folder;
}

CString CTlPrinterList::GetFileFolder()
{
    return g_fileFolder;
}

void CTlPrinterList::RemoveAll()
{
    m_printers.clear();
    m_strCurrentName.Empty();
    m_dwCurrentModelCode = 0;
}

BOOL CTlPrinterList::GetDefaultPrinter(const CString& name)
{
    // The first name given: the caller's, the settings', the machine's last
    // installed label printer, the resource library's default.
    std::vector<CString> candidates{name};
    if (CWinApp* app = AfxGetApp())
    {
        candidates.push_back(app->GetProfileString("Settings", "DefPrn", ""));
        candidates.push_back(app->GetProfileString("Settings", "DefTlPrn", ""));
    }
    candidates.push_back(MachineLastInstalledPrinter());
    candidates.push_back(kResourceDefaultPrinter);
    CString tried;
    for (const CString& candidate : candidates)
        if (!candidate.IsEmpty())
        {
            tried = candidate;
            break;
        }
    // None named: the printer search's fallbacks give the first installed
    // one, and it stays current so that it is not opened again each time.
    CTlPrinterInfo* printer = FindPrinter(tried, 0);
    if (printer == nullptr)
        return FALSE;
    m_strCurrentName = printer->GetPrinterName();
    m_dwCurrentModelCode = *printer->GetModelCode();
    // A label printer found in place of the one asked for is the default
    // from now on.
    if (tried != m_strCurrentName && m_dwCurrentModelCode != 0)
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString("Settings", "DefPrn", m_strCurrentName.GetString());
    return TRUE;
}

CTlPrinterInfo* CTlPrinterList::FindListed(const CString& name, DWORD modelCode) const
{
    // With a model code the first printer of that code, else the first of
    // that name.
    for (const auto& printer : m_printers)
        if (modelCode != 0 ? *printer->GetModelCode() == modelCode
                           : printer->GetPrinterName() == name)
            return printer.get();
    return nullptr;
}

CTlPrinterInfo* CTlPrinterList::FindPrinter(const CString& name, DWORD modelCode)
{
    const CWaitCursor wait;
    if (CTlPrinterInfo* listed = FindListed(name, modelCode))
        return listed;
    auto opened = std::make_unique<CTlPrinterInfo>();
    bool open = opened->Open(name, (modelCode & PrinterDiscovery::kSpecialTapeBit) ? modelCode : 0);
    if (!open)
    {
        // A listed printer of the same model code (none for an ordinary
        // printer) stands in for one that cannot be opened.
        for (const auto& printer : m_printers)
            if (*printer->GetModelCode() == modelCode)
                return printer.get();
        CString best;
        if (modelCode != 0 && PrinterDiscovery::FindBestPrinter(modelCode, best, name))
        {
            for (const auto& printer : m_printers)
                if (printer->GetDisplayName() == best)
                    return printer.get();
            open = opened->Open(best, 0);
        }
    }
    // A printer that is gone gives way to any that can print: the family's
    // printers first, then the default printer, then any other.
    for (int mode : {PrinterDiscovery::kEnumFamily, PrinterDiscovery::kEnumDefault,
                     PrinterDiscovery::kEnumOthers})
    {
        if (open)
            break;
        std::vector<PrinterDiscovery::PrinterEntry> entries;
        PrinterDiscovery::EnumLabelPrinters(mode, &entries);
        for (const auto& entry : entries)
            if ((open = opened->Open(entry.name, 0)))
                break;
    }
    if (!open)
        return nullptr;
    AddPrinter(std::move(opened));
    return m_printers.back().get();
}

void CTlPrinterList::AddPrinter(std::unique_ptr<CTlPrinterInfo> printer)
{
    if (CWinApp* app = AfxGetApp(); app != nullptr && (m_dwFlags & 1) != 0)
    {
        const CString saved =
            app->GetProfileString("Settings\\Print", printer->GetPrinterName().GetString(), "");
        unsigned long options = 0;
        unsigned long value = 0;
        const int read =
            saved.IsEmpty() ? 0 : std::sscanf(saved.GetString(), "%lx,%lu", &options, &value);
        if (read >= 1)
            printer->SetPrintOptions(static_cast<DWORD>(options));
        if (read >= 2)
            printer->SetSavedValue(static_cast<DWORD>(value));
    }
    m_printers.push_back(std::move(printer));
}

CTlPrinterInfo* CTlPrinterList::GetCurrentPrinter()
{
    if (m_printers.empty())
        GetDefaultPrinter(m_strCurrentName);
    return FindPrinter(m_strCurrentName, m_dwCurrentModelCode);
}
