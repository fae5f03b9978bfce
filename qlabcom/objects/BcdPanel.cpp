/*
 * Holds the default settings shared by all barcodes and answers, for each barcode, which protocols
 * this system can produce and whether data passes. LoadDefaults reads the profile through kKeys,
 * then the two-dimensional sections, then lets ValidateProtocol replace a protocol that cannot be
 * made. Protocols 269, 782, 783 and 784 depend on the panel's own flags and limits; every other
 * protocol goes to the Bcd_ encoder calls, which need m_bEncoderLoaded. CheckData frames the data,
 * checks it and unframes it again.
 */
#include "objects/BcdPanel.h"

#include "barcode/BarcodeEncoder.h"
#include "base/AnsiCodePage.h"
#include "objects/BcdStrings.h"
#include "registry/WinApp.h"

#include <vector>

IMPLEMENT_SERIAL(CBcdPanel, CTlPanel, 0)

namespace
{
constexpr const char* kBarcodeSection = "Objects\\Barcode\\Barcode";

// Pairs a profile key with a pointer to the BarcodeSettings field it fills, so LoadDefaults and
// SaveDefaults both run over this one table.
struct Key
{
    const char* name;
    int BarcodeSettings::*field;
};

constexpr Key kKeys[] = {
    {"Protocol", &BarcodeSettings::Protocol},
    {"Length", &BarcodeSettings::Length},
    {"Width", &BarcodeSettings::Width},
    {"Ratio", &BarcodeSettings::Ratio},
    {"Align", &BarcodeSettings::Align},
    {"Char", &BarcodeSettings::Char},
    {"CheckDigit", &BarcodeSettings::CheckDigit},
    {"LengthAuto", &BarcodeSettings::LengthAuto},
    {"Height", &BarcodeSettings::Height},
    {"StartStop", &BarcodeSettings::StartStop},
    {"Margin", &BarcodeSettings::Margin},
    {"RemoveParenthesis", &BarcodeSettings::RemoveParenthesis},
    {"ExtBarcode", &BarcodeSettings::ExtBarcode},
};
} // namespace

namespace
{
// The double-byte code pages: Japanese, simplified Chinese, Korean,
// traditional Chinese and Korean Johab.
bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361;
}
} // namespace

CBcdPanel::CBcdPanel()
{
    bcdstrings::Register();
    // Japanese data keeps protocols 6 and 7 of older labels and marks its
    // ranges with its own bytes; other double-byte systems mark them with
    // "<" and ">".
    const int codePage = AnsiCodePage::Get();
    if (IsDoubleByteCodePage(codePage))
    {
        if (codePage == AnsiCodePage::kJapanese)
            m_bJapaneseCodePage = 1;
        else
            m_bDbcsOther = 1;
    }
    if (m_bPostalEnabled)
        LoadPostalLibrary();
    LoadEncoder();
}

void CBcdPanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    const BarcodeSettings defaults;
    for (const Key& key : kKeys)
        m_settings.*key.field =
            static_cast<int>(app->GetProfileInt(kBarcodeSection, key.name, defaults.*key.field));
    m_settings.ErrCorrect = static_cast<int>(app->GetProfileInt(kBarcodeSection, "ErrCorrect", 0));
    m_settings.MiniBarcode =
        static_cast<int>(app->GetProfileInt(kBarcodeSection, "MiniBarcode", 0));
    m_settings.reserved = 0;
    // The two-dimensional sections load before ValidateProtocol, which may replace the whole
    // m_settings record but leaves them as read.
    LoadTwoDimensionalDefaults();
    ValidateProtocol();
    m_bRemoveControlCodes =
        static_cast<int>(app->GetProfileInt(kBarcodeSection, "RemoveCtlcodeUnderchar", 1));
}

void CBcdPanel::ValidateProtocol()
{
    LoadEncoder();
    if (IsProtocolSupported(m_settings.Protocol))
        return;
    // The factory settings, then the first protocol this system produces.
    BarcodeSettings factory;
    // Factory values come from BarcodeSettings' initializers, except these four fields: Protocol
    // starts at 0 rather than 255, so the scan below begins at the lowest number.
    factory.Protocol = 0;
    factory.MiniBarcode = m_settings.MiniBarcode;
    factory.ErrCorrect = m_settings.ErrCorrect;
    factory.Height = m_settings.Height;
    m_settings = factory;
    // Scans upward: with protocols 0 and 1 unsupported and 2 supported it stops at 2, and with
    // none supported up to 17 it ends at 18. Without the encoder it does not run.
    while (m_bEncoderLoaded && !IsProtocolSupported(m_settings.Protocol) &&
           m_settings.Protocol <= 17)
        ++m_settings.Protocol;
    // If no protocol is usable, 783 takes over, since IsProtocolSupported ties it only to
    // m_bQrEnabled. With that flag off, the unsupported number stays.
    if ((!m_bEncoderLoaded || !IsProtocolSupported(m_settings.Protocol)) && m_bQrEnabled)
        m_settings.Protocol = 783;
}

int CBcdPanel::LoadEncoder()
{
    // Only a missing encoder is queried again: once the version is at least 220, the flag stays 1
    // and Bcd_GetVersion is not called again.
    if (!m_bEncoderLoaded)
        m_bEncoderLoaded = Bcd_GetVersion() >= 220 ? 1 : 0;
    return m_bEncoderLoaded;
}

BOOL CBcdPanel::IsProtocolSupported(int protocol) const
{
    // These four numbers depend only on the panel's flags, even without the encoder; any other
    // number needs the encoder loaded and Bcd_CheckProtocol's approval.
    switch (protocol)
    {
    case 269:
        return m_bPostalEnabled;
    case 782:
        return m_bPdf417Enabled;
    case 783:
    case 784:
        return m_bQrEnabled;
    default:
        return m_bEncoderLoaded && Bcd_CheckProtocol(protocol) ? TRUE : FALSE;
    }
}

int CBcdPanel::GetProtocolLimit(int protocol, int& minimum, int& maximum) const
{
    if (protocol == 269)
    {
        minimum = 1;
        maximum = 99;
        return 0;
    }
    return Bcd_GetProtocolLimit(protocol, &minimum, &maximum);
}

BOOL CBcdPanel::CheckDataLength(int protocol, int length) const
{
    if (protocol == 269)
        return length >= 1 && length <= 99;
    return Bcd_CheckDataLength(protocol, length) ? TRUE : FALSE;
}

namespace
{
// Data length less the markers' characters ("[>" counts 4, or ">" 2 on
// other double-byte systems), as the two-dimensional and postal checks
// count it.
int MarkedLength(const CString& data, bool dbcsOther)
{
    // The search resumes after each marker, so matches never overlap: with "[>", the data
    // "ab[>cd[>" counts 2 and gives 8 - 2·4 = 0.
    const CString marker = dbcsOther ? ">" : "[>";
    const int less = dbcsOther ? 2 : 4;
    int count = 0;
    for (int at = data.Find(marker); at >= 0; at = data.Find(marker, at + marker.GetLength()))
        ++count;
    return data.GetLength() - less * count;
}

bool IsStartStopLetter(char c)
{
    return c >= 'A' && c <= 'D';
}
} // namespace

int CBcdPanel::CheckStartStop(const CString& data) const
{
    const int n = data.GetLength();
    if (n == 0)
        return 0;
    const char lead = m_bDbcsOther ? '>' : static_cast<char>(0xD5);
    const char trail = m_bDbcsOther ? '<' : static_cast<char>(0xD6);
    int first = 0;
    int last = n - 1;
    if (!IsStartStopLetter(data[0]) && data[0] == lead && n > 1)
        first = 1;
    if (!IsStartStopLetter(data[n - 1]) && data[n - 1] == trail && n > 1)
        last = n - 2;
    // A single letter is both the start and the stop.
    if (!IsStartStopLetter(data[first]) || !IsStartStopLetter(data[last]))
        return 9523;
    // Any start letter strictly between the ends fails: "A12C3B" gives 9524, while "A123B" passes
    // with 0.
    for (int i = first + 1; i < last; ++i)
        if (IsStartStopLetter(data[i]))
            return 9524;
    return 0;
}

int CBcdPanel::CheckData(int protocol, const CString& data, CString& output, int flag,
                         int startStop, bool merge) const
{
    // Every early return, including the one for a missing encoder, hands back the data unchanged.
    output = data;
    if (protocol == 782 || protocol == 783 || protocol == 784)
    {
        if (flag == 0)
            return 1;
        const int maximum = protocol == 782 ? 5000 : protocol == 783 ? 113424 : 49856;
        const int length = MarkedLength(data, m_bDbcsOther != 0);
        return length >= 1 && length <= maximum ? 1 : 0;
    }
    if (protocol == 269)
        return flag == 0 || CheckDataLength(269, MarkedLength(data, false)) ? 1 : 0;
    CString input = data;
    // Framing uses the chosen start/stop letter at both ends, 1 giving A and 4 giving D: "12" with
    // choice 2 is checked as "B12B".
    const bool framed = protocol == 6 && startStop >= 1 && startStop <= 4;
    if (framed)
    {
        // Unless the object is bound, any A to D in either case is dropped first, so only the
        // frame letters remain.
        if (!merge)
        {
            CString kept;
            for (int i = 0; i < input.GetLength(); ++i)
                if (std::string_view("AaBbCcDd").find(input[i]) == std::string_view::npos)
                    kept += input[i];
            input = kept;
        }
        const CString letter(static_cast<char>('A' + startStop - 1));
        input = letter + input + letter;
    }
    if (!m_bEncoderLoaded)
        return 0;
    std::vector<char> buffer(static_cast<size_t>(input.GetLength()) + 1, '\0');
    int result = Bcd_CheckData(protocol, input.GetString(), buffer.data(), flag, m_bDbcsOther);
    output = CString(buffer.data());
    // For protocol 9, an output of five or more characters passes whatever the encoder returned.
    if (protocol == 9 && output.GetLength() >= 5)
        result = 1;
    // The frame letters added above are cut off again, so the caller sees only its own data.
    if (framed && output.GetLength() >= 2)
        output = output.Mid(1, output.GetLength() - 2);
    return result ? 1 : 0;
}

void CBcdPanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // Only the kKeys fields are written; ErrCorrect, MiniBarcode and the control-code flag that
    // LoadDefaults reads are not saved here.
    for (const Key& key : kKeys)
        app->WriteProfileInt(kBarcodeSection, key.name, m_settings.*key.field);
    SaveTwoDimensionalDefaults();
}
