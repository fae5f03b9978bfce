#include "printing/TlPrinterInfo.h"

#include "print/FilePrinter.h"
#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"

#include <cstring>
#include <limits>

namespace
{
constexpr std::uint32_t kCapMediaList = 257;
constexpr std::uint32_t kCapFeatureWord = 269;
constexpr std::uint32_t kCapCopiesValue = 271;
constexpr std::uint32_t kCapModelCode = 278;
constexpr std::uint32_t kCapPrintableAreas = 279;
constexpr int kAreaRecordSize = 20;
// A list answer larger than this is not believed.
constexpr std::int32_t kMaxListCount = 4096;
constexpr const char* kMobilePrefix = "Tapeline M-";
constexpr const char* kSpecialTapeSuffix = "(Special Tape)";
constexpr int kOrdinaryResolution = 300;

LONG Long(const std::uint8_t* p)
{
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                             (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// Bounds-checked access to the driver's private bytes.
bool GetDword(const std::vector<BYTE>& bytes, size_t at, DWORD& value)
{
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

WORD GetWordOr(const std::vector<BYTE>& bytes, size_t at, WORD fallback)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        return fallback;
    return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr DWORD kOptionBits[] = {1, 2, 4, 0x40, 0x80, 0x200, 0x400, 0x800};
} // namespace

BOOL CTlPrinterInfo::Open(const CString& requested, DWORD modelCode)
{
    m_bLoaded = false;
    if (requested.IsEmpty() && modelCode == 0)
        return FALSE;
    CString name = requested;
    if (modelCode != 0)
    {
        CString best;
        if (PrinterDiscovery::FindBestPrinter(modelCode, best, requested))
            name = best;
    }
    if (const int suffix = name.Find(kSpecialTapeSuffix); suffix >= 0)
        name = name.Left(suffix);
    if (name.IsEmpty())
        return FALSE;

    m_strPrinterName = name;
    m_strDriverName.Empty();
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

    m_devMode = CDevMode();
    m_devMode.m_strDeviceName = name;
    m_papers.clear();
    m_dwFeatures = 0;
    m_dwModelCode = 0;
    m_dwPrintOptions = 0;
    m_nMaxCopies = kMaxCopies;
    m_nDriverClass = 0;

    CString library;
    const bool family = !PrinterDiscovery::IsForeignPrinter(name) &&
                        PrinterDiscovery::FindInfoDll(m_strDriverName, library) != 0 &&
                        PrinterDiscovery::IsFamilyLibrary(library);
    if (family && LoadFromLibrary(library))
    {
        m_nDriverClass = 1;
        BuildOptionWords();
        ReadOptionsFromDevMode();
    }
    else
    {
        if (m_strDriverName.Left(static_cast<int>(std::strlen(kMobilePrefix))) == kMobilePrefix)
            m_nDriverClass = 3;
        m_dwLayoutCaps = 81;
        m_dwLayoutFlags = 9;
        m_dwSupportedOptions = 0;
        m_dwColorValue = 0xFFFFFF;
        LoadOrdinaryPapers();
    }
    if (m_nMaxCopies > 1 && (m_dwCapabilityFlags & 0x100))
        m_dwLayoutCaps |= 0x20;
    m_devMode.dmYResolution = static_cast<short>(m_nResolutionY);
    m_bLoaded = true;
    return TRUE;
}

bool CTlPrinterInfo::LoadFromLibrary(const CString& library)
{
    auto dll = PrinterDiscovery::CInfoDll::Load(library);
    if (!dll)
        return false;
    const std::int32_t features = dll->Ask(m_strDriverName, kCapFeatureWord, nullptr, &m_devMode);
    m_dwFeatures = features == -1 ? 0 : static_cast<DWORD>(features);

    const std::int32_t count = dll->Ask(m_strDriverName, kCapMediaList, nullptr, &m_devMode);
    if (count > 0 && count <= kMaxListCount)
    {
        std::vector<std::uint8_t> records(static_cast<size_t>(count) * TlPaper::kMediaRecordSize);
        const std::int32_t written =
            dll->Ask(m_strDriverName, kCapMediaList, records.data(), &m_devMode);
        for (std::int32_t i = 0; i < std::min(count, written); ++i)
            m_papers.push_back(TlPaper::FromMediaRecord(
                records.data() + static_cast<size_t>(i) * TlPaper::kMediaRecordSize));
    }
    const std::int32_t areas = dll->Ask(m_strDriverName, kCapPrintableAreas, nullptr, &m_devMode);
    if (areas > 0 && areas <= kMaxListCount)
    {
        std::vector<std::uint8_t> records(static_cast<size_t>(areas) * kAreaRecordSize);
        dll->Ask(m_strDriverName, kCapPrintableAreas, records.data(), &m_devMode);
        for (size_t i = 0; i < m_papers.size() && i < static_cast<size_t>(areas); ++i)
        {
            const std::uint8_t* r = records.data() + i * kAreaRecordSize;
            if (const DWORD flags = static_cast<DWORD>(Long(r)); flags != 0)
                m_papers[i].mediaFlags |= flags;
            m_papers[i].extraMargins = {Long(r + 4), Long(r + 8), Long(r + 12), Long(r + 16)};
        }
    }
    if ((m_dwCapabilityFlags & 1) != 0)
        dll->Ask(m_strDriverName, kCapCopiesValue, nullptr, &m_devMode);
    const std::int32_t model = dll->Ask(m_strDriverName, kCapModelCode, nullptr, &m_devMode);
    m_dwModelCode = model == -1 ? 0 : static_cast<DWORD>(model) & 0xFFFF;

    // The papers' own resolution: physical dots over their size.
    m_nResolutionX = m_nResolutionY = kOrdinaryResolution;
    for (const TlPaper& paper : m_papers)
        if (paper.physicalWidth > 0 && paper.width > 0)
        {
            m_nResolutionX = m_nResolutionY =
                (paper.physicalWidth * 254 + paper.width / 2) / paper.width;
            break;
        }
    return true;
}

void CTlPrinterInfo::LoadOrdinaryPapers()
{
    m_nResolutionX = m_nResolutionY = kOrdinaryResolution;
    TlPaper paper;
    paper.id = paper.driverPaperId = static_cast<WORD>(m_devMode.dmPaperSize);
    paper.name = paper.displayName = m_devMode.GetMediaName();
    paper.width = static_cast<WORD>(m_devMode.dmPaperWidth);
    paper.length = static_cast<WORD>(m_devMode.dmPaperLength);
    paper.physicalWidth = static_cast<WORD>(DotsFromTenthMmX(paper.width));
    paper.physicalLength = static_cast<WORD>(DotsFromTenthMmX(paper.length));
    paper.printableWidth = paper.physicalWidth;
    paper.printableLength = paper.physicalLength;
    paper.mediaFlags = TlPaper::kSheet;
    m_papers.push_back(paper);
}

BOOL CTlPrinterInfo::GetName(CString& name) const
{
    if (!m_bLoaded)
        return FALSE;
    name = m_strPrinterName.Left(259);
    return TRUE;
}

const TlPaper* CTlPrinterInfo::FindPaper(int id) const
{
    for (const TlPaper& paper : m_papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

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
    m_dwLayoutFlags |= 0xF;
    if (f & 0x10)
        o |= 0x1;
    if (f & 0x8000000)
        o |= 0x2;
    if (f & 0x40)
        o |= 0x4;
    if (m_dwCapabilityFlags & 0x800)
        o |= 0x8;
    if (f & 0x1000000)
        o |= 0x40;
    if (f & 0x400)
        o |= 0x80;
    if (f & 0x800)
        o |= 0x100;
    if (f & 0x8000)
        o |= 0x200;
    if (f & kFeatureNewDriver)
    {
        if (f & 0x1000)
            o |= 0x400;
        if (f & 0x400000)
            o |= 0x800;
        if (f & 0x2000)
            m_dwLayoutFlags |= 0x40;
        if (f & 0x200000)
            l |= 0x8000;
        if (f & 0x10000)
            l |= 0x10000;
    }
    m_dwColorValue = (o & 0x40) ? 4 : (o & 0x8) ? 0xFFFFFF : 2;
    if (f & 0x4000000)
        o |= 0x4000400;
    if (f & 0x2000000)
        l |= 0x2000000;
    if (f & 0x80)
        o |= 0x10000;
    m_dwLayoutCaps = l;
    m_dwSupportedOptions = o;
}

DWORD CTlPrinterInfo::GetPrintOptions() const
{
    DWORD p = m_dwPrintOptions;
    if (m_dwSupportedOptions & 0x4000000)
        p = (p & ~DWORD{0x400 | 0x4000000}) | ((p & 0x400) ? 0 : 0x4000000);
    return p;
}

void CTlPrinterInfo::SetPrintOptions(DWORD options)
{
    const DWORD o = m_dwSupportedOptions;
    if (o & 0x4000000)
    {
        const bool inverse = (options & 0x4000000) == 0;
        options &= ~DWORD{0x400 | 0x4000000};
        m_dwPrintOptions = (options & o) | (inverse ? 0x400 : 0);
        return;
    }
    m_dwPrintOptions = options & o;
}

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

int CTlPrinterInfo::FindDriverMarker() const
{
    const std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    constexpr size_t kMarker = sizeof(kDriverMarker) - 1;
    if (bytes.size() < kMarker + 1)
        return -1;
    for (size_t at = bytes.size() - kMarker; at >= 1; --at)
        if (std::memcmp(bytes.data() + at, kDriverMarker, kMarker) == 0)
            return at + 12 + 4 <= bytes.size() ? static_cast<int>(at) : -1;
    return -1;
}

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
        for (DWORD bit : {1u, 2u, 4u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x800u})
            if (o & bit)
                p = (p & ~bit) | (cut & bit);
    }
    else if ((m_dwFeatures & kFeatureOlderPrivate) && bytes.size() > 107)
    {
        const BYTE b = bytes[107];
        if (o & 0x1)
            p = (p & ~DWORD{1}) | ((b & 0x40) ? 1 : 0);
        if (o & 0x2)
            p = (p & ~DWORD{2}) | ((b & 0x40) ? 2 : 0);
        if (o & 0x4)
            p = (p & ~DWORD{4}) | ((b & 0x80) ? 4 : 0);
    }
    p &= o;
}

void CTlPrinterInfo::WriteOptionsToDevMode()
{
    std::vector<BYTE>& bytes = m_devMode.m_driverExtra;
    const DWORD o = m_dwSupportedOptions;
    const DWORD p = m_dwPrintOptions;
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
        if (o & 0x2000)
        {
            cut &= ~DWORD{0xF000};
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
        b = static_cast<BYTE>((b & ~0xC0) | ((p & 0x2) ? 0x40 : 0) | ((p & 0x4) ? 0x80 : 0));
        const WORD w = GetWordOr(bytes, 2650, 0);
        PutWord(bytes, 2650, static_cast<WORD>((w & ~1) | ((p & 0x40) ? 1 : 0)));
        DWORD flags = 0;
        GetDword(bytes, 80, flags);
        PutDword(bytes, 80, flags | 0x28);
    }
}

BOOL CTlPrinterInfo::GetPaperName(CString& name, int which, int widthDots, int lengthDots,
                                  int repetition, int paperId) const
{
    if (paperId != 0)
        if (const TlPaper* paper = FindPaper(paperId))
        {
            name = which == 0 ? paper->name : paper->displayName;
            return TRUE;
        }
    const bool useWidth = (m_dwLayoutFlags & 2) != 0;
    const bool useLength = (m_dwLayoutFlags & 4) != 0;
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
        const long long dw = useWidth ? paper.physicalWidth - widthDots : 0;
        const long long dl =
            useLength && paper.physicalLength != 0 ? paper.physicalLength - lengthDots : 0;
        const long long distance = dw * dw + dl * dl;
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

void CTlPrinterInfo::ApplyPageSize(int widthDots, int lengthDots, bool rotated)
{
    m_devMode.dmPaperSize = 0;
    m_devMode.dmPaperWidth = static_cast<short>(TenthMmFromDotsX(widthDots));
    m_devMode.dmPaperLength = static_cast<short>(TenthMmFromDotsX(lengthDots));
    m_devMode.dmOrientation = rotated ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

int CTlPrinterInfo::DotsFromTenthMmX(int value) const
{
    return static_cast<int>(m_nResolutionX * value * 0.003937007874015748 + 0.5);
}

int CTlPrinterInfo::TenthMmFromDotsX(int value) const
{
    return m_nResolutionX > 0
               ? static_cast<int>(static_cast<double>(value) / m_nResolutionX * 254 + 0.5)
               : 0;
}
