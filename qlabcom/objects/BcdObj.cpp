#include "objects/BcdObj.h"

#include "barcode/BarcodeBlock.h"
#include "barcode/BarcodeEncoder.h"
#include "barcode/LinearSymbol.h"
#include "barcode/PostalBarcode.h"
#include "barcode/PostalStrings.h"
#include "barcode/PostalText.h"
#include "base/AnsiCodePage.h"
#include "base/Archive.h"
#include "objects/BarcodeSettingsRecord.h"
#include "objects/BcdResolution.h"
#include "objects/BcdStrings.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_SERIAL(CBcdObj, CTlObj, 0)

namespace
{
constexpr int kPdf417 = CBcdObj::kPdf417;
constexpr int kQrCode = CBcdObj::kQrCode;
constexpr int kDataMatrix = CBcdObj::kDataMatrix;

IBarcodeHost*& Host()
{
    static IBarcodeHost* host = nullptr;
    return host;
}

// `r` given that width and height from its top left; false, and `r` as it
// was, for a size no label holds (a damaged record's) or an edge beyond the
// coordinates.
bool SizeFromTopLeft(CRect& r, long long width, long long height)
{
    if (width < 0 || height < 0 || width > CBcdObj::kMaxSymbolExtent ||
        height > CBcdObj::kMaxSymbolExtent)
        return false;
    const long long right = r.left + width;
    const long long bottom = r.top + height;
    if (right > std::numeric_limits<LONG>::max() || bottom > std::numeric_limits<LONG>::max())
        return false;
    r.right = static_cast<LONG>(right);
    r.bottom = static_cast<LONG>(bottom);
    return true;
}
} // namespace

using bcdres::IsGroupProtocol;

void CBcdObj::SetHost(IBarcodeHost* host)
{
    Host() = host;
}

IBarcodeHost* CBcdObj::GetHost()
{
    return Host();
}

bool CBcdObj::IsBarcodeSupported()
{
    const IBarcodeHost* host = Host();
    return (host == nullptr || host->PrintsBarcodes()) && Bcd_GetVersion() >= 220;
}

CBcdObj::CBcdObj() : m_block(bcdblock::kSize, 0)
{
    postalstrings::Register();
    m_wideForms = postalstrings::LoadWideForms();
    ClearRanges();
    ApplyPanel(tlattr::kAll);
    if (m_settings.Protocol == 255)
    {
        m_settings.Protocol = 0;
        m_bPlaceholderProtocol = 1;
    }
    m_nWidthCode = bcdres::WidthCode(7, m_settings.Width);
}

CBcdObj::CBcdObj(const RECT& rect) : CBcdObj()
{
    // A new barcode's bars are as high as the defaults ask, within what
    // the rectangle gives and within 128 to 720 units.
    m_rect = rect;
    const CRect r = GetNormalRect();
    const int height = std::clamp(std::min<int>(r.Height(), m_settings.Height), 128, 720);
    m_rect = CRect(r.left, r.top, r.right, r.top + height);
}

void CBcdObj::ClearSymbols()
{
    m_symbols.clear();
    m_nSymbolCount = 0;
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
    barcoderecord::Store(ar, m_settings);
}

void CBcdObj::LoadSettings(CArchive& ar, WORD schema)
{
    using labelrecord::LoadDword;
    using labelrecord::LoadInt;
    BarcodeSettings& s = m_settings;
    const barcoderecord::Codes codes = barcoderecord::LoadCommon(ar, s);
    if (schema >= 1)
    {
        s.Width = barcoderecord::WidthFromCode(codes.widthCode);
        s.Margin = LoadInt(ar);
        s.RemoveParenthesis = LoadInt(ar);
    }
    else
    {
        s.Width = barcoderecord::WidthFromOldCode(codes);
        s.Margin = 1;
        s.RemoveParenthesis = 1;
    }
    if (codes.extended >= 2)
    {
        // An extension this program does not know: its first word, then no
        // further.
        LoadDword(ar);
        labelrecord::ThrowBadSchema(ar);
    }
    s.ExtBarcode = codes.extended == 1 ? 0 : -1;
}

void CBcdObj::RefuseExtension(CArchive& ar)
{
    // A barcode extension is written and read whole, then refused: such a
    // barcode is neither stored nor loaded, and is plain again afterwards.
    if (m_settings.ExtBarcode < 0)
        return;
    m_settings.ExtBarcode = -1;
    labelrecord::ThrowBadSchema(ar);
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
        RefuseExtension(ar);
        return;
    }
    const WORD schema = LoadWord(ar);
    // A newer record ends here: the barcode keeps what it was made with.
    if (schema > kRecordSchema)
        return;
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
    RefuseExtension(ar);
    // A printer without barcodes keeps the protocol: saving must not lose
    // it, only the drawing falls back.
    ClearSymbols();
    UpdatePattern();
}

int CBcdObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 12:
        return Bcd_CheckProtocol(m_settings.Protocol);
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

namespace
{
// "\0".."\9", "\A".."\W", "\a".."\d": control characters, DEL and the
// function characters of Code 128; a doubled backslash is one. The escapes
// become the bytes 0xB0 to 0xD4, which a letter such as "É" (0xC9) is too:
// such a letter, given as itself, would encode as a control character
// without a word, so it becomes 0x80, which no Code 128 symbol holds, and
// the barcode refuses the data.
CString Unescape(const CString& text)
{
    static constexpr std::string_view kNames = "0123456789ABCDEFGHIJKLMNOPQRSTUVWabcd";
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) * 2);
    const std::string_view in(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != '\\')
        {
            const auto b = static_cast<unsigned char>(in[i]);
            out += linear::IsEscapedByte(b) ? '\x80' : in[i];
            continue;
        }
        size_t run = 0;
        while (i + run < in.size() && in[i + run] == '\\')
            ++run;
        out.append(run / 2, '\\');
        i += run - 1;
        if (run % 2 == 0)
            continue;
        const size_t name = i + 1 < in.size() ? kNames.find(in[i + 1]) : std::string_view::npos;
        if (name == std::string_view::npos)
        {
            out += '\\';
            continue;
        }
        out += name == 32 ? static_cast<char>(0x7F) : static_cast<char>(0xB0 + name);
        ++i;
    }
    return CString(out);
}
} // namespace

void CBcdObj::SetText(const CString& text, int)
{
    m_strData = text;
    ClearRanges();
    if (m_settings.Protocol == 7 || m_settings.Protocol == 8)
        m_strData = Unescape(text);
    m_bChanged = 1;
    ClearSymbols();
    UpdatePattern();
}

BOOL CBcdObj::SetMergeField(int field)
{
    const BOOL bound = CTlObj::SetMergeField(field);
    ClearSymbols();
    UpdatePattern();
    return bound;
}

void CBcdObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    if (!IsBound())
        return;
    const CString text = fields.GetMergeFieldText(m_nMergeField - 1, names);
    if (names)
    {
        m_strFieldText = text;
        return;
    }
    const int p = m_settings.Protocol;
    m_strMergeData = (p == 7 || p == 8) ? Unescape(text) : text;
    ClearSymbols();
    UpdatePattern();
}

CString CBcdObj::GetTypeName() const
{
    return bcdstrings::Load(bcdstrings::kTypeName);
}

CString CBcdObj::GetDescription(int what) const
{
    if (what != 1)
        return CTlObj::GetDescription(what);
    const UINT id = bcdstrings::ProtocolNameId(m_settings.Protocol);
    return id != 0 ? bcdstrings::Load(id) : CString();
}

CTlObj* CBcdObj::Clone() const
{
    // A printer without barcodes still gets its copy: a group never holds
    // an empty place.
    auto copy = std::make_unique<CBcdObj>();
    copy->CopyFrom(*this);
    copy->m_settings = m_settings;
    copy->m_pdf417 = m_pdf417;
    copy->m_qrCode = m_qrCode;
    copy->m_dataMatrix = m_dataMatrix;
    copy->m_nRanges = m_nRanges;
    copy->m_ranges = m_ranges;
    copy->m_strData = m_strData;
    copy->m_strMergeData = m_strMergeData;
    // The caption a bound copy shows in the design view.
    copy->m_strFieldText = m_strFieldText;
    copy->m_nStatus = m_nStatus;
    copy->m_nWidthCode = m_nWidthCode;
    // What is encoded: a bound copy with an empty own data still draws its
    // merge value. A copy without data keeps the status it was copied with.
    if (!EncodedData().IsEmpty())
        copy->UpdatePattern();
    return copy.release();
}

bool CBcdObj::IsDrawable() const
{
    return m_nStatus != kStatusFailed && m_nStatus != kStatusRefitFailed &&
           m_nStatus != kStatusCheckMismatch && m_nStatus != kStatusEmptyMerge;
}

int CBcdObj::SymbolLength(unsigned modules, int u, double s) const
{
    const int p = m_settings.Protocol;
    const bool wide = m_settings.Margin != 0 || (m_settings.Char != 0 && IsGroupProtocol(p));
    const double quiet = wide ? 46 : 1;
    const double perModule = p == 9 ? static_cast<int>(4 * s) : u;
    return static_cast<int>(modules * perModule + 2 * quiet * s);
}

bool CBcdObj::UpdatePattern()
{
    m_postalBars.clear();
    const int protocol = m_settings.Protocol;
    const CString data = EncodedData();
    const int classCode = bcdres::WidthCode(7, m_settings.Width);
    if (IsBound() && data.IsEmpty())
    {
        m_nStatus = kStatusEmptyMerge;
        m_nWidthCode = classCode;
        return false;
    }
    auto* panel = dynamic_cast<CBcdPanel*>(GetPanel());
    int result = 0;
    CString checked;
    const CRect before = GetNormalRect();
    if (panel && panel->CheckData(protocol, data, checked, 0, m_settings.StartStop, IsBound()) &&
        !checked.IsEmpty() && panel->IsProtocolSupported(protocol))
    {
        if (protocol == kPostal)
            result = EncodePostal(checked) ? 1 : 0;
        else if (protocol == kPdf417 || protocol == kQrCode || protocol == kDataMatrix)
            result = EncodeTwoDimensional(checked) ? 1 : 0;
        else
            result = EncodeLinear(checked);
    }
    // The symbol's new extent grows from its anchor point.
    if (result != 0 && GetNormalRect() != before)
        KeepAnchor(before);
    if (result == 2)
        m_nStatus = kStatusCheckMismatch;
    else if (result == 1)
        m_nStatus = protocol;
    else
    {
        m_nStatus = kStatusFailed;
        m_nWidthCode = classCode;
    }
    return result == 1;
}

int CBcdObj::EncodeLinear(const CString& checked)
{
    using namespace bcdblock;
    const int protocol = m_settings.Protocol;
    CString data = checked;
    if (protocol == 6 && m_settings.StartStop >= 1 && m_settings.StartStop <= 4)
    {
        const CString letter(static_cast<char>('A' + m_settings.StartStop - 1));
        data = letter + data + letter;
    }
    if (protocol == 8 && m_settings.RemoveParenthesis != 0)
    {
        data.Replace("(", "");
        data.Replace(")", "");
    }
    // The data field holds 511 bytes and its NUL: no length reaches past it.
    constexpr int kRoom = static_cast<int>(kDataRoom) - 1;
    char typedCheck = 0;
    if (m_settings.LengthAuto == 0)
    {
        const int length = std::clamp(m_settings.Length, 0, kRoom);
        if (data.GetLength() < length || length == 0)
            return 0;
        if (data.GetLength() > length)
        {
            if (m_settings.ErrCorrect == 0)
                typedCheck = data[length];
            data = data.Left(length);
        }
    }
    else
    {
        int minimum = 0;
        int maximum = 0;
        auto* panel = dynamic_cast<CBcdPanel*>(GetPanel());
        if (panel == nullptr || !panel->GetProtocolLimit(protocol, minimum, maximum))
            return 0;
        maximum = std::min(maximum, kRoom);
        const int n = data.GetLength();
        if (n < minimum)
            return 0;
        if (n >= maximum)
            data = data.Left(maximum);
        else if (protocol == 9)
            data = data.Left(n > 8 ? 9 : 5);
        else if (protocol == 10 && n % 2 == 0)
            data = data.Left(n - 1);
    }
    if (protocol == 6)
    {
        auto* panel = dynamic_cast<CBcdPanel*>(GetPanel());
        if (panel && panel->CheckStartStop(data) != 0)
            return 0;
    }
    uint8_t* block = m_block.data();
    std::memset(block, 0, kSize);
    const int length = std::min(data.GetLength(), static_cast<int>(kDataRoom) - 1);
    std::memcpy(block + kData, data.GetString(), static_cast<size_t>(length));
    SetWord(block, kDataLength, static_cast<uint16_t>(length));
    SetWord(block, kCheckDigit, static_cast<uint16_t>(m_settings.CheckDigit));
    SetWord(block, kRatio, static_cast<uint16_t>(m_settings.Ratio));
    for (int code = 0; code < 3; ++code)
    {
        SetWord(block, kProtocol, static_cast<uint16_t>(protocol));
        SetWord(block, kWidthCode, static_cast<uint16_t>(code));
        if (!Bcd_GetBarcode(block))
            return 0;
        m_moduleCounts[static_cast<size_t>(code)] = GetWord(block, kModules);
    }
    m_nWidthCode = bcdres::WidthCode(7, m_settings.Width);
    SetWord(block, kProtocol, static_cast<uint16_t>(protocol));
    SetWord(block, kWidthCode, static_cast<uint16_t>(m_nWidthCode));
    if (!Bcd_GetBarcode(block))
        return 0;

    if (typedCheck != 0 && typedCheck != ' ')
    {
        const int textLength = GetWord(block, kTextLength);
        const char* text = reinterpret_cast<const char*>(block + kText);
        char computed = 0;
        if (IsGroupProtocol(protocol) && protocol != 11 && protocol != 12 && textLength > 0)
            computed = text[textLength - 1];
        else if ((protocol == 11 || protocol == 12) && textLength >= 13)
            computed = text[12];
        if (computed != 0 && computed != typedCheck)
            return 2;
    }

    // The rectangle takes the symbol's length; the bars' height stays.
    const int along = SymbolLength(m_moduleCounts[static_cast<size_t>(m_nWidthCode)],
                                   bcdres::ModuleSize(7, m_settings.Width), 4.0);
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    CRect r = GetNormalRect();
    const long long width = static_cast<long long>(r.right) - r.left;
    const long long height = static_cast<long long>(r.bottom) - r.top;
    long long across = turned ? width : height;
    if (protocol == 9)
        across = 100;
    else if (across < 18)
        across = 72;
    if (!SizeFromTopLeft(r, turned ? across : along, turned ? along : across))
        return 0;
    m_rect = r;
    return 1;
}

bool CBcdObj::EncodePostal(const CString& checked)
{
    std::string_view data(checked.GetString(), static_cast<size_t>(checked.GetLength()));
    if (IsBound())
    {
        // A merge value is held to what the bar store holds, never ending
        // in the first half of a double-byte character.
        if (data.size() > 99)
            data = data.substr(0, postal::CharacterEnd(data, 99));
    }
    const auto* panel = dynamic_cast<const CBcdPanel*>(GetPanel());
    const postal::AddressDatabase database =
        panel != nullptr ? panel->GetAddressDatabase() : postal::AddressDatabase{};
    m_postalBars = postal::Encode(data, database, m_postalLookup, m_wideForms);
    if (m_postalBars.empty())
        return false;
    const int along = static_cast<int>(m_postalBars.size()) * 32 + 112;
    CRect r = GetNormalRect();
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    if (!SizeFromTopLeft(r, turned ? 228 : along, turned ? along : 228))
        return false;
    m_rect = r;
    return true;
}

namespace
{
// "[NUL]" stands for a zero byte in two-dimensional data, written as five
// single-byte characters: a "[" that is the second half of a double-byte
// character starts none.
std::vector<uint8_t> ControlBytes(const CString& data)
{
    const std::string_view in(data.GetString(), static_cast<size_t>(data.GetLength()));
    std::vector<uint8_t> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();)
    {
        if (in.compare(i, 5, "[NUL]") == 0)
        {
            out.push_back(0);
            i += 5;
            continue;
        }
        const size_t whole = static_cast<size_t>(AnsiCodePage::CharLength(in, i));
        for (size_t k = 0; k < whole; ++k)
            out.push_back(static_cast<uint8_t>(in[i + k]));
        i += whole;
    }
    return out;
}

bool IsSeparator(const std::string_view in, size_t i, int kinds, const std::string& custom,
                 size_t& length)
{
    length = 1;
    if ((kinds & 0x20) && !custom.empty() && in.compare(i, custom.size(), custom) == 0)
    {
        length = custom.size();
        return true;
    }
    if ((kinds & 0x10) && in.compare(i, 2, "\r\n") == 0)
    {
        length = 2;
        return true;
    }
    const char c = in[i];
    return ((kinds & 1) && c == ',') || ((kinds & 2) && c == '.') || ((kinds & 4) && c == ' ') ||
           ((kinds & 8) && c == '-');
}

// A merge value held to `limit` bytes, one byte shorter where the cut would
// split a double-byte character.
CString CutWhole(const CString& data, size_t limit)
{
    const std::string_view in(data.GetString(), static_cast<size_t>(data.GetLength()));
    if (in.size() <= limit)
        return data;
    return CString(std::string(in.substr(0, AnsiCodePage::WholeCharsLength(in, limit))));
}

CString RemoveSeparators(const CString& data, int kinds, const CString& custom, size_t from)
{
    const std::string_view in(data.GetString(), static_cast<size_t>(data.GetLength()));
    const std::string mark(custom.GetString(), static_cast<size_t>(custom.GetLength()));
    std::string out(in.substr(0, from));
    for (size_t i = from; i < in.size();)
    {
        size_t length = 1;
        if (IsSeparator(in, i, kinds, mark, length))
        {
            i += length;
            continue;
        }
        // A double-byte character goes whole: its trail byte is never
        // taken for a separator.
        const size_t whole = static_cast<size_t>(AnsiCodePage::CharLength(in, i));
        out.append(in.substr(i, whole));
        i += whole;
    }
    return CString(out);
}
} // namespace

bool CBcdObj::EncodeTwoDimensional(const CString& checked)
{
    const int protocol = m_settings.Protocol;
    CQRmakerPro maker;
    CString data = checked;
    int count = 1;
    int cell = 4;
    bool vertical = false;
    if (protocol == kQrCode)
    {
        const QrCodeParams& q = m_qrCode;
        if (IsBound())
            data = CutWhole(data, 113424);
        maker.SetCodeKind(CQRmakerPro::kQrCode);
        maker.SetQrModel(q.model);
        maker.SetQrLevel(q.level);
        maker.SetQrVersion(static_cast<short>(q.versionAuto ? 0 : q.version));
        if (q.separateFlag)
            data = RemoveSeparators(data, q.separateKind, q.separateChar, 0);
        count = q.jointFlag ? std::clamp(q.jointData, 1, 16) : 1;
        cell = q.cellSize;
        vertical = q.jointVertical != 0;
    }
    else if (protocol == kDataMatrix)
    {
        const DataMatrixParams& d = m_dataMatrix;
        if (IsBound())
            data = CutWhole(data, 49856);
        maker.SetCodeKind(CQRmakerPro::kDataMatrix);
        maker.SetDataMatrixModel(d.model + 1);
        CString prefix;
        if (d.fnc)
            prefix = "@1";
        else if (d.macro == 1)
            prefix = "@5";
        else if (d.macro == 2)
            prefix = "@6";
        else if (data.GetLength() > 0 && data[0] == '@' &&
                 !(d.separateFlag && (d.separateKind & 0x20) && d.separateChar == "@"))
            prefix = "@";
        data = prefix + data;
        if (d.separateFlag)
            data = RemoveSeparators(data, d.separateKind, d.separateChar,
                                    static_cast<size_t>(prefix.GetLength()));
        count = d.jointFlag ? std::clamp(d.jointData, 1, 16) : 1;
        cell = d.cellSize;
        vertical = d.jointVertical != 0;
    }
    else
    {
        const Pdf417Params& p = m_pdf417;
        maker.SetCodeKind(CQRmakerPro::kPdf417);
        maker.SetPdfTruncation(std::clamp(p.truncate, 0, 1) + 1);
        maker.SetPdfLevel(p.level);
        if (p.rowAuto && p.columnAuto)
        {
            maker.SetPdfRows(0);
            maker.SetPdfColumns(0);
            maker.SetPdfAspect(5);
        }
        else
        {
            maker.SetPdfRows(static_cast<short>(p.rowAuto ? 0 : p.rows));
            maker.SetPdfColumns(static_cast<short>(p.columnAuto ? 0 : p.columns));
        }
        count = p.jointFlag ? std::clamp(p.jointData, 1, 16) : 1;
        vertical = p.jointVertical != 0;
    }
    const std::vector<uint8_t> bytes = ControlBytes(data);
    if (bytes.empty())
        return false;
    maker.SetData(bytes);
    const bool automatic = protocol == kQrCode ? m_qrCode.jointFlag && m_qrCode.jointAuto
                           : protocol == kDataMatrix
                               ? m_dataMatrix.jointFlag && m_dataMatrix.jointAuto
                               : false;
    // The number of symbols is decided once for the data: a new encoding of
    // the same data (another QR version, say) keeps it.
    if (m_nSymbolCount == 0)
        m_nSymbolCount = automatic ? FindJoinedCount(maker, cell, vertical) : count;
    count = m_nSymbolCount;
    if (count == 0 || !maker.SetSymbolCount(static_cast<short>(count)))
        return false;
    std::vector<CQRmakerPro::Symbol> symbols;
    for (int i = 0; i < count; ++i)
    {
        maker.SetSymbolIndex(static_cast<short>(i));
        if (!maker.Refresh())
            return false;
        symbols.push_back({maker.GetWidth(), maker.GetHeight(), maker.GetMatrix()});
    }
    m_symbols = std::move(symbols);
    // An automatic version is the one the first symbol came out as: sides
    // of 21, 25, ... for the two QR models, 11 to 17 for Micro QR M1-M4.
    if (protocol == kQrCode && m_qrCode.versionAuto)
        m_qrCode.version =
            m_qrCode.model == 2 ? (m_symbols[0].width - 9) / 2 : (m_symbols[0].width - 17) / 4;

    // The rectangle follows the symbols: modules and quiet zone times the
    // cell (PDF417: module width and rows times the aspect).
    long long width = 0;
    long long height = 0;
    if (protocol == kPdf417)
    {
        const CSize size = Pdf417Extent(m_pdf417.width, std::max(1, m_pdf417.aspect));
        width = size.cx;
        height = size.cy;
    }
    else
    {
        const CSize m = MatrixModules();
        width = static_cast<long long>(m.cx) * cell * 4;
        height = static_cast<long long>(m.cy) * cell * 4;
    }
    if (m_nRotation == 90 || m_nRotation == 270)
        std::swap(width, height);
    CRect r = GetNormalRect();
    if (!SizeFromTopLeft(r, width, height))
        return false;
    m_rect = r;
    return true;
}

int CBcdObj::FindJoinedCount(CQRmakerPro& maker, int cell, bool vertical)
{
    // As few symbols as the data allows whose row (or column, stacked)
    // fits across the sheet; a label without a sheet takes the first count
    // that can be made.
    const IBarcodeHost* host = GetHost();
    const int room = host != nullptr ? host->GetPrintableExtent() : 0;
    for (int count = 1; count <= CQRmakerPro::kMaxSymbols; ++count)
    {
        if (!maker.SetSymbolCount(static_cast<short>(count)))
            return 0;
        int largest = 0;
        bool made = true;
        for (int i = 0; i < count && made; ++i)
        {
            made = maker.SetSymbolIndex(static_cast<short>(i)) && maker.Refresh();
            largest = std::max<int>(largest, vertical ? maker.GetWidth() : maker.GetHeight());
        }
        if (made && (room <= 0 || (largest + 4) * cell * 4 <= room))
            return count;
    }
    return CQRmakerPro::kMaxSymbols;
}

namespace
{
constexpr int kShortBlock = 54;
constexpr int kLongBlock = 113;
constexpr int kDataOffset = 18;
constexpr int kMarkerFlagOffset = 109;
// Range markers of single-byte systems; double-byte systems other than
// Japanese ones, whose lead bytes take those values, wrote ">" and "<".
constexpr BYTE kRangeStart = 0xD5;
constexpr BYTE kRangeEnd = 0xD6;
constexpr BYTE kDbcsRangeStart = '>';
constexpr BYTE kDbcsRangeEnd = '<';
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
    const auto* panel = dynamic_cast<const CBcdPanel*>(GetPanel());
    // The block holds the width less one, as the first barcode records did.
    m_settings.Width = std::clamp(Le16s(block + 0) + 1, 0, 3);
    const int length = Le16s(block + 4);
    if (length == 0)
    {
        // The whole data up to the protocol's longest length (set below,
        // once the protocol is known).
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
        // Older protocol numbers after 5 moved when protocols were added;
        // the files of a Japanese system keep theirs.
        if (protocol > 5 && !(panel && panel->m_bJapaneseCodePage))
            protocol = protocol == 6 ? 11 : (protocol == 7 ? 12 : protocol - 2);
        const bool markers = Le32(block + kMarkerFlagOffset) == 0;
        const bool dbcsOther = panel && panel->m_bDbcsOther;
        const BYTE startMark = dbcsOther ? kDbcsRangeStart : kRangeStart;
        const BYTE endMark = dbcsOther ? kDbcsRangeEnd : kRangeEnd;
        int start = -1;
        for (int i = 0; i < dataLength; ++i)
        {
            const BYTE c = data[i];
            if (markers && c == startMark)
            {
                start = cleaned.GetLength();
                continue;
            }
            if (markers && c == endMark)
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
    if (length == 0)
    {
        int shortest = 0;
        int longest = 0;
        if (panel)
            panel->GetProtocolLimit(m_settings.Protocol, shortest, longest);
        m_settings.Length = longest;
    }
    m_strData = cleaned;
    return kCommonRecordSize + static_cast<int>(sizeof protocolWord) + blockSize;
}
