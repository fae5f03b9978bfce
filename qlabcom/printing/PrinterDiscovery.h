#pragma once
// Finding the family's label printers: the driver keys in the machine
// registry that name each family driver's capabilities library, loading
// that library for one batch of queries, and choosing the best installed
// printer for a wanted model code.

#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

using MyDeviceCapabilitiesProc = std::int32_t (*)(const char*, const char*, std::uint32_t, void*,
                                                  const void*);

namespace PrinterDiscovery
{
// Where the family drivers' keys live below HKEY_LOCAL_MACHINE.
constexpr const char* kDriverKey = "SOFTWARE\\Halden\\Tapeline\\Driver\\3.0";
constexpr const char* kInfoDllValue = "Info Dll";
constexpr const char* kMiniDriverValue = "MiniDriver";
constexpr const char* kInboxVersionValue = "InboxVersion";
constexpr const char* kLibraryName = "libtldevcap.so";
constexpr DWORD kSpecialTapeBit = 0x10000;

// Printers of other makers (by the first characters of the printer's
// name) are never looked up in the driver keys.
bool IsForeignPrinter(const CString& name);
// Mounts the driver keys of every model the capabilities library knows,
// each with "Info Dll" naming it (once a process).
void RegisterDriverKeys();
// The folder the capabilities library is loaded from (the program's
// library folder); empty: the loader's own search.
void SetLibraryFolder(const CString& folder);
CString GetLibraryFolder();

// 0: not a family driver; 1: its key names a capabilities library (in
// `library`); 2: also the library reports the special-tape feature.
int FindInfoDll(const CString& driverName, CString& library);
// True when `library`'s file name is the family's capabilities library
// ("TLDEVC" after a leading "lib", case-insensitive).
bool IsFamilyLibrary(const CString& library);
bool HasSpecialTape(const CString& driverName, const CString& library);

// A first character '0' becomes '4' when the second is one of "OPQRS".
DWORD NormaliseModelCode(DWORD code);

// A loaded capabilities library, freed when it goes.
class CInfoDll
{
public:
    ~CInfoDll();
    CInfoDll(const CInfoDll&) = delete;
    CInfoDll& operator=(const CInfoDll&) = delete;
    // Null when the library cannot be loaded or lacks the entry point;
    // then `why`, when given, says which (the loader's own words).
    static std::unique_ptr<CInfoDll> Load(const CString& library, CString* why = nullptr);
    std::int32_t Ask(const CString& driver, std::uint32_t capability, void* output = nullptr,
                     const void* devMode = nullptr) const;

private:
    CInfoDll() = default;
    void* m_handle = nullptr;
    MyDeviceCapabilitiesProc m_proc = nullptr;
};

// The model code a family driver's library reports (0 for another driver).
DWORD QueryModelCode(const CString& driverName);

// One printer of the enumeration: its name, port and the capabilities
// library its driver names (empty for other printers).
struct PrinterEntry
{
    CString name;
    CString port;
    CString library;
};
constexpr int kEnumOthers = 1;
constexpr int kEnumFamily = 2;
constexpr int kEnumDefault = 4;
constexpr const char* kSpecialTapeSuffix = "(Special Tape)";
// The printers of the kinds `mode` asks for (family printers, each with a
// second entry carrying the special-tape suffix when its library has the
// feature; other printers but label printers of any maker; with 4 only the
// default printer); the number of entries.
int EnumLabelPrinters(int mode, std::vector<PrinterEntry>* entries);

// The installed printer best for `modelCode` (both normalised): ranked by
// the same first character, the same two, the same code, and that with the
// name `preferred`; the highest rank wins, the first of a rank. With the
// special-tape bit, a printer of the same two characters whose library has
// the feature is taken at once, its name with the special-tape suffix.
bool FindBestPrinter(DWORD modelCode, CString& printerName, const CString& preferred = CString());
} // namespace PrinterDiscovery
