#include "objects/BcdObj.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>

IMPLEMENT_SERIAL(CBcdObj, CTlObj, 0)

namespace
{
constexpr int kWidthCodes[4] = {6, 8, 12, 16};
constexpr int kPdf417 = 782;
constexpr int kQrCode = 783;
constexpr int kDataMatrix = 784;
} // namespace

CBcdObj::CBcdObj()
{
    ClearRanges();
    ApplyPanel(tlattr::kAll);
    if (m_settings.Protocol == 255)
    {
        m_settings.Protocol = 0;
        m_bPlaceholderProtocol = 1;
    }
}

void CBcdObj::ClearRanges()
{
    m_nRanges = 0;
    m_ranges.fill({-1, -1});
}

BOOL CBcdObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    if (auto* bcd = dynamic_cast<CBcdPanel*>(panel); bcd && mask == tlattr::kAll)
    {
        m_settings = bcd->m_settings;
        m_pdf417 = bcd->m_pdf417;
        m_qrCode = bcd->m_qrCode;
        m_dataMatrix = bcd->m_dataMatrix;
    }
    return result;
}

void CBcdObj::StoreSettings(CArchive& ar)
{
    const BarcodeSettings& s = m_settings;
    const DWORD extended = s.ExtBarcode >= 0 ? 1 : 0;
    ar << ((static_cast<DWORD>(s.Protocol) & 0x0FFF) | (extended << 12));
    ar << s.Length << kWidthCodes[std::clamp(s.Width, 0, 3)] << s.Ratio << s.Align << s.Char
       << s.CheckDigit << s.LengthAuto << (static_cast<DWORD>(s.StartStop) << 16) << s.Margin
       << s.RemoveParenthesis;
}

void CBcdObj::LoadSettings(CArchive& ar, WORD schema)
{
    using labelrecord::LoadDword;
    using labelrecord::LoadInt;
    BarcodeSettings& s = m_settings;
    const DWORD first = LoadDword(ar);
    s.Protocol = static_cast<int>(first & 0x0FFF);
    const DWORD extended = (first >> 12) & 0x0F;
    s.Length = LoadInt(ar);
    const int widthCode = LoadInt(ar);
    s.Ratio = LoadInt(ar);
    s.Align = LoadInt(ar);
    s.Char = LoadInt(ar);
    s.CheckDigit = LoadInt(ar);
    s.LengthAuto = LoadInt(ar);
    const DWORD startStop = LoadDword(ar);
    s.StartStop = static_cast<int>(startStop >> 16);
    if (schema >= 1)
    {
        s.Width = widthCode == 6 ? 0 : widthCode == 8 ? 1 : widthCode == 16 ? 3 : 2;
        s.Margin = LoadInt(ar);
        s.RemoveParenthesis = LoadInt(ar);
    }
    else
    {
        s.Width =
            (widthCode == 1 && (startStop & 0xFFFF) == 2) ? 0 : std::clamp(widthCode + 1, 0, 3);
        s.Margin = 1;
        s.RemoveParenthesis = 1;
    }
    if (extended >= 2)
        labelrecord::ThrowBadSchema(ar); // an extension this program does not know
    s.ExtBarcode = extended == 1 ? 0 : -1;
}

void CBcdObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        if (IsBound())
            m_settings.ExtBarcode = -1;
        ar << kRecordSchema;
        StoreSettings(ar);
        // The parameters follow the protocol as the record holds it (12
        // bits), so that a reader always finds the ones it expects.
        const int stored = m_settings.Protocol & 0x0FFF;
        if (stored == kPdf417)
            m_pdf417.Serialize(ar);
        else if (stored == kQrCode)
            m_qrCode.Serialize(ar, kRecordSchema);
        else if (stored == kDataMatrix)
            m_dataMatrix.Serialize(ar);
        ar << static_cast<DWORD>(m_nRanges);
        for (int i = 0; i < m_nRanges; ++i)
            ar << m_ranges[i].first << m_ranges[i].second;
        ar << m_strData;
        return;
    }
    const WORD schema = LoadWord(ar);
    // Nothing after a newer record's settings can be read in step.
    if (schema > kRecordSchema)
        ThrowBadSchema(ar);
    LoadSettings(ar, schema);
    if (m_settings.Protocol == kPdf417)
        m_pdf417.Serialize(ar);
    else if (m_settings.Protocol == kQrCode)
        m_qrCode.Serialize(ar, schema);
    else if (m_settings.Protocol == kDataMatrix)
        m_dataMatrix.Serialize(ar);
    const DWORD ranges = LoadDword(ar);
    ar.RequireAvailable(ranges, 8);
    ClearRanges();
    for (DWORD i = 0; i < ranges; ++i)
    {
        const int start = LoadInt(ar);
        const int end = LoadInt(ar);
        // More ranges than the object holds are read past, not kept.
        if (i < static_cast<DWORD>(kMaxRanges))
            m_ranges[i] = {start, end};
    }
    m_nRanges = static_cast<int>(std::min<DWORD>(ranges, kMaxRanges));
    ar >> m_strData;
}

int CBcdObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 14:
        return 0x40AFF;
    case 22:
        return 197;
    case 30:
        if (arg & 0x10)
            return 0;
        if (m_settings.Protocol >= 0 && m_settings.Protocol <= 12)
            return 1024;
        if (m_settings.Protocol >= kPdf417 && m_settings.Protocol <= 785 && (arg & 0x200))
            return 1026;
        return 0;
    case 34:
        return m_nRanges > 0 ? 1 : 0;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

CString CBcdObj::GetText() const
{
    return (IsBound() && !m_strMergeData.IsEmpty()) ? m_strMergeData : m_strData;
}

void CBcdObj::SetText(const CString& text, int)
{
    m_strData = text;
    ClearRanges();
    m_bChanged = 1;
}

namespace
{
constexpr int kShortBlock = 54;
constexpr int kLongBlock = 113;
constexpr int kDataOffset = 18;
constexpr int kMarkerFlagOffset = 109;
// Range markers of single-byte systems.
constexpr BYTE kRangeStart = 0xD5;
constexpr BYTE kRangeEnd = 0xD6;
} // namespace

int CBcdObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE protocolWord[2];
    if (!ReadImportRecord(file, version, header, common) ||
        !ReadExact(file, protocolWord, sizeof protocolWord))
        return 0;
    const bool shortForm = version == 1;
    BYTE block[kLongBlock]{};
    const int blockSize = shortForm ? kShortBlock : kLongBlock;
    if (!ReadExact(file, block, static_cast<UINT>(blockSize)))
        return 0;
    // Older protocol numbers are small; one the record cannot hold names
    // no barcode.
    int protocol = Le16(protocolWord);
    m_settings.Width = std::clamp(Le16s(block + 0) - 1, 0, 3);
    const int length = Le16s(block + 4);
    if (length == 0)
    {
        // The encoder cuts the data to the protocol's longest length.
        m_settings.LengthAuto = 1;
    }
    else
    {
        m_settings.LengthAuto = 0;
        m_settings.Length = length;
    }
    m_settings.Char = Le16(block + 8) == 0 ? 1 : 0;
    m_settings.Align = Le16s(block + 10);
    m_settings.CheckDigit = Le16s(block + 12);
    m_settings.Ratio = Le16s(block + 14);
    // The data ends at its NUL or at the end of the block, whichever comes
    // first.
    const BYTE* data = block + kDataOffset;
    const int room = (shortForm ? kShortBlock : kMarkerFlagOffset) - kDataOffset;
    const int dataLength = static_cast<int>(std::find(data, data + room, 0) - data);
    ClearRanges();
    CString cleaned;
    if (shortForm)
    {
        cleaned = CString(reinterpret_cast<const char*>(data), dataLength);
        if (Le16(block + 16) != 0 && dataLength > 0)
        {
            m_ranges[0] = {0, dataLength};
            m_nRanges = 1;
        }
    }
    else
    {
        // Older protocol numbers after 5 moved when protocols were added.
        if (protocol > 5)
            protocol = protocol == 6 ? 11 : (protocol == 7 ? 12 : protocol - 2);
        const bool markers = Le32(block + kMarkerFlagOffset) == 0;
        int start = -1;
        for (int i = 0; i < dataLength; ++i)
        {
            const BYTE c = data[i];
            if (markers && c == kRangeStart)
            {
                start = cleaned.GetLength();
                continue;
            }
            if (markers && c == kRangeEnd)
            {
                if (start >= 0 && m_nRanges < kMaxRanges)
                    m_ranges[static_cast<size_t>(m_nRanges++)] = {start, cleaned.GetLength()};
                start = -1;
                continue;
            }
            cleaned += static_cast<char>(c);
        }
    }
    m_settings.Protocol = protocol <= 0x0FFF ? protocol : 255;
    m_strData = cleaned;
    return kCommonRecordSize + static_cast<int>(sizeof protocolWord) + blockSize;
}
