/*
 * Locates the family's label printers among the spooler's queues. A driver counts as family when
 * its subkey under kDriverKey names a capabilities library; RegisterDriverKeys mounts those
 * subkeys once per process. CInfoDll loads that library from the folder set by SetLibraryFolder
 * and forwards capability questions to its single entry point. EnumLabelPrinters sorts queues by
 * those answers, and FindBestPrinter ranks family entries by the model code each library reports.
 */
#include "printing/PrinterDiscovery.h"

#include "printing/Spooler.h"
#include "registry/Registry.h"
#include "registry/SyntheticKey.h"

#include "tldevcap/models/ModelTable.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace PrinterDiscovery
{
namespace
{
constexpr std::uint32_t kFeatureWord = 269;
constexpr std::uint32_t kModelCode = 278;
constexpr DWORD kSpecialTapeFeature = 0x40000;

CString g_libraryFolder;

} // namespace

bool IsForeignPrinter(const CString& name)
{
    // Only the first three characters of each prefix are compared, so the rest of a longer prefix
    // never decides anything.
    for (const char* prefix : {"EPS", "Mic", "Can", "DECP", "HP Sports", "IBML", "NECS"})
        if (name.Left(3) == CString(prefix).Left(3))
            return true;
    return false;
}

void RegisterDriverKeys()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            // Each model row becomes a subkey named after its driver, with an Info Dll value of
            // kLibraryName. call_once keeps this to one registration however often FindInfoDll
            // runs.
            RegisterMachineKeyProvider(
                kDriverKey,
                [](SyntheticKey& key)
                {
                    for (const tldevcap::ModelRow& row : tldevcap::kModelRows)
                        key.AddSubkey(row.driverName).SetString(kInfoDllValue, kLibraryName);
                });
        });
}

void SetLibraryFolder(const CString& folder)
{
    g_libraryFolder = folder;
}

CString GetLibraryFolder()
{
    return g_libraryFolder;
}

int FindInfoDll(const CString& driverName, CString& library)
{
    library.Empty();
    if (driverName.IsEmpty())
        return 0;
    RegisterDriverKeys();
    HKEY key = nullptr;
    const CString path = CString(kDriverKey) + "\\" + driverName;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char buffer[260] = {};
    // One byte short of the zero-filled buffer, so the value read is always followed by a
    // terminating zero.
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(key, kInfoDllValue, nullptr, &type,
                                        reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || buffer[0] == 0)
        return 0;
    library = buffer;
    return HasSpecialTape(driverName, library) ? 2 : 1;
}

bool IsFamilyLibrary(const CString& library)
{
    // ReverseFind gives -1 without a slash, so Mid(0) keeps the whole string. Example:
    // "/opt/x/libTLDEVCAP.so" gives "libTLDEVCAP.so", then "TLDEVCAP.so", which matches.
    CString name = library.Mid(library.ReverseFind('/') + 1);
    if (name.Left(3).CompareNoCase("lib") == 0)
        name = name.Mid(3);
    return name.Left(6).CompareNoCase("TLDEVC") == 0;
}

bool HasSpecialTape(const CString& driverName, const CString& library)
{
    auto dll = CInfoDll::Load(library);
    if (!dll)
        return false;
    const std::int32_t features = dll->Ask(driverName, kFeatureWord);
    return features != -1 && (static_cast<DWORD>(features) & kSpecialTapeFeature) != 0;
}

DWORD NormaliseModelCode(DWORD code)
{
    const char first = static_cast<char>(code & 0xFF);
    const char second = static_cast<char>((code >> 8) & 0xFF);
    // Only the low byte changes. Example: 0x5030 ('0' then 'P') becomes 0x5034, while 0x5430 is
    // kept because 'T' lies outside O to S.
    if (first == '0' && second >= 'O' && second <= 'S')
        return (code & ~DWORD{0xFF}) | '4';
    return code;
}

CInfoDll::~CInfoDll()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
}

std::unique_ptr<CInfoDll> CInfoDll::Load(const CString& library, CString* why)
{
    auto refuse = [why](const CString& reason) -> std::unique_ptr<CInfoDll>
    {
        if (why != nullptr)
            *why = reason;
        return nullptr;
    };
    // A name with a slash is refused, so a library can come only from g_libraryFolder or the
    // loader's own search.
    if (library.IsEmpty() || library.Find('/') >= 0 || !IsFamilyLibrary(library))
        return refuse("it is not the family's library"); // only ours, from our own folder
    const CString path = g_libraryFolder.IsEmpty() ? library : g_libraryFolder + "/" + library;
    void* handle = dlopen(path.GetString(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* error = dlerror();
        return refuse(error != nullptr ? CString(error) : "it cannot be opened");
    }
    std::unique_ptr<CInfoDll> dll(new CInfoDll);
    dll->m_handle = handle;
    dll->m_proc = reinterpret_cast<MyDeviceCapabilitiesProc>(dlsym(handle, "MyDeviceCapabilities"));
    // Returning here drops dll, whose destructor closes the handle already opened.
    if (dll->m_proc == nullptr)
        return refuse("it has no entry point \"MyDeviceCapabilities\"");
    return dll;
}

std::int32_t CInfoDll::Ask(const CString& driver, std::uint32_t capability, void* output,
                           const void* devMode) const
{
    return m_proc(driver.GetString(), "", capability, output, devMode);
}

DWORD QueryModelCode(const CString& driverName)
{
    CString library;
    if (FindInfoDll(driverName, library) == 0)
        return 0;
    auto dll = CInfoDll::Load(library);
    if (!dll)
        return 0;
    const std::int32_t code = dll->Ask(driverName, kModelCode);
    // Only the low 16 bits are the model code; -1 and every earlier failure give 0.
    return code == -1 ? 0 : static_cast<DWORD>(code) & 0xFFFF;
}

int EnumLabelPrinters(int mode, std::vector<PrinterEntry>* entries)
{
    // Label printers of any maker are kept out of the other printers.
    static constexpr const char* kLabelPrinterPrefixes[] = {"Tapeline", "TapeWriter", "Halden",
                                                            "TL-",      "TLP",        "LabelRoll"};
    int count = 0;
    // count grows even when entries is null, so a caller can ask for the number alone.
    auto add = [&](const CString& name, const CString& port, const CString& library)
    {
        ++count;
        if (entries != nullptr)
            entries->push_back({name, port, library});
    };
    const std::vector<CPrinterInfo> printers = GetSpooler().GetPrinters();
    // With the default flag, the other flags are ignored and the answer is 0 or 1: the first queue
    // marked default, carrying a library only when it has a driver key.
    if (mode & kEnumDefault)
    {
        for (const CPrinterInfo& printer : printers)
            if (printer.m_bDefault)
            {
                CString library;
                if (!IsForeignPrinter(printer.m_strName))
                    FindInfoDll(printer.m_strMakeAndModel, library);
                add(printer.m_strName, printer.m_strLocation, library);
                break;
            }
        return count;
    }
    for (const CPrinterInfo& printer : printers)
    {
        CString library;
        const int found = IsForeignPrinter(printer.m_strName)
                              ? 0
                              : FindInfoDll(printer.m_strMakeAndModel, library);
        // A family queue never appears among the others, even when kEnumFamily is not asked for.
        if (found != 0)
        {
            if (mode & kEnumFamily)
            {
                add(printer.m_strName, printer.m_strLocation, library);
                if (found == 2)
                    add(printer.m_strName + kSpecialTapeSuffix, printer.m_strLocation, library);
            }
            continue;
        }
        if ((mode & kEnumOthers) == 0)
            continue;
        bool label = false;
        for (const char* prefix : kLabelPrinterPrefixes)
            if (printer.m_strName.Left(static_cast<int>(std::strlen(prefix))) == prefix)
                label = true;
        if (!label)
            add(printer.m_strName, printer.m_strLocation, CString());
    }
    return count;
}

bool FindBestPrinter(DWORD modelCode, CString& printerName, const CString& preferred)
{
    // wanted keeps kSpecialTapeBit while each library's code is cut to 16 bits, so with that bit
    // set no entry passes rank 2. Example: 0x15034 against 0x5034 matches in the low byte and the
    // low 16 bits (rank 2), but the full codes differ.
    const DWORD wanted = NormaliseModelCode(modelCode);
    const bool special = (modelCode & kSpecialTapeBit) != 0;
    std::vector<PrinterEntry> entries;
    EnumLabelPrinters(kEnumFamily, &entries);
    int best = 0;
    for (const PrinterEntry& entry : entries)
    {
        auto dll = CInfoDll::Load(entry.library);
        if (!dll)
            continue;
        // A printer's entry with the special-tape suffix is of its driver too.
        CString queue = entry.name;
        if (const int suffix = queue.Find(kSpecialTapeSuffix); suffix >= 0)
            queue = queue.Left(suffix);
        CString driver;
        // When several queues share the name, the last one wins; when none is found, the driver
        // stays empty.
        for (const CPrinterInfo& printer : GetSpooler().GetPrinters())
            if (printer.m_strName == queue)
                driver = printer.m_strMakeAndModel;
        const std::int32_t answer = dll->Ask(driver, kModelCode);
        if (answer == -1)
            continue;
        const DWORD code = NormaliseModelCode(static_cast<DWORD>(answer) & 0xFFFF);
        int rank = 0;
        if ((code & 0xFF) == (wanted & 0xFF))
            rank = 1;
        if (rank == 1 && (code & 0xFFFF) == (wanted & 0xFFFF))
            rank = 2;
        if (rank == 2 && code == wanted)
            rank = 3;
        if (rank == 3 && entry.name == preferred)
            rank = 4;
        // A printer asked for with its special tape is taken at once.
        if (special && rank == 2)
        {
            // Rank 2 is the highest a special request can reach, hence the shortcut here. The name
            // is rebuilt from the queue, so plain and suffixed entries give the same answer.
            const std::int32_t features = dll->Ask(driver, kFeatureWord);
            if (features != -1 && (static_cast<DWORD>(features) & kSpecialTapeFeature))
            {
                printerName = queue + kSpecialTapeSuffix;
                return true;
            }
        }
        // Strictly greater keeps the first entry of each rank; printerName is untouched when
        // nothing ranks.
        if (rank > best)
        {
            best = rank;
            printerName = entry.name;
        }
        if (best == 4)
            break;
    }
    return best > 0;
}
} // namespace PrinterDiscovery
