/*
 * Builds one printer's description for the label server. Open finds the queue, reads its driver
 * key and spooler capabilities and, for a printer of the family, the information library's papers,
 * feature word and lists; it then derives the resolution, option words, size limits and a first
 * page set-up. The device mode (m_devMode with its driver's private bytes) is the shared state:
 * ReadOptionsFromDevMode and WriteOptionsToDevMode move the print options between it and
 * m_dwPrintOptions, and ApplyPageSetup, RecomputePage and ComputeMargins keep it and m_setup in
 * step. Set-up lengths are in dots and device-mode sizes in 0.1 mm, converted at the chosen
 * resolution. SetPageLength, called for each printed piece, resizes the page and writes cut bits.
 */
#include "printing/TlPrinterInfo.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "print/FilePrinter.h"
#include "printing/PaperNameTable.h"
#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "registry/Registry.h"
#include "registry/WinApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Capability codes asked of the information library through Ask. A list code answers with its
// count when it is handed no buffer, and fills records when it is handed one.
constexpr std::uint32_t kCapMediaList = 257;
constexpr std::uint32_t kCapFeatureWord = 269;
constexpr std::uint32_t kCapExtraList = 270;
constexpr std::uint32_t kCapCopiesValue = 271;
constexpr std::uint32_t kCapAdjustment = 274;
constexpr std::uint32_t kCapMarginShift = 275;
constexpr std::uint32_t kCapRepetitionCount = 276;
constexpr std::uint32_t kCapSecondMediaList = 277;
constexpr std::uint32_t kCapModelCode = 278;
constexpr std::uint32_t kCapPrintableAreas = 279;
// Each printable-area record holds a DWORD of media flags and then four LONG margins (left, top,
// right, bottom), all little-endian.
constexpr int kAreaRecordSize = 20;
// A list answer larger than this is not believed.
constexpr std::int32_t kMaxListCount = 4096;
constexpr const char* kMobilePrefix = "Tapeline M-";
constexpr int kOrdinaryResolution = 300;
constexpr const char* kShortTapeModel = "Tapeline T-360 Tape Unit";

// Four bytes read little-endian as a signed value: the bytes FE FF FF FF give -2.
LONG Long(const std::uint8_t* p)
{
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                             (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// Bounds-checked access to the driver's private bytes.
bool GetDword(const std::vector<BYTE>& bytes, size_t at, DWORD& value)
{
    // Written as two tests so that an offset past the end never makes size - at wrap around. With
    // 10 bytes, offset 6 fits a DWORD and offset 7 does not.
    if (at > bytes.size() || bytes.size() - at < 4)
        return false;
    value = static_cast<DWORD>(Long(bytes.data() + at));
    return true;
}

bool PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
    return true;
}

bool PutWord(std::vector<BYTE>& bytes, size_t at, WORD value)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        return false;
    bytes[at] = static_cast<BYTE>(value);
    bytes[at + 1] = static_cast<BYTE>(value >> 8);
    return true;
}

// Gives the fallback instead of failing, for fields whose absence callers read as 0 or a default.
WORD GetWordOr(const std::vector<BYTE>& bytes, size_t at, WORD fallback)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        return fallback;
    return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

// A DWORD value of an open key; false when it has none of that type.
bool ReadDwordValue(HKEY key, const char* name, DWORD& value)
{
    // Only a REG_DWORD of exactly four bytes is taken; in every other case `value` keeps what the
    // caller put in it.
    DWORD type = REG_NONE;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data))
        return false;
    value = data;
    return true;
}

// The two label-roll models whose drivers keep the model byte at 269.
constexpr const char* kModelByte269[] = {"Tapeline R-300", "Tapeline R-310"};

// The options written back one for one into the private DWORD at offset 22.
constexpr DWORD kOptionBits[] = {
    CTlPrinterInfo::kOptionSwitch1,       CTlPrinterInfo::kOptionSwitch2,
    CTlPrinterInfo::kOptionSwitch3,       CTlPrinterInfo::kOptionSecondColour,
    CTlPrinterInfo::kOptionPassed80,      CTlPrinterInfo::kOptionPassed200,
    CTlPrinterInfo::kOptionStoredInverse, CTlPrinterInfo::kOptionPassed800};
} // namespace

// Returns FALSE, with m_bLoaded left false, in three cases: an empty name, a name that is empty
// once the suffix is cut off, or a printer that is neither the file printer nor one of the
// spooler's queues. Members set before such a return keep their new values.
BOOL CTlPrinterInfo::Open(const CString& requested, DWORD modelCode)
{
    m_bLoaded = false;
    if (requested.IsEmpty())
        return FALSE;
    // The best installed printer of a wanted model, asked for with its
    // special tape when the code says so; else the printer named, with its
    // special tape when the name carries the suffix.
    CString name = requested;
    CString best;
    // FindBestPrinter runs only for a nonzero code. When it finds no printer, the requested name
    // is used as given.
    const bool byModel =
        modelCode != 0 && PrinterDiscovery::FindBestPrinter(modelCode, best, requested);
    if (byModel)
        name = best;
    // The suffix is looked for in the chosen name either way and cut off when found. Only a
    // printer chosen by name takes the special-tape flag from the suffix; one chosen by model
    // takes it from the code's bit.
    const int suffix = name.Find(PrinterDiscovery::kSpecialTapeSuffix);
    m_bSpecialTape = byModel ? (modelCode & PrinterDiscovery::kSpecialTapeBit) != 0 : suffix >= 0;
    if (suffix >= 0)
        name = name.Left(suffix);
    if (name.IsEmpty())
        return FALSE;

    m_strPrinterName = name;
    m_strDriverName.Empty();
    m_strLibraryProblem.Empty();
    // The file printer has no queue and no driver name. It counts as known without asking the
    // spooler.
    m_bFilePrinter = name == CFilePrinter::kName;
    bool known = m_bFilePrinter;
    if (!known)
    {
        for (const CPrinterInfo& printer : GetSpooler().GetPrinters())
            if (printer.m_strName == name)
            {
                m_strDriverName = printer.m_strMakeAndModel;
                known = true;
                break;
            }
    }
    if (!known)
        return FALSE;

    // A fresh device mode named for the printer. Only a queue gets the spooler's defaults; the
    // file printer's stays at CDevMode's.
    m_devMode = CDevMode();
    m_devMode.m_strDeviceName = name;
    if (!m_bFilePrinter)
        GetSpooler().FillDevMode(name, m_devMode);
    m_papers.clear();
    m_dwFeatures = 0;
    m_dwModelCode = 0;
    m_dwPrintOptions = 0;
    m_nDriverClass = 0;
    m_wMediaKind = 0;
    m_customTapes.clear();
    // Read before the capabilities. The class it returns waits in keyClass until the library shows
    // whether it holds. ReadDriverKey also sets m_dwMiniDriver and m_dwInboxVersion.
    const int keyClass = ReadDriverKey();
    // The file printer takes an empty capability record, so it has no resolutions, media or
    // extents from a queue.
    ReadSpoolerCapabilities(m_bFilePrinter ? CCupsCapabilities{}
                                           : GetSpooler().GetCapabilities(name));
    // Needs the capability flags and the resolution list just read. It may leave the resolution at
    // 0, which the paper loading below fills in on every path.
    ChooseResolution();

    // The margin record, the counters and the extra list start afresh.
    m_setup = TlPageSetup();
    m_nResets = 0;
    m_nPageLength = 0;
    m_nPiecePosition = 0;
    m_pageCounters = {0, 0, 0};
    m_extraList.clear();
    m_lastExtra = TlExtraRecord();
    m_adjust[0] = m_adjust[1] = POINT{0, 0};
    m_nCopiesValue = 1;
    m_nRepetitionCount = 1;
    m_bRepeatedRolls = false;
    // A family printer is one that is not foreign and whose driver's information library is found
    // and belongs to the family. LoadFromLibrary fails only when that library cannot be loaded; it
    // then leaves m_strLibraryProblem for the print job, and the printer takes the ordinary path.
    CString library;
    const bool family = !PrinterDiscovery::IsForeignPrinter(name) &&
                        PrinterDiscovery::FindInfoDll(m_strDriverName, library) != 0 &&
                        PrinterDiscovery::IsFamilyLibrary(library);
    if (family && LoadFromLibrary(library))
    {
        // ReadDriverKey's classes are 5 for a mini-driver and 2 for a family library. When the
        // library lists papers, 2 becomes 1 and 5 becomes 4; when it lists none, the class stays
        // at 2 or 5.
        m_nDriverClass = keyClass;
        if (!m_papers.empty())
        {
            // The library answered with its papers: the key's classes take
            // their final values.
            if (m_nDriverClass == 2)
                m_nDriverClass = 1;
            else if (m_nDriverClass == 5)
                m_nDriverClass = 4;
            if (m_nResolutionX == 0 || m_nResolutionY == 0)
                ResolutionFromPapers();
        }
        else
        {
            // A library without media for this driver leaves the spooler's,
            // their names split at "|".
            LoadOrdinaryPapers(true);
        }
        // Order matters: the option words say which options exist, ReadCustomTapes needs the
        // feature word, and ReadOptionsFromDevMode fills the options within the supported ones.
        BuildOptionWords();
        ReadCustomTapes();
        ReadOptionsFromDevMode();
    }
    else
    {
        // This path serves an ordinary printer or one whose library failed. Class 3 is set only
        // for the mobile prefix; otherwise the class stays 0 from the reset above.
        if (m_strDriverName.Left(static_cast<int>(std::strlen(kMobilePrefix))) == kMobilePrefix)
            m_nDriverClass = 3;
        // Layout flags 9 are kMedia and kMargins (1 + 8), so ApplyPageSetup lets such a printer
        // change its paper and margins but not a free width or length. Caps 81 lack bit 4, so
        // CheckPageSetup never checks its requests.
        m_dwLayoutCaps = 81;
        m_dwLayoutFlags = 9;
        m_dwSupportedOptions = 0;
        m_dwColorValue = m_bColorDevice ? 0xFFFFFF : 2;
        LoadOrdinaryPapers(false);
        // The page counters take these values only on this path; a family printer keeps {0, 0, 0}.
        m_pageCounters = {2, 2, 1};
    }
    // Both lines may add to either path's words. Caps gain 0x20 when the queue copies more than
    // once and capability flag 0x100 is set. The layout flags gain kOrientation (0x10) when the
    // queue has a landscape angle.
    if (m_nMaxCopies > 1 && (m_dwCapabilityFlags & 0x100))
        m_dwLayoutCaps |= 0x20;
    if (m_nLandscapeAngle != 0)
        m_dwLayoutFlags |= 0x10;
    // The device mode is left holding the chosen vertical resolution.
    m_devMode.dmYResolution = static_cast<short>(m_nResolutionY);
    m_bOwnSize = false;
    // Cleared so that RecomputePage, during SetInitialPageSetup, may move a family printer off a
    // plain sheet. SetInitialPageSetup sets it again.
    m_bSetupComplete = false;
    // The size limits come after the resolution and the papers, which they are derived from.
    ComputeSizeLimits();
    SetInitialPageSetup();
    m_bLoaded = true;
    return TRUE;
}

// The list is sorted by dots per unit area. One entry is taken whatever the quality. Two entries
// with a quality from -4 to -1 give the first (smallest). With four or more, -3 takes the second:
// (180,180), (300,300), (360,360), (600,600) give 300. Three entries with such a quality leave
// both values 0, as does a device mode that asks for nothing; the paper loading in Open then
// chooses.
void CTlPrinterInfo::ChooseResolution()
{
    // The spooler's resolutions, ascending: the only one; else the one the
    // device mode's quality names; else what the device mode asks for.
    m_nResolutionX = m_nResolutionY = 0;
    const auto take = [this](const std::pair<int, int>& entry)
    {
        m_nResolutionX = entry.first;
        m_nResolutionY = entry.second;
    };
    const auto fromDevMode = [this]
    {
        // With kFieldYResolution set (the queue lists resolutions), the quality field is taken as
        // horizontal dots and dmYResolution as vertical dots.
        if (m_dwCapabilityFlags & kFieldYResolution)
        {
            m_nResolutionX = m_devMode.dmPrintQuality;
            m_nResolutionY = m_devMode.dmYResolution;
        }
        else if (m_devMode.dmPrintQuality > 0)
        {
            m_nResolutionX = m_nResolutionY = m_devMode.dmPrintQuality;
        }
    };
    const size_t count = m_resolutions.size();
    if (count == 1)
    {
        take(m_resolutions.front());
        return;
    }
    const short quality = m_devMode.dmPrintQuality;
    // An empty list, or a quality outside -4 to -1 such as a positive dpi, goes to the device
    // mode.
    if (count < 2 || quality < -4 || quality > -1)
    {
        fromDevMode();
        return;
    }
    if (count == 2)
    {
        take(m_resolutions.front());
        return;
    }
    if (count == 3)
        return;
    switch (quality)
    {
    case -4: // high
        take(m_resolutions.back());
        break;
    case -1: // draft
        take(m_resolutions[0]);
        break;
    case -3: // low
        take(m_resolutions[1]);
        break;
    default: // -2, medium
        take(m_resolutions[2]);
        break;
    }
}

// Returns the class Open keeps for a family printer. It gives 5 when the driver's key holds a
// nonzero mini-driver value, and 2 for a family library, whose inbox version is kept. It gives 3
// for the mobile prefix without a library, and 0 otherwise. A missing key or value reads as 0.
int CTlPrinterInfo::ReadDriverKey()
{
    m_dwMiniDriver = 0;
    m_dwInboxVersion = 0;
    if (m_strDriverName.IsEmpty())
        return 0;
    PrinterDiscovery::RegisterDriverKeys();
    DWORD miniDriver = 0;
    DWORD inbox = 0;
    HKEY key = nullptr;
    const CString path = CString(PrinterDiscovery::kDriverKey) + "\\" + m_strDriverName;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        ReadDwordValue(key, PrinterDiscovery::kMiniDriverValue, miniDriver);
        ReadDwordValue(key, PrinterDiscovery::kInboxVersionValue, inbox);
        RegCloseKey(key);
    }
    // A mini-driver wins over the library: its class is 5 even when a family library exists.
    if (miniDriver != 0)
    {
        m_dwMiniDriver = miniDriver;
        return 5;
    }
    CString library;
    if (!PrinterDiscovery::IsForeignPrinter(m_strPrinterName) &&
        PrinterDiscovery::FindInfoDll(m_strDriverName, library) != 0)
    {
        // A library that is not of the family gives class 0, even for a driver with the mobile
        // prefix.
        if (!PrinterDiscovery::IsFamilyLibrary(library))
            return 0;
        m_dwInboxVersion = inbox;
        return 2;
    }
    if (m_strDriverName.Left(static_cast<int>(std::strlen(kMobilePrefix))) == kMobilePrefix)
        return 3;
    return 0;
}

// The newer layout is read only from a private part that passes IsPrivatePartValid; the older
// layout is handed the bytes as they are. A printer with neither feature has no custom tapes.
void CTlPrinterInfo::ReadCustomTapes()
{
    // The driver's own tapes, in the layout its feature word names.
    m_customTapes.clear();
    if (m_dwFeatures & kFeatureCustomTapes)
    {
        if (IsPrivatePartValid())
            m_customTapes = TlCustomTape::ReadAll(m_devMode.m_driverExtra, m_papers);
    }
    else if (m_dwFeatures & kFeatureOlderPrivate)
    {
        m_customTapes = TlCustomTape::ReadOlder(m_devMode.m_driverExtra, m_papers);
    }
}

const TlCustomTape* CTlPrinterInfo::CurrentCustomTape() const
{
    // Without the custom-tape feature no tape is current, even if the list holds one. The paper
    // size is compared as a WORD, so a tape id stored through a short still matches.
    if ((m_dwFeatures & kFeatureCustomTapes) == 0)
        return nullptr;
    for (const TlCustomTape& tape : m_customTapes)
        if (tape.id == static_cast<WORD>(m_devMode.dmPaperSize))
            return &tape;
    return nullptr;
}

// Gives the private byte that holds the model switch: offset 269 for the two listed drivers and
// 265 for every other. Callers check that it lies inside the private part.
size_t CTlPrinterInfo::ModelByteIndex() const
{
    for (const char* model : kModelByte269)
        if (m_strDriverName == model)
            return 269;
    return 265;
}

// Returns false only when the library cannot be loaded. A library that answers -1 or an
// implausible count leaves that part at its default. Every question is asked with the current
// device mode, whose option selects which media list comes back.
bool CTlPrinterInfo::LoadFromLibrary(const CString& library)
{
    CString why;
    auto dll = PrinterDiscovery::CInfoDll::Load(library, &why);
    if (!dll)
    {
        m_strLibraryProblem.Format(
            "The printer information library \"%s\" of the label printer \"%s\" could not be "
            "loaded (%s). Without it the printer's labels, tapes and margins are not known, so "
            "no label is printed on it until the library is installed again with Corvane.",
            library.GetString(), m_strPrinterName.GetString(), why.GetString());
        return false;
    }
    // -1 stands for no answer and is read as no features.
    const std::int32_t features = dll->Ask(m_strDriverName, kCapFeatureWord, nullptr, &m_devMode);
    m_dwFeatures = features == -1 ? 0 : static_cast<DWORD>(features);

    // The driver's option 2 selects the printer's second media list.
    const std::uint32_t media = m_devMode.dmOptions == 2 ? kCapSecondMediaList : kCapMediaList;
    // A list comes in two steps: the count first, then the records. A count of 0, a negative one
    // or one over kMaxListCount yields no papers, and Open then answers with the spooler's papers.
    const std::int32_t count = dll->Ask(m_strDriverName, media, nullptr, &m_devMode);
    if (count > 0 && count <= kMaxListCount)
    {
        std::vector<std::uint8_t> records(static_cast<size_t>(count) * TlPaper::kMediaRecordSize);
        const std::int32_t written = dll->Ask(m_strDriverName, media, records.data(), &m_devMode);
        // Only as many records as both answers name are read: 12 counted and 10 written give 10
        // papers.
        for (std::int32_t i = 0; i < std::min(count, written); ++i)
        {
            m_papers.push_back(TlPaper::FromMediaRecord(
                records.data() + static_cast<size_t>(i) * TlPaper::kMediaRecordSize));
            if (m_papers.back().repetition > 1)
                m_bRepeatedRolls = true;
        }
    }
    // Area records pair with papers by position, so record i belongs to paper i. Papers beyond the
    // list keep zero extra margins and their own flags. The second answer's count is not read, and
    // unfilled records stay zero from the vector.
    const std::int32_t areas = dll->Ask(m_strDriverName, kCapPrintableAreas, nullptr, &m_devMode);
    if (areas > 0 && areas <= kMaxListCount)
    {
        std::vector<std::uint8_t> records(static_cast<size_t>(areas) * kAreaRecordSize);
        dll->Ask(m_strDriverName, kCapPrintableAreas, records.data(), &m_devMode);
        for (size_t i = 0; i < m_papers.size() && i < static_cast<size_t>(areas); ++i)
        {
            const std::uint8_t* r = records.data() + i * kAreaRecordSize;
            // Flags are added, never removed; a zero flag word leaves the record's flags as they
            // are.
            if (const DWORD flags = static_cast<DWORD>(Long(r)); flags != 0)
                m_papers[i].mediaFlags |= flags;
            m_papers[i].extraMargins = {Long(r + 4), Long(r + 8), Long(r + 12), Long(r + 16)};
        }
    }
    const std::int32_t extras = dll->Ask(m_strDriverName, kCapExtraList, nullptr, &m_devMode);
    if (extras > 0 && extras <= kMaxListCount)
    {
        std::vector<std::uint8_t> records(static_cast<size_t>(extras) * TlExtraRecord::kSize);
        const std::int32_t written =
            dll->Ask(m_strDriverName, kCapExtraList, records.data(), &m_devMode);
        // The written count is clamped to the range 0 to the counted number, so that neither -1
        // nor a too-large answer reads outside the buffer.
        SetExtraList(records.data(), std::clamp(written, 0, extras));
    }
    // The copies value is asked for only when capability flag 1 is set. Its low 16 bits are kept,
    // and an answer of -1 leaves 1.
    m_nCopiesValue = 1;
    if ((m_dwCapabilityFlags & 1) != 0)
        if (const std::int32_t copies =
                dll->Ask(m_strDriverName, kCapCopiesValue, nullptr, &m_devMode);
            copies != -1)
            m_nCopiesValue = static_cast<WORD>(copies & 0xFFFF);
    // Two (x, y) pairs in dots, x in the low word: where the set-up's
    // adjustment rectangle lies, and how far the unprintable margins move.
    for (int i = 0; i < 2; ++i)
    {
        const std::int32_t pair = dll->Ask(
            m_strDriverName, i == 0 ? kCapAdjustment : kCapMarginShift, nullptr, &m_devMode);
        // Each half is sign-extended through short, so an answer of 0x0003FFFE gives x = -2 and y
        // = 3. An answer of -1 gives (0, 0).
        m_adjust[i] = pair == -1 ? POINT{0, 0}
                                 : POINT{static_cast<short>(pair & 0xFFFF),
                                         static_cast<short>((static_cast<DWORD>(pair) >> 16))};
    }
    const std::int32_t rolls = dll->Ask(m_strDriverName, kCapRepetitionCount, nullptr, &m_devMode);
    // -1 means one roll. Other answers are kept as given, 0 included.
    m_nRepetitionCount = rolls == -1 ? 1 : rolls;
    const std::int32_t model = dll->Ask(m_strDriverName, kCapModelCode, nullptr, &m_devMode);
    // Only the low word of the model code is kept; the special-tape bit is added after it.
    m_dwModelCode = model == -1 ? 0 : static_cast<DWORD>(model) & 0xFFFF;
    // The special tape is what the driver's private switch (4) says.
    if (m_bSpecialTape && GetWordOr(m_devMode.m_driverExtra, 8, 0) == 4)
        m_dwModelCode |= PrinterDiscovery::kSpecialTapeBit;
    // Computed last, from the final feature word and model code.
    m_wMediaKind = MediaKindFor(m_dwFeatures, m_dwModelCode);
    return true;
}

// An older driver's kind depends on feature bit 0x20000 alone. A newer driver's kind depends on
// the model code's low byte read as a character: '2' or 'A' gives 2, '1' gives 10, and any other
// gives 0.
WORD CTlPrinterInfo::MediaKindFor(DWORD features, DWORD modelCode)
{
    if ((features & kFeatureNewDriver) == 0)
        return (features & 0x20000) != 0 ? 10 : 0;
    switch (static_cast<char>(modelCode & 0xFF))
    {
    case '1':
        return 10;
    case '2':
    case 'A':
        return 2;
    default:
        return 0;
    }
}

void CTlPrinterInfo::ResolutionFromPapers()
{
    // The papers' own resolution: the first paper's dots over its size in
    // inches; the spooler's resolution nearest to it (ties to the later),
    // or, without a list, those quotients in whole tens.
    for (const TlPaper& paper : m_papers)
    {
        // The first paper with both a dot width and a 0.1 mm width decides. A paper without a
        // length uses its width's quotient for both axes.
        if (paper.physicalWidth == 0 || paper.width == 0)
            continue;
        // This constant is inches per 0.1 mm (1/254). A paper 720 dots across and 254 (25.4 mm)
        // wide gives 720 / 1.0 = 720 dpi; without a list, a quotient of 718.6 rounds to 720.
        const double perTenthMm = 0.003937007874015748;
        const double qx = paper.physicalWidth / (paper.width * perTenthMm);
        const double qy = paper.physicalLength > 0 && paper.length > 0
                              ? paper.physicalLength / (paper.length * perTenthMm)
                              : qx;
        if (!m_resolutions.empty())
        {
            double best = std::numeric_limits<double>::max();
            // The distance is squared over both axes. Because the test is `<=`, a later entry at
            // an equal distance wins, so of two entries equally near, the one later in the
            // area-sorted list is taken.
            for (const auto& [x, y] : m_resolutions)
                if (const double d = (x - qx) * (x - qx) + (y - qy) * (y - qy); d <= best)
                {
                    best = d;
                    m_nResolutionX = x;
                    m_nResolutionY = y;
                }
        }
        else
        {
            m_nResolutionX = static_cast<int>(qx / 10 + 0.5) * 10;
            m_nResolutionY = static_cast<int>(qy / 10 + 0.5) * 10;
        }
        return;
    }
    // With no paper that has a usable width, both axes get 300 dpi.
    m_nResolutionX = m_nResolutionY = kOrdinaryResolution;
}

// Only the colour bit 0x800 and kFieldYResolution in m_dwCapabilityFlags are set or cleared here;
// the flags' other bits keep their values.
void CTlPrinterInfo::ReadSpoolerCapabilities(const CCupsCapabilities& caps)
{
    // A queue that does not say prints colour; only one that says so
    // tells a label printer's driver that it does.
    m_bColorDevice = caps.m_nColor != 0;
    if (caps.m_nColor == 1)
        m_dwCapabilityFlags |= 0x800;
    else
        m_dwCapabilityFlags &= ~DWORD{0x800};
    m_resolutions = caps.m_resolutions;
    // A queue that lists its resolutions takes one with the job.
    if (m_resolutions.empty())
        m_dwCapabilityFlags &= ~kFieldYResolution;
    else
        m_dwCapabilityFlags |= kFieldYResolution;
    // Sorted stably by dots per unit area, so 300x600 and 600x300 keep the queue's order.
    // ChooseResolution's indexes rely on this order.
    std::stable_sort(m_resolutions.begin(), m_resolutions.end(),
                     [](const auto& a, const auto& b)
                     {
                         return static_cast<long long>(a.first) * a.second <
                                static_cast<long long>(b.first) * b.second;
                     });
    m_spoolerMedia = caps.m_media;
    // The most copies and the landscape angle, where the queue says.
    m_nMaxCopies = caps.maxCopies > 0 ? std::min(caps.maxCopies, kMaxCopies) : 0;
    // The most copies is capped at kMaxCopies and is 0 when the queue gives none. A nonpositive
    // angle is stored as 0, which keeps kOrientation out of the layout flags in Open.
    m_nLandscapeAngle = caps.landscapeAngle > 0 ? caps.landscapeAngle : 0;
    // Extents: x across, y along; a range without a width says nothing.
    m_minExtent = SIZE{caps.minWidth, caps.minLength};
    m_maxExtent = SIZE{caps.maxWidth, caps.maxLength};
    // For example, a minimum with width 0 and length 250 is dropped to (0, 0), which
    // ComputeSizeLimits then fills from the papers.
    if (caps.minWidth == 0 && caps.minLength != 0)
        m_minExtent = SIZE{0, 0};
    if (caps.maxWidth == 0 && caps.maxLength != 0)
        m_maxExtent = SIZE{0, 0};
}

void CTlPrinterInfo::LoadOrdinaryPapers(bool splitNames)
{
    // A resolution the spooler's list and the device mode left open: the
    // only one, or the one the device mode asks for along the feed, else
    // the first.
    if (m_nResolutionX <= 0 || m_nResolutionY <= 0)
    {
        // Reached when ChooseResolution left a 0. With several listed resolutions, the last one
        // whose vertical dots equal dmYResolution wins. With one entry, or none matching, the
        // first (smallest) entry is used.
        m_nResolutionX = m_nResolutionY = kOrdinaryResolution;
        if (!m_resolutions.empty())
        {
            m_nResolutionX = m_resolutions.front().first;
            m_nResolutionY = m_resolutions.front().second;
            for (const auto& [x, y] : m_resolutions)
                if (m_resolutions.size() > 1 && y == m_devMode.dmYResolution)
                {
                    m_nResolutionX = x;
                    m_nResolutionY = y;
                }
        }
    }
    // A mobile-series driver's papers are known by the family's names.
    if (m_nDriverClass == 3)
        m_dwModelCode = '2';
    // Converts the paper's 0.1 mm sizes and margins to dots at the resolution just settled. A
    // margin wider than the paper leaves a printable size of 0, not a negative one. At 300 dpi,
    // 620 wide with 30 left and right gives 732 dots, 35 + 35 off and 662 printable.
    auto add = [&](TlPaper paper, int left, int top, int right, int bottom)
    {
        paper.physicalWidth = static_cast<WORD>(DotsFromTenthMmX(paper.width));
        paper.physicalLength = static_cast<WORD>(DotsFromTenthMmY(paper.length));
        paper.offsetAcross = static_cast<WORD>(DotsFromTenthMmX(left));
        paper.offsetAlong = static_cast<WORD>(DotsFromTenthMmY(top));
        paper.printableWidth = static_cast<WORD>(
            std::max(0, paper.physicalWidth - DotsFromTenthMmX(left) - DotsFromTenthMmX(right)));
        paper.printableLength = static_cast<WORD>(
            std::max(0, paper.physicalLength - DotsFromTenthMmY(top) - DotsFromTenthMmY(bottom)));
        paper.mediaFlags = TlPaper::kSheet;
        paper.repetition = 1;
        // Every paper here starts as a sheet with one roll, until a family class lets the name
        // table reclassify it by the model code.
        if (m_nDriverClass != 0)
            PaperNameTable::ApplyClass(PaperNameTable::Classify(m_dwModelCode, paper), paper);
        m_papers.push_back(paper);
    };
    // Only a queue that lists no media gives the device mode's paper, with no margins, as its
    // single paper.
    if (m_spoolerMedia.empty())
    {
        TlPaper paper;
        paper.id = paper.idCopy = paper.driverPaperId = static_cast<WORD>(m_devMode.dmPaperSize);
        paper.name = paper.displayName = m_devMode.GetMediaName();
        paper.width = static_cast<WORD>(m_devMode.dmPaperWidth);
        paper.length = static_cast<WORD>(m_devMode.dmPaperLength);
        add(paper, 0, 0, 0, 0);
    }
    // Every paper the queue lists, with its margins; a paper the device
    // mode knows keeps that id, the others take ids of their own.
    WORD next = 300;
    // Unknown media take ids from 300 upward in the queue's order, so three unknown ones become
    // 300, 301 and 302.
    for (const CCupsMedia& media : m_spoolerMedia)
    {
        TlPaper paper;
        CDevMode known;
        const WORD id = known.SetPaperByMediaName(media.m_strName)
                            ? static_cast<WORD>(known.dmPaperSize)
                            : next++;
        paper.id = paper.idCopy = paper.driverPaperId = id;
        // The name the queue shows; where asked, the display name is its
        // last part after "|".
        paper.name = media.m_strDisplay.Left(49);
        paper.displayName = paper.name;
        // The display name is cut at the last bar: "A|B|C" gives "C" when splitNames is set.
        // Without it, both names hold the whole text, cut to 49 characters.
        if (const int bar = media.m_strDisplay.ReverseFind('|'); bar >= 0 && splitNames)
            paper.displayName = media.m_strDisplay.Mid(bar + 1).Left(49);
        paper.width = static_cast<WORD>(media.width);
        paper.length = static_cast<WORD>(media.length);
        add(paper, media.left, media.top, media.right, media.bottom);
    }
    // Papers the printer does not take: for an ordinary printer the ids
    // 256 and 262, for one with a model code every id below 256 (the
    // office sheets); the device mode's paper moves to the first that
    // stays. A printer whose every paper is such a one (a mobile printer
    // on sheets) keeps them: without a paper it would print nothing.
    const bool ordinary = m_dwModelCode == 0;
    const auto dropped = [ordinary](const TlPaper& paper)
    { return ordinary ? paper.id == 256 || paper.id == 262 : paper.id < 256; };
    // On an empty list all_of holds, so nothing is erased.
    if (!std::all_of(m_papers.begin(), m_papers.end(), dropped))
        m_papers.erase(std::remove_if(m_papers.begin(), m_papers.end(), dropped), m_papers.end());
    // The device mode's paper may have been dropped or may never have been listed. It then moves
    // to the first remaining paper, with that paper's 0.1 mm size.
    const bool current =
        std::any_of(m_papers.begin(), m_papers.end(),
                    [this](const TlPaper& p)
                    { return p.driverPaperId == static_cast<WORD>(m_devMode.dmPaperSize); });
    if (!current && !m_papers.empty())
    {
        const TlPaper& first = m_papers.front();
        m_devMode.dmPaperSize = static_cast<short>(first.driverPaperId);
        m_devMode.dmPaperWidth = static_cast<short>(first.width);
        m_devMode.dmPaperLength = static_cast<short>(first.length);
    }
}

// Adjusts a copy for the spooler only. m_devMode keeps the label's sizes, so repeated calls never
// add the length twice. Ordinary, mobile and mini-driver printers get the device mode unchanged,
// and a width of 59 (0.1 mm) goes out as 60.
CDevMode CTlPrinterInfo::GetDriverDevMode() const
{
    // Two tape models whose drivers feed 4.2 mm short, and two 4.0 mm.
    static constexpr const char* kLonger42[] = {"Tapeline T-200", "Tapeline T-210"};
    static constexpr const char* kLonger40[] = {"Tapeline T-240", "Tapeline T-250"};
    CDevMode devMode = m_devMode;
    if (m_nDriverClass == 0 || m_nDriverClass == 3 || m_dwMiniDriver != 0)
        return devMode;
    if (devMode.dmPaperWidth == 59)
        devMode.dmPaperWidth = 60;
    for (const char* model : kLonger42)
        if (m_strDriverName == model)
            devMode.dmPaperLength = static_cast<short>(devMode.dmPaperLength + 42);
    for (const char* model : kLonger40)
        if (m_strDriverName == model)
            devMode.dmPaperLength = static_cast<short>(devMode.dmPaperLength + 40);
    return devMode;
}

CString CTlPrinterInfo::GetDisplayName() const
{
    return m_bSpecialTape ? m_strPrinterName + PrinterDiscovery::kSpecialTapeSuffix
                          : m_strPrinterName;
}

// Returns FALSE before a successful Open. The name is cut to 259 characters.
BOOL CTlPrinterInfo::GetName(CString& name) const
{
    if (!m_bLoaded)
        return FALSE;
    name = m_strPrinterName.Left(259);
    return TRUE;
}

// Matches the library's media id, not the spooler's id. The first paper with that id wins.
const TlPaper* CTlPrinterInfo::FindPaper(int id) const
{
    for (const TlPaper& paper : m_papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

// Derives three words from the feature word and the queue: the layout caps (l), the options the
// driver supports (o), and the layout flags, which say which TlPageSetup fields a request may
// change. Cap bit 4 decides whether ApplyPageSetup runs CheckPageSetup. Both starting values, 93
// and 85, hold that bit, and a driver with feature bit 8 loses it. Cap bit 0x10000 is the default
// that DirectPrintSetting reads.
void CTlPrinterInfo::BuildOptionWords()
{
    const DWORD f = m_dwFeatures;
    DWORD l = (f & 0x200) ? 93 : 85;
    DWORD o = 0;
    m_dwLayoutFlags = 0;
    if (f & kFeatureNewDriver)
    {
        if (f & 0x1)
            l |= 0x1;
        if (f & 0x8)
            l &= ~DWORD{0x4};
        if (f & 0x2)
            l |= 0x10;
        if (f & 0x20)
            l |= 0x40;
    }
    else if (f & 0x8)
    {
        l &= ~DWORD{0x55};
    }
    // A queue that copies only once loses caps 0x10 and 0x40.
    if (m_nMaxCopies == 1)
        l &= ~DWORD{0x50};
    if (f & 0x4)
        l |= 0x2;
    if (f & 0x20000000)
        l = (l & ~DWORD{0x100}) | 0x200;
    if (f & 0x40000000)
        l |= 0x400;
    if (f & 0x80000000)
        m_dwLayoutFlags |= 0x18;
    // Every printer that reaches this point lets a request change media, width, length and margins
    // (0xF). Feature bit 0x80000000 adds kOrientation through 0x18.
    m_dwLayoutFlags |= 0xF;
    if (f & 0x10)
        o |= kOptionSwitch1;
    if (f & 0x8000000)
        o |= kOptionSwitch2;
    if (f & 0x40)
        o |= kOptionSwitch3;
    // Colour is supported when the queue says it prints colour (bit 0x800, from
    // ReadSpoolerCapabilities).
    if (m_dwCapabilityFlags & 0x800)
        o |= kOptionColour;
    if (f & 0x1000000)
        o |= kOptionSecondColour;
    if (f & 0x400)
        o |= kOptionPassed80;
    if (f & 0x800)
        o |= kOptionPassed100;
    if (f & 0x8000)
        o |= kOptionPassed200;
    if (f & kFeatureNewDriver)
    {
        if (f & 0x1000)
            o |= kOptionStoredInverse;
        if (f & 0x400000)
            o |= kOptionPassed800;
        if (f & 0x2000)
            m_dwLayoutFlags |= 0x40;
        if (f & 0x200000)
            l |= 0x8000;
        if (f & 0x10000)
            l |= 0x10000;
    }
    // Taken before the inverted bits are added, from the colour options alone: second colour
    // first, then colour, else 2.
    m_dwColorValue = (o & kOptionSecondColour) ? 4 : (o & kOptionColour) ? 0xFFFFFF : 2;
    // Feature bit 0x4000000 makes the stored inverse read back inverted; see GetPrintOptions and
    // SetPrintOptions.
    if (f & 0x4000000)
        o |= kOptionInverted | kOptionStoredInverse;
    if (f & 0x2000000)
        l |= 0x2000000;
    if (f & 0x80)
        o |= kOptionModelByte;
    m_dwLayoutCaps = l;
    m_dwSupportedOptions = o;
}

// The profile's DirectPrint value wins when there is an application. Without an application, or
// without a value, the printer's caps bit 0x10000 is used, and 0 when there is no printer. A
// nonzero result makes the print job draw straight onto the page.
DWORD CTlPrinterInfo::DirectPrintSetting(const CTlPrinterInfo* printer)
{
    constexpr DWORD kDirectByDefault = 0x10000;
    const DWORD fallback = printer != nullptr ? printer->m_dwLayoutCaps & kDirectByDefault : 0;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<DWORD>(app->GetProfileInt("Settings\\Print", "DirectPrint",
                                                                  static_cast<int>(fallback)))
                          : fallback;
}

// When kOptionInverted is supported, the stored word keeps the opposite of the caller's choice in
// kOptionStoredInverse, and this method turns it back. A stored word without StoredInverse reads
// as Inverted; one with it reads as not inverted. Other drivers' words pass unchanged.
DWORD CTlPrinterInfo::GetPrintOptions() const
{
    DWORD p = m_dwPrintOptions;
    if (m_dwSupportedOptions & kOptionInverted)
        p = (p & ~DWORD{kOptionStoredInverse | kOptionInverted}) |
            ((p & kOptionStoredInverse) ? 0 : kOptionInverted);
    return p;
}

// Keeps only supported options. With inversion supported, options holding kOptionInverted are
// stored without StoredInverse, and options without it are stored with StoredInverse, so
// GetPrintOptions returns what was set.
void CTlPrinterInfo::SetPrintOptions(DWORD options)
{
    const DWORD o = m_dwSupportedOptions;
    if (o & kOptionInverted)
    {
        const bool inverse = (options & kOptionInverted) == 0;
        options &= ~DWORD{kOptionStoredInverse | kOptionInverted};
        m_dwPrintOptions = (options & o) | (inverse ? kOptionStoredInverse : 0);
        return;
    }
    m_dwPrintOptions = options & o;
}

// The first WORD is the part's size and must not exceed the bytes held. A size of 30, or 30 plus a
// whole number of 150-byte blocks, passes: 180 does, 200 does not, and a one-byte part fails.
bool CTlPrinterInfo::IsPrivatePartValid() const
{
    const std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    if (bytes.size() < 2)
        return false;
    const size_t size = GetWordOr(bytes, 0, 0);
    if (size > bytes.size())
        return false; // the size word claims more than the driver gave
    return size == 30 || size == 3030 || size == 4530 || (size > 30 && (size - 30) % 150 == 0);
}

// Searches backwards from the last place the marker could start, so the last occurrence is found.
// A match whose DWORD at marker + 12 would run past the end gives -1, not an earlier match.
int CTlPrinterInfo::FindDriverMarker() const
{
    const std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    // The length without the literal's terminating NUL. At least one byte more than that is needed
    // before searching.
    constexpr size_t kMarker = sizeof(kDriverMarker) - 1;
    if (bytes.size() < kMarker + 1)
        return -1;
    for (size_t at = bytes.size() - kMarker; at >= 1; --at)
        if (std::memcmp(bytes.data() + at, kDriverMarker, kMarker) == 0)
            return at + 12 + 4 <= bytes.size() ? static_cast<int>(at) : -1;
    return -1;
}

// Three layouts, chosen by the driver. A family class with custom tapes keeps the whole options
// DWORD 12 bytes after the driver marker. Any other custom-tape driver keeps option bits in the
// DWORD at 22, colour in dmColor and the model switch at ModelByteIndex. An older driver keeps
// three switches in byte 107. Options the bytes do not hold keep their values.
void CTlPrinterInfo::ReadOptionsFromDevMode()
{
    const std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    const DWORD o = m_dwSupportedOptions;
    DWORD& p = m_dwPrintOptions;
    if ((m_dwFeatures & kFeatureCustomTapes) && m_nDriverClass != 0)
    {
        DWORD value = 0;
        if (const int marker = FindDriverMarker();
            marker >= 0 && GetDword(bytes, marker + 12, value))
            p = value;
    }
    else if (m_dwFeatures & kFeatureCustomTapes)
    {
        DWORD cut = 0;
        if (!IsPrivatePartValid() || !GetDword(bytes, 22, cut))
            return;
        for (DWORD bit :
             {kOptionSwitch1, kOptionSwitch2, kOptionSwitch3, kOptionSecondColour, kOptionPassed80,
              kOptionPassed100, kOptionPassed200, kOptionStoredInverse, kOptionPassed800})
            if (o & bit)
                p = (p & ~bit) | (cut & bit);
        if (o & kOptionColour)
            p = (p & ~kOptionColour) | (m_devMode.dmColor == DMCOLOR_COLOR ? kOptionColour : 0);
        // A model byte beyond the private part says nothing.
        if (const size_t at = ModelByteIndex(); (o & kOptionModelByte) && at < bytes.size())
            p = (p & ~kOptionModelByte) | (bytes[at] == 1 ? kOptionModelByte : 0);
        // A driver that keeps one of four choices in the cut bits offers
        // them all; the first it holds is the one.
        if (cut & kOptionChoiceMask)
        {
            // Cut bits holding 0x2000 and 0x8000 leave only 0x2000 set. The supported options grow
            // before the final mask, so the bit survives it.
            p &= ~kOptionChoiceMask;
            m_dwLayoutCaps |= 0x2000;
            m_dwSupportedOptions |= kOptionChoiceMask;
            for (DWORD bit : {0x1000u, 0x2000u, 0x4000u, 0x8000u})
                if (cut & bit)
                {
                    p |= bit;
                    break;
                }
        }
    }
    else if ((m_dwFeatures & kFeatureOlderPrivate) && bytes.size() > 107)
    {
        const BYTE b = bytes[107];
        if (o & kOptionSwitch1)
            p = (p & ~kOptionSwitch1) | ((b & 0x40) ? kOptionSwitch1 : 0);
        if (o & kOptionSwitch2)
            p = (p & ~kOptionSwitch2) | ((b & 0x40) ? kOptionSwitch2 : 0);
        if (o & kOptionSwitch3)
            p = (p & ~kOptionSwitch3) | ((b & 0x80) ? kOptionSwitch3 : 0);
    }
    p &= m_dwSupportedOptions;
}

// The mirror of ReadOptionsFromDevMode, called before a job and by RefreshPrivatePart. A family
// class writes the options DWORD after the marker and stops. A newer or custom-tape driver has its
// DWORD at 22 rewritten bit by bit, with 8 ORed into byte 2. An older driver has byte 89, the WORD
// at 2650 and the flags at 80 rewritten. Bytes that fail the checks stay as they were.
void CTlPrinterInfo::WriteOptionsToDevMode()
{
    std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    const DWORD o = m_dwSupportedOptions;
    const DWORD p = m_dwPrintOptions;
    // Colour or monochrome goes with the job whatever the driver's bytes.
    if (o & kOptionColour)
        m_devMode.dmColor = (p & kOptionColour) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    // A driver that takes the resolution in its device mode is given the
    // one the printer information chose among several.
    if ((m_dwCapabilityFlags & kFieldYResolution) && m_resolutions.size() > 1)
    {
        m_devMode.dmYResolution = static_cast<short>(m_nResolutionY);
        m_devMode.dmPrintQuality = static_cast<short>(m_nResolutionX);
    }
    if (m_nDriverClass != 0)
    {
        if (const int marker = FindDriverMarker(); marker >= 0)
            PutDword(bytes, static_cast<size_t>(marker) + 12, p);
        return;
    }
    if (m_dwFeatures & (kFeatureNewDriver | kFeatureCustomTapes))
    {
        DWORD cut = 0;
        // Only a private part that is what the driver says it is, and long
        // enough for every offset written here, is touched.
        if (!IsPrivatePartValid() || !GetDword(bytes, 22, cut))
            return;
        bytes[2] |= 8;
        for (DWORD bit : kOptionBits)
            if (o & bit)
                cut = (cut & ~bit) | (p & bit);
        // This option does not come from the caller: it follows the paper and changes
        // m_dwPrintOptions itself, so GetPrintOptions reports it after the write.
        if (o & kOptionPassed100)
        {
            // Set for every paper but one with media flag 8: the paper
            // the set-up's media id links to.
            const TlPaper* paper = LinkedPaper(FindPaper(m_setup.mediaId));
            if (paper != nullptr && (paper->mediaFlags & 8))
                m_dwPrintOptions &= ~kOptionPassed100;
            else
                m_dwPrintOptions |= kOptionPassed100;
            cut = (cut & ~kOptionPassed100) | (m_dwPrintOptions & kOptionPassed100);
        }
        if (const size_t at = ModelByteIndex(); (o & kOptionModelByte) && at < bytes.size())
            bytes[at] = (p & kOptionModelByte) ? 1 : 0;
        // Only the first choice bit set in the options reaches the private part, just as
        // ReadOptionsFromDevMode reads back only the first.
        if (o & kOptionChoiceOfFour)
        {
            cut &= ~kOptionChoiceMask;
            for (DWORD bit : {0x1000u, 0x2000u, 0x4000u, 0x8000u})
                if (p & bit)
                {
                    cut |= bit;
                    break;
                }
        }
        PutDword(bytes, 22, cut);
        return;
    }
    if (m_dwFeatures & kFeatureOlderPrivate)
    {
        // The older layout reaches to offset 2651; a shorter part is not
        // the driver's and is left alone.
        if (bytes.size() < 2652)
            return;
        BYTE& b = bytes[89];
        b = static_cast<BYTE>((b & ~0xC0) | ((p & kOptionSwitch2) ? 0x40 : 0) |
                              ((p & kOptionSwitch3) ? 0x80 : 0));
        // Bit 0 of the WORD at 2650 carries the second colour. The flag bits 0x28 at offset 80 are
        // added, never cleared.
        const WORD w = GetWordOr(bytes, 2650, 0);
        PutWord(bytes, 2650, static_cast<WORD>((w & ~1) | ((p & kOptionSecondColour) ? 1 : 0)));
        DWORD flags = 0;
        GetDword(bytes, 80, flags);
        PutDword(bytes, 80, flags | 0x28);
    }
}

// A known paperId gives that paper's metric name (which 0) or inch name at once. Otherwise the
// nearest paper with the requested roll count (0 means any) is taken, skipping plain sheets on a
// family class. Returns FALSE when the layout flags allow neither width nor length, or when no
// paper qualifies.
BOOL CTlPrinterInfo::GetPaperName(CString& name, int which, int widthDots, int lengthDots,
                                  int repetition, int paperId) const
{
    if (paperId != 0)
        if (const TlPaper* paper = FindPaper(paperId))
        {
            name = which == 0 ? paper->name : paper->displayName;
            return TRUE;
        }
    const bool useWidth = (m_dwLayoutFlags & TlPageSetup::kWidth) != 0;
    const bool useLength = (m_dwLayoutFlags & TlPageSetup::kLength) != 0;
    if (!useWidth && !useLength)
        return FALSE;
    const TlPaper* best = nullptr;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const TlPaper& paper : m_papers)
    {
        if (repetition != 0 && paper.repetition != repetition)
            continue;
        if (m_nDriverClass != 0 && paper.mediaFlags == TlPaper::kSheet)
            continue;
        const long long dw = paper.physicalWidth - widthDots;
        const long long dl = paper.physicalLength - lengthDots;
        long long distance;
        // The distance depends on what the printer lets a request change. When length may be set,
        // both axes are squared. With width only and a length given, a label paper (flags 0x18)
        // uses both axes and other papers the width alone. With no length, the width's difference
        // is used. So a 120-dot width-only request picks a 128-dot paper over a 100-dot one (8
        // against 20).
        if (useLength)
            distance = dw * dw + dl * dl;
        else if (lengthDots != 0)
            distance = (paper.mediaFlags & 0x18) ? dw * dw + dl * dl : dw * dw;
        else
            distance = dw < 0 ? -dw : dw;
        // The test is strictly smaller, so of equally near papers the first listed wins.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &paper;
        }
    }
    if (best == nullptr)
        return FALSE;
    name = which == 0 ? best->name : best->displayName;
    return TRUE;
}

// Returns the current set-up with the current paper's media flags; with no current paper, the
// set-up is returned unchanged.
void CTlPrinterInfo::GetLabelMargins(TlPageSetup& record, int mode) const
{
    record = m_setup;
    const TlPaper* paper = GetCurrentPaper();
    if (paper == nullptr)
        return;
    record.mediaFlags = static_cast<WORD>(paper->mediaFlags);
    // A die-cut label is printed from its paper's offsets on every side;
    // mode 1, and mode 2 on a printer that sets no length, ask for that on
    // any paper.
    const bool offsets = paper->mediaFlags == TlPaper::kDieCut || mode == 1 ||
                         (mode == 2 && (m_dwLayoutFlags & TlPageSetup::kLength) == 0);
    // Only a paper whose flags are exactly the die-cut flag counts here; a die-cut paper with
    // further flags needs mode 1 or 2.
    if (!offsets)
        return;
    // The across-feed offset goes left and right, the along-feed offset top and bottom. Offsets of
    // 6 across and 12 along give {6, 12, 6, 12} in all three margin records.
    const RECT around{paper->offsetAcross, paper->offsetAlong, paper->offsetAcross,
                      paper->offsetAlong};
    record.margins = record.shiftedMargins = record.unprintableMargins = around;
}

// A size id of 0 leaves the device mode on a size of its own. A rotated label is sent portrait.
void CTlPrinterInfo::ApplyPageSize(int widthDots, int lengthDots, bool rotated)
{
    m_devMode.dmPaperSize = 0;
    m_devMode.dmPaperWidth = static_cast<short>(TenthMmFromDotsX(widthDots));
    m_devMode.dmPaperLength = static_cast<short>(TenthMmFromDotsX(lengthDots));
    m_devMode.dmOrientation = rotated ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

// The constant is inches per 0.1 mm (1/254), and +0.5 rounds half up. At 300 dpi, 254 gives 300
// dots.
int CTlPrinterInfo::DotsFromTenthMmX(int value) const
{
    return static_cast<int>(m_nResolutionX * value * 0.003937007874015748 + 0.5);
}

// The inverse of DotsFromTenthMmX. A resolution of 0 gives 0 instead of dividing. At 300 dpi, 300
// dots give 254.
int CTlPrinterInfo::TenthMmFromDotsX(int value) const
{
    return m_nResolutionX > 0
               ? static_cast<int>(static_cast<double>(value) / m_nResolutionX * 254 + 0.5)
               : 0;
}

// The same conversion on the vertical resolution.
int CTlPrinterInfo::DotsFromTenthMmY(int value) const
{
    return static_cast<int>(m_nResolutionY * value * 0.003937007874015748 + 0.5);
}

int CTlPrinterInfo::TenthMmFromDotsY(int value) const
{
    return m_nResolutionY > 0
               ? static_cast<int>(static_cast<double>(value) / m_nResolutionY * 254 + 0.5)
               : 0;
}

// --- Page set-up ------------------------------------------------------------

namespace
{
constexpr DWORD kLabelFlags = 0x18;
constexpr DWORD kNoMarginPaper = 0x80;
constexpr DWORD kRollPaper = 0x20;

// Each side becomes the larger of the two; no side is made smaller.
void GrowTo(RECT& r, const RECT& minimum)
{
    r.left = std::max(r.left, minimum.left);
    r.top = std::max(r.top, minimum.top);
    r.right = std::max(r.right, minimum.right);
    r.bottom = std::max(r.bottom, minimum.bottom);
}

// Computed in 64 bits, because NearestPaper adds two such squares.
long long Square(long long v)
{
    return v * v;
}
} // namespace

// Looks up by the spooler's id, the one kept in dmPaperSize.
const TlPaper* CTlPrinterInfo::FindPaperByDriverId(int driverId) const
{
    for (const TlPaper& paper : m_papers)
        if (paper.driverPaperId == driverId)
            return &paper;
    return nullptr;
}

// A paper whose idCopy names another listed paper stands for that paper. An unknown idCopy, or
// null, is returned as given.
const TlPaper* CTlPrinterInfo::LinkedPaper(const TlPaper* paper) const
{
    if (paper != nullptr && paper->idCopy != paper->id)
        if (const TlPaper* linked = FindPaper(paper->idCopy))
            return linked;
    return paper;
}

// Null when the device mode names no listed paper; RecomputePage then chooses one.
const TlPaper* CTlPrinterInfo::GetCurrentPaper() const
{
    // A custom tape stands for the paper it is cut from.
    if (const TlCustomTape* tape = CurrentCustomTape())
        return FindPaper(tape->paperId);
    return FindPaperByDriverId(m_devMode.dmPaperSize);
}

// Finds the nearest paper by squared distance over both axes, among papers with the asked roll
// count (0 means any), skipping plain sheets on a family class. The first of equally near papers
// wins, and the result is null when none qualifies.
const TlPaper* CTlPrinterInfo::NearestPaper(int width, int length, int repetition) const
{
    const TlPaper* best = nullptr;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const TlPaper& paper : m_papers)
    {
        if (repetition != 0 && paper.repetition != repetition)
            continue;
        if (m_nDriverClass != 0 && paper.mediaFlags == TlPaper::kSheet)
            continue;
        const long long distance =
            Square(paper.physicalWidth - width) + Square(paper.physicalLength - length);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &paper;
        }
    }
    return best;
}

// The first pass looks for the paper whose idCopy and roll count both match. The second pass uses
// roll count 1; for ids 257 and 258 with 2 to 4 rolls, it first moves the id by the count, so 258
// with 3 rolls looks for 261. Failing both, it gives the first paper, or null when there are no
// papers.
const TlPaper* CTlPrinterInfo::PaperByRepetition(int id, int repetition) const
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const TlPaper& paper : m_papers)
            if (paper.idCopy == id && paper.repetition == repetition)
                return &paper;
        // Several rolls of the two standard widths have ids of their own.
        if (repetition >= 2 && repetition <= 4 && (id == 257 || id == 258))
            id = (id == 257 ? 257 : 258) + repetition;
        repetition = 1;
    }
    return m_papers.empty() ? nullptr : &m_papers.front();
}

// Turns the spooler's extents (0.1 mm, x across, y along) into m_minSize and m_maxSize in dots.
// These conversions truncate instead of rounding. An older-layout driver without custom tapes has
// its axes swapped.
void CTlPrinterInfo::ComputeSizeLimits()
{
    const double perTenthMm = 0.003937007874015748;
    auto dotsX = [&](LONG v) { return static_cast<LONG>(v * m_nResolutionX * perTenthMm); };
    auto dotsY = [&](LONG v) { return static_cast<LONG>(v * m_nResolutionY * perTenthMm); };
    SIZE minimum = m_minExtent;
    SIZE maximum = m_maxExtent;
    const DWORD f = m_dwFeatures;
    if ((f & kFeatureOlderPrivate) && !(f & kFeatureCustomTapes))
    {
        m_maxSize = {dotsY(maximum.cy), dotsX(maximum.cx)};
        m_minSize = {dotsY(minimum.cy), dotsX(minimum.cx)};
    }
    else
    {
        if (m_nDriverClass != 0 && m_dwMiniDriver == 0)
        {
            // A family driver's longest page is held to 9900, that is 990 mm.
            if (maximum.cy > 9900)
                maximum.cy = 9900;
            // One tape model's driver reports a 25 mm shortest tape that
            // its printer cannot cut; 28 mm is what it makes.
            if (m_strDriverName.Left(24) == kShortTapeModel && minimum.cy == 250)
                minimum.cy = 280;
        }
        m_maxSize = {dotsX(maximum.cx), dotsY(maximum.cy)};
        m_minSize = {dotsX(minimum.cx), dotsY(minimum.cy)};
    }
    // When all four limits are known, the minimum width gains a dot and the minimum length becomes
    // at least 4 dots.
    if (m_maxSize.cx > 0 && m_maxSize.cy > 0 && m_minSize.cx > 0 && m_minSize.cy > 0)
    {
        m_minSize.cx += 1;
        if (m_minSize.cy <= 4)
            m_minSize.cy = 4;
        return;
    }
    // What the spooler did not say comes from the papers; no paper makes the
    // shortest allowed page longer than 115 mm.
    LONG largestWidth = 0, largestLength = 0;
    LONG smallestWidth = 0, smallestLength = 0;
    for (size_t i = 0; i < m_papers.size(); ++i)
    {
        const TlPaper& p = m_papers[i];
        largestWidth = std::max<LONG>(largestWidth, p.physicalWidth);
        largestLength = std::max<LONG>(largestLength, p.physicalLength);
        smallestWidth = i == 0 ? p.physicalWidth : std::min<LONG>(smallestWidth, p.physicalWidth);
        smallestLength =
            i == 0 ? p.physicalLength : std::min<LONG>(smallestLength, p.physicalLength);
    }
    // 115 mm in dots.
    const LONG cap = static_cast<LONG>(m_nResolutionY * 4.5275590551181104);
    // The cap's factor is 115 / 25.4, so at 300 dpi the cap is 1358 dots. Only limits still at 0
    // or below are filled, so a known maximum stays when only the minimum is missing. With no
    // papers, those limits end at 0.
    if (m_maxSize.cx <= 0)
        m_maxSize.cx = largestWidth;
    if (m_maxSize.cy <= 0)
        m_maxSize.cy = largestLength;
    if (m_minSize.cx <= 0)
        m_minSize.cx = std::min(smallestWidth, cap);
    if (m_minSize.cy <= 0)
        m_minSize.cy = std::min(smallestLength, cap);
}

// Brings a request within the printer's rules. It changes `s` where it can and returns FALSE where
// it cannot: the length is clamped to the size limits, an unknown media id is cleared, and an
// unknown custom tape or an orientation other than 1 or 2 is refused. Only the fields named in
// `changes` are checked.
BOOL CTlPrinterInfo::CheckPageSetup(DWORD changes, TlPageSetup& s) const
{
    if (changes & TlPageSetup::kLength)
    {
        if (s.length < 0)
            s.length = 0;
        // The negative case is cleared first, so the unsigned comparisons compare ordinary values.
        // A maximum of 0 means no upper limit.
        if (static_cast<DWORD>(s.length) < static_cast<DWORD>(m_minSize.cy))
            s.length = m_minSize.cy;
        if (m_maxSize.cy > 0 && static_cast<DWORD>(s.length) > static_cast<DWORD>(m_maxSize.cy))
            s.length = m_maxSize.cy;
    }
    if (changes & TlPageSetup::kMedia)
    {
        if (FindPaper(s.mediaId) == nullptr)
        {
            s.mediaId = 0;
            return FALSE;
        }
    }
    if (changes & TlPageSetup::kCustomTape)
    {
        const bool known = std::any_of(m_customTapes.begin(), m_customTapes.end(),
                                       [&](const TlCustomTape& t) { return t.id == s.mediaId; });
        if (!known)
            return FALSE;
    }
    if ((changes & TlPageSetup::kOrientation) && s.orientation != 1 && s.orientation != 2)
        return FALSE;
    const bool length = (changes & TlPageSetup::kLength) != 0;
    const bool margins = (changes & TlPageSetup::kMargins) != 0;
    // The length must hold both margins plus 4 dots, so margins of 20 and 30 raise a length of 40
    // to 54. A margins-only change shrinks the margins instead: on a 50-dot page, margins of 30
    // and 30 are 14 short and each loses 7.
    if (length && !margins)
        s.length = std::max<int>(s.length, m_setup.margins.top + m_setup.margins.bottom + 4);
    else if (length && margins)
        s.length = std::max<int>(s.length, s.margins.top + s.margins.bottom + 4);
    else if (margins)
    {
        const int shortfall = m_setup.length - s.margins.top - s.margins.bottom - 4;
        if (shortfall < 0)
        {
            s.margins.top += shortfall / 2;
            s.margins.bottom += shortfall / 2;
        }
    }
    return TRUE;
}

// Applies a request to the device mode and m_setup and returns &m_setup, with `s` set to the
// result. A refused request returns null, and `s` gets the current set-up back. The returned
// pointer is to a member, so any later set-up changes what it shows.
const TlPageSetup* CTlPrinterInfo::ApplyPageSetup(DWORD changes, TlPageSetup& s)
{
    // The layout flags hold no custom-tape bit: a custom-tape request is
    // kept, so that it is applied or refused.
    changes &= m_dwLayoutFlags | TlPageSetup::kOrientation | TlPageSetup::kCustomTape;
    // Family here means a full-driver or mini-driver class (1, 2, 4 or 5). The mobile class 3 and
    // ordinary printers take the plain path below.
    const bool family = m_nDriverClass != 0 && m_nDriverClass != 3;
    const TlCustomTape* tape = nullptr;
    // If several tapes share the asked id, the last one wins.
    if (family && (changes & TlPageSetup::kCustomTape))
    {
        for (const TlCustomTape& t : m_customTapes)
            if (t.id == s.mediaId)
                tape = &t;
    }
    // With layout cap 4, CheckPageSetup decides and may already have adjusted `s`. Without it,
    // only a family request for an unknown custom tape is refused.
    const bool refused = (m_dwLayoutCaps & 4)
                             ? !CheckPageSetup(changes, s)
                             : family && (changes & TlPageSetup::kCustomTape) && tape == nullptr;
    if (refused)
    {
        s = m_setup;
        return nullptr;
    }
    // Without the check, a media change carries no size; the paper's own size follows in
    // RecomputePage.
    if (!(m_dwLayoutCaps & 4) && (changes & TlPageSetup::kMedia))
        changes &= ~(TlPageSetup::kWidth | TlPageSetup::kLength);
    // Any new paper or size ends a custom tape. A tape asked for in the same request sets it again
    // below.
    if (changes & (TlPageSetup::kMedia | TlPageSetup::kWidth | TlPageSetup::kLength))
        m_bCustomTape = false;
    if (changes & TlPageSetup::kOrientation)
        m_devMode.dmOrientation = static_cast<short>(s.orientation);
    if (changes & TlPageSetup::kMargins)
        m_setup.margins = s.margins;

    const TlPaper* current = GetCurrentPaper();
    const auto writeSize = [&]
    {
        m_devMode.dmPaperWidth = static_cast<short>(TenthMmFromDotsX(s.width));
        m_devMode.dmPaperLength = static_cast<short>(TenthMmFromDotsY(s.length));
        m_bOwnSize = true;
    };
    if (family)
    {
        if (changes & TlPageSetup::kMedia)
        {
            // An unknown media id, which can get through when the check is off, leaves the paper
            // as it was.
            if (const TlPaper* paper = FindPaper(s.mediaId))
            {
                m_devMode.dmPaperSize = static_cast<short>(paper->driverPaperId);
                m_bOwnSize = false;
            }
        }
        else if (changes & (TlPageSetup::kWidth | TlPageSetup::kLength))
        {
            // The size as asked; a new width, or a label's length moved by
            // more than 4 dots, takes the nearest paper of the rolls asked
            // for instead, and a length then goes with it once that paper
            // is the current page.
            writeSize();
            const bool wider = (changes & TlPageSetup::kWidth) && s.width != m_setup.width;
            const bool labelMoved = current != nullptr && (current->mediaFlags & kLabelFlags) &&
                                    std::abs(s.length - m_setup.length) > 4;
            if (wider || labelMoved)
                if (const TlPaper* nearest = NearestPaper(s.width, s.length, s.repetition))
                {
                    m_devMode.dmPaperSize = static_cast<short>(nearest->driverPaperId);
                    m_bOwnSize = false;
                    if (changes & TlPageSetup::kLength)
                    {
                        // RecomputePage makes the nearest paper's set-up current. Writing the
                        // asked size again over it lets the final RecomputePage take the asked
                        // length on that paper.
                        RecomputePage();
                        writeSize();
                    }
                }
        }
        if (tape != nullptr)
        {
            m_devMode.dmPaperSize = static_cast<short>(tape->id);
            m_bOwnSize = false;
            m_bCustomTape = true;
        }
    }
    else
    {
        // On the plain path the media id goes straight into dmPaperSize; the family path
        // translates it to the spooler's id first.
        if (changes & TlPageSetup::kMedia)
            m_devMode.dmPaperSize = static_cast<short>(s.mediaId);
        if (changes & (TlPageSetup::kWidth | TlPageSetup::kLength))
        {
            // Width runs across the feed and length along it, and landscape swaps them in the
            // device mode. At 300 dpi, 300 across and 900 along in landscape give dmPaperWidth 762
            // and dmPaperLength 254.
            const bool landscape = m_devMode.dmOrientation == DMORIENT_LANDSCAPE;
            const short across = static_cast<short>(TenthMmFromDotsX(s.width));
            const short along = static_cast<short>(TenthMmFromDotsY(s.length));
            m_devMode.dmPaperWidth = landscape ? along : across;
            m_devMode.dmPaperLength = landscape ? across : along;
            m_bOwnSize = true;
        }
    }
    RecomputePage();
    s = m_setup;
    return &m_setup;
}

// Rebuilds m_setup's media, size and margins from the device mode. It picks the current paper,
// falling back as below, and takes the size from a custom tape, the driver's private part, the
// device mode's own size or the paper. It writes the paper's size back when there is no own size,
// and ends in ComputeMargins. m_setup.margins carries over from before and is adjusted, not reset.
void CTlPrinterInfo::RecomputePage()
{
    m_setup.width = 0;
    m_setup.length = 0;
    m_setup.orientation = static_cast<WORD>(m_devMode.dmOrientation);
    // A custom tape gives the paper it is cut from and its own size.
    const TlCustomTape* tape = CurrentCustomTape();
    const TlPaper* paper = GetCurrentPaper();
    // A custom tape cut from an unlisted paper uses the first paper.
    if (tape != nullptr && paper == nullptr && !m_papers.empty())
        paper = &m_papers.front();
    // This happens only while Open builds the first set-up: a family printer left on a plain sheet
    // moves to the first paper that is not one.
    if (tape == nullptr && paper != nullptr && m_nDriverClass != 0 &&
        paper->mediaFlags == TlPaper::kSheet && !m_bSetupComplete)
    {
        for (const TlPaper& other : m_papers)
            if (other.mediaFlags != TlPaper::kSheet)
            {
                paper = &other;
                m_devMode.dmPaperSize = static_cast<short>(other.driverPaperId);
                m_bOwnSize = false;
                break;
            }
    }
    // The loop takes the first paper, then on a family class replaces a plain sheet with the first
    // later paper that is not one.
    if (paper == nullptr)
    {
        // The device mode names no paper of this printer (a fresh one holds
        // the spooler's default): the first label paper, or the first paper.
        for (const TlPaper& other : m_papers)
            if (paper == nullptr || (paper->mediaFlags == TlPaper::kSheet &&
                                     other.mediaFlags != TlPaper::kSheet && m_nDriverClass != 0))
                paper = &other;
        // With no papers at all, width and length stay 0 and the rest of m_setup keeps its former
        // values.
        if (paper == nullptr)
            return;
        m_devMode.dmPaperSize = static_cast<short>(paper->driverPaperId);
        m_bOwnSize = false;
    }

    const DWORD f = m_dwFeatures;
    int width = paper->physicalWidth;
    int length = paper->physicalLength;
    if (tape != nullptr)
    {
        width = tape->width;
        length = tape->length;
    }
    else if ((f & kFeatureCustomTapes) && IsPrivatePartValid())
    {
        // What the driver reports in its private part (the WORD at 4).
        const std::vector<BYTE>& b = m_devMode.m_driverExtra;
        // The WORD at 4 holds the driver's flags. Flag 1 names a paper by id (the WORD at 6), and
        // with flag 0x20 also a roll count (the WORD at 12). Flag 2 gives a length in the DWORD at
        // 18, and flag 0x10 a margin code at 10. Flags 0x21 with id 258 and count 3 look up
        // PaperByRepetition(258, 3).
        const WORD flags = GetWordOr(b, 4, 0);
        if (flags & 1)
        {
            const int repetition = (flags & 0x20) ? GetWordOr(b, 12, 1) : 1;
            if (const TlPaper* found = PaperByRepetition(GetWordOr(b, 6, 0), repetition))
            {
                paper = found;
                width = found->physicalWidth;
                length = found->physicalLength;
            }
        }
        RECT& margins = m_setup.margins;
        if (paper->mediaFlags & TlPaper::kDieCut)
        {
            // A die-cut label without side margins has none along it either.
            if (margins.left == 0 && margins.right == 0)
                margins.top = margins.bottom = 0;
        }
        else
        {
            DWORD value = 0;
            // A length from the private part replaces the paper's length only on a paper that is
            // not die-cut.
            if ((flags & 2) && GetDword(b, 18, value))
                length = static_cast<int>(value);
            const WORD margin = GetWordOr(b, 10, 0);
            if ((f & kFeatureNewDriver) && (f & 0x100000))
                margins.top = margins.bottom = margin;
            else if (flags & 0x10)
            {
                // The record the request names: from the last backwards,
                // the first whose code is at most it.
                LONG least = 0;
                // With codes 1, 2 and 4 and a code word of 3, the record of code 2 is taken. A
                // code word below every code leaves 0, so the margins are not raised.
                for (auto it = m_extraList.rbegin(); it != m_extraList.rend(); ++it)
                    if (it->code <= margin)
                    {
                        least = it->value;
                        break;
                    }
                margins.top = std::max(margins.top, least);
                margins.bottom = std::max(margins.bottom, least);
            }
        }
    }
    else if (f & kFeatureCustomTapes)
    {
        // A private part that is not the driver's: the current paper's own
        // size, the length asked for only on a paper that is no ordinary
        // sheet nor a label of a family driver. (An ordinary sheet keeps its
        // size: a page of none would print nothing.)
        if (m_bOwnSize && paper->mediaFlags != TlPaper::kSheet &&
            (m_nDriverClass == 0 || (paper->mediaFlags & kLabelFlags) == 0))
            length = DotsFromTenthMmY(m_devMode.dmPaperLength);
    }
    else if (f & kFeatureOlderPrivate)
    {
        // An older driver's size follows the orientation: across the feed
        // in landscape, along it otherwise.
        if (m_bOwnSize && m_devMode.dmOrientation == 1)
        {
            width = DotsFromTenthMmX(m_devMode.dmPaperWidth);
            length = DotsFromTenthMmY(m_devMode.dmPaperLength);
        }
        else if (m_bOwnSize)
        {
            length = DotsFromTenthMmY(m_devMode.dmPaperWidth);
            width = DotsFromTenthMmX(m_devMode.dmPaperLength);
        }
    }
    else if (m_bOwnSize)
    {
        width = DotsFromTenthMmX(m_devMode.dmPaperWidth);
        length = DotsFromTenthMmY(m_devMode.dmPaperLength);
        if (m_nDriverClass == 0 && m_devMode.dmOrientation == DMORIENT_LANDSCAPE)
            std::swap(width, length);
    }
    // A paper's size, as opposed to an own size or a tape, is written back to the device mode in
    // 0.1 mm.
    if (!m_bOwnSize && tape == nullptr)
    {
        m_devMode.dmPaperWidth = static_cast<short>(TenthMmFromDotsX(width));
        m_devMode.dmPaperLength = static_cast<short>(TenthMmFromDotsY(length));
    }
    m_setup.mediaId = paper->id;
    m_setup.mediaFlags = static_cast<WORD>(paper->mediaFlags);
    // Negative sizes from the private part are held at 0.
    m_setup.width = static_cast<WORD>(std::max(0, width));
    m_setup.length = std::max(0, length);
    ComputeMargins(*paper);
}

// Derives the unprintable, shifted and adjustment margins from the paper and the library's lists.
// It then grows m_setup.margins to cover the shifted ones and sets the shortest length the paper
// takes.
void CTlPrinterInfo::ComputeMargins(const TlPaper& paper)
{
    const LONG across = paper.offsetAcross;
    const LONG along = paper.offsetAlong;
    RECT unprintable;
    if (paper.mediaFlags & TlPaper::kDieCut)
    {
        unprintable = {across, along, across, along};
        GrowTo(m_setup.margins, unprintable);
    }
    else if (!m_extraList.empty())
    {
        // The driver's own margin along the feed for this kind of medium.
        const size_t which = (paper.mediaFlags & kRollPaper) && m_extraList.size() > 1 ? 1 : 0;
        // Along the feed, the extra list's first value is used, or its second for roll paper when
        // the list has two. Across, the paper's offsets are used. The right side is what remains
        // of the width after the printable width and the left offset: 128 wide, 112 printable and
        // 6 across give 10.
        const LONG v = m_extraList[which].value;
        unprintable = {across, v,
                       static_cast<LONG>(paper.physicalWidth - paper.printableWidth - across), v};
    }
    else
    {
        unprintable = {across, along,
                       static_cast<LONG>(paper.physicalWidth - paper.printableWidth - across),
                       static_cast<LONG>(paper.physicalLength - paper.printableLength - along)};
    }
    m_setup.unprintableMargins = unprintable;
    // A paper with flag 0x80 gets no adjustment, and its shifted margins are the unprintable ones.
    // Otherwise the library's first pair sets the adjustment and the second moves each side: a
    // shift of (2, -1) adds 2 left and right and takes 1 off top and bottom.
    if (paper.mediaFlags & kNoMarginPaper)
    {
        m_setup.adjustment = {0, 0, 0, 0};
        m_setup.shiftedMargins = unprintable;
    }
    else
    {
        m_setup.adjustment = {m_adjust[0].x, m_adjust[0].y, m_adjust[0].x, m_adjust[0].y};
        m_setup.shiftedMargins = {unprintable.left + m_adjust[1].x, unprintable.top + m_adjust[1].y,
                                  unprintable.right + m_adjust[1].x,
                                  unprintable.bottom + m_adjust[1].y};
    }
    // A roll count of 0 counts as 1.
    m_setup.repetition = paper.repetition == 0 ? 1 : paper.repetition;
    if (m_setup.repetition > 1)
    {
        // Several rolls side by side print within the linked paper's sides.
        const TlPaper* linked = paper.idCopy != paper.id ? FindPaper(paper.idCopy) : nullptr;
        if (linked == nullptr)
            linked = &paper;
        const LONG right = static_cast<LONG>(linked->physicalWidth - linked->printableWidth -
                                             linked->offsetAcross);
        m_setup.shiftedMargins.left =
            std::max<LONG>(m_setup.shiftedMargins.left, linked->offsetAcross);
        m_setup.shiftedMargins.right = std::max<LONG>(m_setup.shiftedMargins.right, right);
    }
    // The margins asked for never fall inside the shifted ones. The shortest length is then the
    // driver's answer for roll paper, the page's own length for a label paper, and the spooler's
    // minimum for other papers.
    GrowTo(m_setup.margins, m_setup.shiftedMargins);
    // A label of either kind (die-cut or not) is fed its own length.
    if (paper.mediaFlags & kRollPaper)
        m_setup.minLength = GetDriverMinLength(paper.id);
    else if (paper.mediaFlags & kLabelFlags)
        m_setup.minLength = m_setup.length;
    else
        m_setup.minLength = DotsFromTenthMmX(m_minExtent.cy);
}

// The first set-up after Open. Zero margins grow to the paper's in RecomputePage. The side margins
// are then set exactly to the shifted ones, while top and bottom keep what RecomputePage gave.
// Setting m_bSetupComplete afterwards stops later recomputes from moving off a plain sheet.
void CTlPrinterInfo::SetInitialPageSetup()
{
    m_setup.adjustment = {m_adjust[0].x, m_adjust[0].y, m_adjust[0].x, m_adjust[0].y};
    m_setup.margins = {0, 0, 0, 0};
    RecomputePage();
    m_bCustomTape = false;
    m_setup.margins.left = m_setup.shiftedMargins.left;
    m_setup.margins.right = m_setup.shiftedMargins.right;
    m_bSetupComplete = true;
}

CPoint CTlPrinterInfo::GetPrintingOffsets() const
{
    // A die-cut label starts where its paper's offsets say; on any other
    // paper the page handed to the spooler already begins at the printable
    // area. A paper linked to another (several rolls of one) is that one.
    const TlPaper* paper = LinkedPaper(GetCurrentPaper());
    if (paper != nullptr && (paper->mediaFlags & TlPaper::kDieCut))
        return CPoint(paper->offsetAcross, paper->offsetAlong);
    // A driver with an extra list starts the page at its margin for the
    // current margins.
    if (!m_extraList.empty())
    {
        // The smaller of the top and bottom margins picks the record. A record of code 0, or no
        // record at all, means no offset. With values 10, 20 and 30 and margins of 25 and 40, the
        // record of value 20 is taken.
        const int margin = static_cast<int>(std::min(m_setup.margins.top, m_setup.margins.bottom));
        const TlExtraRecord entry = ExtraRecordForMargin(margin);
        if (entry.code != 0)
        {
            // Only the value's low byte is the offset. A newer driver with feature 0x100000 and a
            // valid private part gives the WORD at 10 instead.
            WORD y = static_cast<WORD>(entry.value & 0xFF);
            if ((m_dwFeatures & kFeatureNewDriver) && (m_dwFeatures & 0x100000) &&
                IsPrivatePartValid())
                y = GetWordOr(m_devMode.m_driverExtra, 10, y);
            return CPoint(0, y);
        }
    }
    return CPoint(0, 0);
}

// Byte 0 is the code and bytes 1-2 the little-endian value; the rest is copied as it stands.
TlExtraRecord TlExtraRecord::FromBytes(const std::uint8_t* record)
{
    TlExtraRecord entry;
    entry.code = record[0];
    entry.value = static_cast<WORD>(record[1] | (record[2] << 8));
    std::memcpy(entry.rest.data(), record + 3, entry.rest.size());
    return entry;
}

// `count` is the number of records of kSize bytes at `records`. m_lastExtra becomes the last
// record, or an empty one.
void CTlPrinterInfo::SetExtraList(const std::uint8_t* records, int count)
{
    m_extraList.clear();
    for (int i = 0; i < count; ++i)
        m_extraList.push_back(
            TlExtraRecord::FromBytes(records + static_cast<size_t>(i) * TlExtraRecord::kSize));
    m_lastExtra = m_extraList.empty() ? TlExtraRecord() : m_extraList.back();
}

// Matches by value, from the last record back, and returns the last-listed record whose value does
// not exceed the margin. When every value exceeds it, an empty record is returned.
TlExtraRecord CTlPrinterInfo::ExtraRecordForMargin(int margin) const
{
    for (auto it = m_extraList.rbegin(); it != m_extraList.rend(); ++it)
        if (static_cast<int>(it->value) <= margin)
            return *it;
    return TlExtraRecord();
}

namespace
{
// Two tape models whose widest tape at 180 dpi starts 6 pixels late, with
// the length of the driver name's start each is compared over.
struct ShiftedTapeModel
{
    const char* name;
    int compared;
};
// (Compared over more characters than it has, a name matches only whole.)
constexpr ShiftedTapeModel kShiftedTapeModels[] = {{"Tapeline T-120 USB", 18},
                                                   {"Tapeline T-100", 21}};
} // namespace

// With no DC there is no correction; otherwise the DC's physical height and vertical offset
// decide.
int CTlPrinterInfo::GetPositionCorrection(CDC* printerDC) const
{
    if (printerDC == nullptr)
        return 0;
    return GetPositionCorrection(printerDC->GetDeviceCaps(PHYSICALHEIGHT),
                                 printerDC->GetDeviceCaps(PHYSICALOFFSETY));
}

// Gives the dots along the feed by which the page moves. It depends on the resolution, on the
// current paper's printable width (within a dot either way) and on the device's physical height or
// offset. At 180 dpi, printable 64 with offset 5 gives 4; at 360 dpi, printable 128 with offset 10
// gives 2.
int CTlPrinterInfo::GetPositionCorrection(int physicalHeight, int physicalOffsetY) const
{
    // Only the family's tape printers (model codes '0x') with a full
    // driver, and not on a custom tape of kind 1.
    if (m_nDriverClass != 1 || (m_dwModelCode & 0xFF) != '0')
        return 0;
    const TlPaper* paper = GetCurrentPaper();
    if (paper == nullptr)
        return 0;
    // A current custom tape of kind 1 needs no correction.
    for (const TlCustomTape& tape : m_customTapes)
        if (tape.id == static_cast<WORD>(m_devMode.dmPaperSize) && tape.kind == 1)
            return 0;
    const int printable = paper->printableWidth;
    auto within = [printable](int low, int high) { return printable >= low && printable <= high; };
    if (m_nResolutionX == 180)
    {
        if (within(41, 43) && physicalHeight == 43)
            return 1;
        if ((within(63, 65) || within(83, 85)) && physicalOffsetY == 5)
            return 4;
        // The widest case also needs one of the listed drivers.
        if (within(127, 129) && physicalOffsetY == 5)
            for (const ShiftedTapeModel& model : kShiftedTapeModels)
                if (m_strDriverName.Left(model.compared) ==
                    CString(model.name).Left(model.compared))
                    return 6;
    }
    else if (m_nResolutionX == 360)
    {
        if (within(83, 85) && physicalHeight == 85)
            return 1;
        if ((within(127, 129) || within(255, 257)) && physicalOffsetY == 10)
            return 2;
    }
    return 0;
}

// Finds the shortest page the driver takes on a paper. A copy of the device mode asks for 0.1 mm
// on that paper, and the driver's corrected length is converted to dots. Each call goes to the
// spooler. A file printer, no name, or an answer of 0, 2 or below 0 gives the spooler's minimum
// instead. A family class sends the paper's spooler id; other classes send the id as given.
int CTlPrinterInfo::GetDriverMinLength(int paperId)
{
    const int fallback = DotsFromTenthMmX(m_minExtent.cy);
    if (m_strPrinterName.IsEmpty() || m_bFilePrinter)
        return fallback;
    // The driver is asked to correct a page of 0.1 mm on that paper.
    CDevMode request = m_devMode;
    const TlPaper* paper = m_nDriverClass != 0 ? FindPaper(paperId) : nullptr;
    request.dmPaperSize = static_cast<short>(paper != nullptr ? paper->driverPaperId : paperId);
    request.dmPaperLength = 1;
    const int answer = GetSpooler().CorrectDevMode(m_strPrinterName, request);
    if (answer == 0 || answer == 2 || answer < 0)
        return fallback;
    return DotsFromTenthMmX(request.dmPaperLength);
}

// Called for each printed piece, with position 0 for a whole label, 1 for the first piece, 2 for a
// middle one and 3 for the last. Returns whether the driver must take the page again, and counts
// each such reset in m_nResets.
bool CTlPrinterInfo::SetPageLength(int lengthDots, int position)
{
    m_nPiecePosition = position;
    m_nPageLength = lengthDots;
    // Cut bits go into the private part only for roll paper, a cut piece, and a custom-tape driver
    // whose private part is valid.
    const bool cutting = (m_setup.mediaFlags & kRollPaper) && position >= 1 && position <= 3 &&
                         (m_dwFeatures & kFeatureCustomTapes) && IsPrivatePartValid();
    // The driver cuts after the first piece, around a middle one, before
    // the last.
    static constexpr DWORD kCutBits[] = {0x20000, 0x60000, 0x40000};
    auto writeCuts = [&]
    {
        if (!cutting)
            return;
        std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
        DWORD value = 0;
        if (!GetDword(bytes, 22, value))
            return;
        // The two cut bits are cleared first. Position 1 then sets 0x20000, position 2 sets both
        // bits, and position 3 sets 0x40000.
        PutDword(bytes, 22, (value & ~DWORD{0x60000}) | kCutBits[position - 1]);
        bytes[2] |= 8;
    };
    // The cut bits are written before the page is reapplied and again after it, because
    // RefreshPrivatePart may rewrite the DWORD at 22 through WriteOptionsToDevMode.
    writeCuts();
    bool reset = false;
    // Compared with the current set-up's length, so a whole label of equal length changes nothing.
    if (lengthDots == m_setup.length)
    {
        // The same length: only a middle or last piece makes the driver
        // take the page again.
        reset = position == 2 || position == 3;
    }
    else
    {
        TlPageSetup request = m_setup;
        request.length = lengthDots;
        // The margins go with the length, so the request keeps the current ones; CheckPageSetup
        // may still raise the length to cover them.
        ApplyPageSetup(TlPageSetup::kLength | TlPageSetup::kMargins, request);
        if (m_dwFeatures & kFeatureCustomTapes)
        {
            // This system runs as Windows NT did: the private part is
            // brought up to date whatever the driver's age.
            RefreshPrivatePart();
        }
        writeCuts();
        reset = true;
    }
    if (reset)
        ++m_nResets;
    return reset;
}

// Brings an ordinary driver's private fields in line with m_setup, then writes the options. 22
// bytes is just room for the DWORD at 18 (bytes 18 to 21). Without layout cap 4, only the WORD at
// 2 (set to 1) and the paper id at 6 are written. With the cap, the linked id, roll count, length
// and margin are written, the margin either directly or as the extra record's code.
void CTlPrinterInfo::RefreshPrivatePart()
{
    std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    // A private part shorter than its fixed fields is not the driver's.
    if (m_nDriverClass == 0 && bytes.size() >= 22)
    {
        const TlPaper* paper = FindPaper(m_setup.mediaId);
        if ((m_dwLayoutCaps & 4) == 0)
        {
            PutWord(bytes, 2, 1);
            PutWord(bytes, 6, paper != nullptr ? paper->id : 0);
        }
        else
        {
            PutWord(bytes, 6, paper != nullptr ? paper->idCopy : 0);
            PutWord(bytes, 12, paper != nullptr ? paper->repetition : 0);
            PutDword(bytes, 18, static_cast<DWORD>(m_setup.length));
            // The smaller of the top and bottom margins is the one written.
            const LONG margin = std::min(m_setup.margins.top, m_setup.margins.bottom);
            if ((m_dwFeatures & kFeatureNewDriver) && (m_dwFeatures & 0x100000))
            {
                PutWord(bytes, 10, static_cast<WORD>(margin));
                PutWord(bytes, 2, 99);
            }
            else
            {
                PutWord(bytes, 10, ExtraRecordForMargin(static_cast<int>(margin)).code);
                PutWord(bytes, 2, 51);
            }
        }
    }
    WriteOptionsToDevMode();
}
