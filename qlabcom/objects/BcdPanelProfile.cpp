// The barcode panel's two-dimensional defaults in the profile and the
// panel's own record.
#include "objects/BcdPanel.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

namespace
{
constexpr const char* kPdf417Section = "Objects\\Barcode\\PDF417";
constexpr const char* kQrCodeSection = "Objects\\Barcode\\QRCODE";
constexpr const char* kDataMatrixSection = "Objects\\Barcode\\DataMatrix";
constexpr WORD kPanelSchema = 2;
constexpr int kWidthCodes[4] = {6, 8, 12, 16};

template <typename Params> struct IntKey
{
    const char* name;
    int Params::*field;
};

constexpr IntKey<Pdf417Params> kPdf417Keys[] = {
    {"Row", &Pdf417Params::rows},
    {"Col", &Pdf417Params::columns},
    {"Eccl", &Pdf417Params::level},
    {"RowAuto", &Pdf417Params::rowAuto},
    {"ColAuto", &Pdf417Params::columnAuto},
    {"Truncate", &Pdf417Params::truncate},
    {"Width", &Pdf417Params::width},
    {"Aspect", &Pdf417Params::aspect},
    {"JointFlag", &Pdf417Params::jointFlag},
    {"JointData", &Pdf417Params::jointData},
    {"JointSpace", &Pdf417Params::jointSpace},
    {"JointVert", &Pdf417Params::jointVertical},
};

constexpr IntKey<QrCodeParams> kQrCodeKeys[] = {
    {"VersionByMouse", &QrCodeParams::versionByMouse},
    {"VersionAuto", &QrCodeParams::versionAuto},
    {"Version", &QrCodeParams::version},
    {"JointVert", &QrCodeParams::jointVertical},
    {"Model", &QrCodeParams::model},
    {"Level", &QrCodeParams::level},
    {"CellSize", &QrCodeParams::cellSize},
    {"SeparateFlag", &QrCodeParams::separateFlag},
    {"SeparateKind", &QrCodeParams::separateKind},
    {"JointFlag", &QrCodeParams::jointFlag},
    {"JointData", &QrCodeParams::jointData},
    {"JointAuto", &QrCodeParams::jointAuto},
    {"JointSpace", &QrCodeParams::jointSpace},
};

constexpr IntKey<DataMatrixParams> kDataMatrixKeys[] = {
    {"Model", &DataMatrixParams::model},
    {"CellSize", &DataMatrixParams::cellSize},
    {"SeparateFlag", &DataMatrixParams::separateFlag},
    {"SeparateKind", &DataMatrixParams::separateKind},
    {"JointFlag", &DataMatrixParams::jointFlag},
    {"JointData", &DataMatrixParams::jointData},
    {"JointAuto", &DataMatrixParams::jointAuto},
    {"JointSpace", &DataMatrixParams::jointSpace},
    {"Fnc", &DataMatrixParams::fnc},
    {"Macro", &DataMatrixParams::macro},
    {"JointVert", &DataMatrixParams::jointVertical},
};

template <typename Params, size_t N>
void LoadKeys(CWinApp& app, const char* section, const IntKey<Params> (&keys)[N], Params& params)
{
    const Params defaults;
    for (const auto& key : keys)
        params.*key.field =
            static_cast<int>(app.GetProfileInt(section, key.name, defaults.*key.field));
}

template <typename Params, size_t N>
void SaveKeys(CWinApp& app, const char* section, const IntKey<Params> (&keys)[N],
              const Params& params)
{
    for (const auto& key : keys)
        app.WriteProfileInt(section, key.name, params.*key.field);
}
} // namespace

void CBcdPanel::LoadTwoDimensionalDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (m_bPdf417Enabled)
    {
        LoadKeys(*app, kPdf417Section, kPdf417Keys, m_pdf417);
        m_pdf417.work.fill(0);
    }
    if (!m_bQrEnabled)
        return;
    LoadKeys(*app, kQrCodeSection, kQrCodeKeys, m_qrCode);
    m_qrCode.separateChar = app->GetProfileString(kQrCodeSection, "SeparateChar", "");
    m_qrCode.work1 = 4;
    m_qrCode.work2 = -1;
    LoadKeys(*app, kDataMatrixSection, kDataMatrixKeys, m_dataMatrix);
    m_dataMatrix.separateChar = app->GetProfileString(kDataMatrixSection, "SeparateChar", "");
}

void CBcdPanel::SaveTwoDimensionalDefaults() const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (m_bPdf417Enabled)
        SaveKeys(*app, kPdf417Section, kPdf417Keys, m_pdf417);
    if (!m_bQrEnabled)
        return;
    SaveKeys(*app, kQrCodeSection, kQrCodeKeys, m_qrCode);
    app->WriteProfileString(kQrCodeSection, "SeparateChar", m_qrCode.separateChar);
    SaveKeys(*app, kDataMatrixSection, kDataMatrixKeys, m_dataMatrix);
    app->WriteProfileString(kDataMatrixSection, "SeparateChar", m_dataMatrix.separateChar);
}

void CBcdPanel::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlPanel::Serialize(ar);
    BarcodeSettings& s = m_settings;
    if (ar.IsStoring())
    {
        // The settings as a barcode's record holds them.
        const DWORD extended = s.ExtBarcode >= 0 ? 1 : 0;
        ar << kPanelSchema << ((static_cast<DWORD>(s.Protocol) & 0x0FFF) | (extended << 12));
        ar << s.Length << kWidthCodes[std::clamp(s.Width, 0, 3)] << s.Ratio << s.Align << s.Char
           << s.CheckDigit << s.LengthAuto << (static_cast<DWORD>(s.StartStop) << 16) << s.Margin
           << s.RemoveParenthesis;
        if (m_bPdf417Enabled)
            m_pdf417.Serialize(ar);
        if (m_bQrEnabled)
            m_qrCode.Serialize(ar, kPanelSchema);
        return;
    }
    const WORD schema = LoadWord(ar);
    if (schema > kPanelSchema)
        ThrowBadSchema(ar);
    const DWORD first = LoadDword(ar);
    s.Protocol = static_cast<int>(first & 0x0FFF);
    s.ExtBarcode = ((first >> 12) & 0x0F) == 1 ? 0 : -1;
    s.Length = LoadInt(ar);
    const int widthCode = LoadInt(ar);
    s.Ratio = LoadInt(ar);
    s.Align = LoadInt(ar);
    s.Char = LoadInt(ar);
    s.CheckDigit = LoadInt(ar);
    s.LengthAuto = LoadInt(ar);
    s.StartStop = static_cast<int>(LoadDword(ar) >> 16);
    if (schema >= 1)
    {
        s.Width = widthCode == 6 ? 0 : widthCode == 8 ? 1 : widthCode == 16 ? 3 : 2;
        s.Margin = LoadInt(ar);
        s.RemoveParenthesis = LoadInt(ar);
    }
    else
    {
        s.Width = std::clamp(widthCode + 1, 0, 3);
        s.Margin = 1;
        s.RemoveParenthesis = 1;
    }
    if (m_bPdf417Enabled)
        m_pdf417.Serialize(ar);
    if (m_bQrEnabled)
        m_qrCode.Serialize(ar, schema);
}
