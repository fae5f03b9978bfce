#include "printing/TlPrinterList.h"

#include "printing/PrinterDiscovery.h"
#include "registry/WinApp.h"

namespace
{
CString g_fileFolder;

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
    std::vector<CString> candidates{name};
    if (CWinApp* app = AfxGetApp())
    {
        candidates.push_back(app->GetProfileString("Settings", "DefPrn", ""));
        candidates.push_back(app->GetProfileString("Settings", "DefTlPrn", ""));
    }
    candidates.push_back(MachineLastInstalledPrinter());
    candidates.push_back(m_strCurrentName);
    for (const CString& candidate : candidates)
    {
        if (candidate.IsEmpty())
            continue;
        if (CTlPrinterInfo* printer = FindPrinter(candidate, 0))
        {
            m_strCurrentName = printer->GetPrinterName();
            m_dwCurrentModelCode = *printer->GetModelCode();
            // A label printer found in place of the one asked for is the
            // default from now on.
            if (candidate != m_strCurrentName && m_dwCurrentModelCode != 0)
                if (CWinApp* app = AfxGetApp())
                    app->WriteProfileString("Settings", "DefPrn", m_strCurrentName.GetString());
            return TRUE;
        }
    }
    return FALSE;
}

CTlPrinterInfo* CTlPrinterList::FindListed(const CString& name, DWORD modelCode) const
{
    const auto sameModel = [modelCode](const CTlPrinterInfo& printer)
    {
        return PrinterDiscovery::NormaliseModelCode(*printer.GetModelCode()) ==
               PrinterDiscovery::NormaliseModelCode(modelCode & 0xFFFF);
    };
    // The named printer first, when it is of the model asked for; then any
    // of that model.
    for (const auto& printer : m_printers)
        if (printer->GetPrinterName() == name && (modelCode == 0 || sameModel(*printer)))
            return printer.get();
    if (modelCode != 0)
        for (const auto& printer : m_printers)
            if (sameModel(*printer))
                return printer.get();
    return nullptr;
}

CTlPrinterInfo* CTlPrinterList::FindPrinter(const CString& name, DWORD modelCode)
{
    if (CTlPrinterInfo* listed = FindListed(name, modelCode))
        return listed;
    auto opened = std::make_unique<CTlPrinterInfo>();
    bool open = opened->Open(name, (modelCode & PrinterDiscovery::kSpecialTapeBit) ? modelCode : 0);
    if (!open)
    {
        // A listed printer of the same model code (none for an ordinary
        // printer) stands in for one that cannot be opened.
        for (const auto& printer : m_printers)
            if (*printer->GetModelCode() == (modelCode & 0xFFFF))
                return printer.get();
    }
    if (!open && modelCode != 0)
    {
        CString best;
        if (PrinterDiscovery::FindBestPrinter(modelCode, best, name))
        {
            if (CTlPrinterInfo* listed = FindListed(best, 0))
                return listed;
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
    // A printer opened under another name may be listed already.
    if (CTlPrinterInfo* listed = FindListed(opened->GetPrinterName(), 0))
        return listed;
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
        if (!saved.IsEmpty() && std::sscanf(saved.GetString(), "%lx,%lu", &options, &value) >= 1)
            printer->SetPrintOptions(static_cast<DWORD>(options));
    }
    m_printers.push_back(std::move(printer));
}

CTlPrinterInfo* CTlPrinterList::GetCurrentPrinter()
{
    if (m_printers.empty())
        GetDefaultPrinter(m_strCurrentName);
    if (m_strCurrentName.IsEmpty())
        return nullptr;
    return FindPrinter(m_strCurrentName, 0);
}
