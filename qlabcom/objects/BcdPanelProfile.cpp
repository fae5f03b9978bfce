// The barcode panel's two-dimensional defaults in the profile and the
// panel's own record.
#include "objects/BcdPanel.h"

#include "base/Archive.h"
#include "objects/BarcodeSettingsRecord.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

namespace
{
constexpr const char* kPdf417Section = "Objects\\Barcode\\PDF417";
constexpr const char* kQrCodeSection = "Objects\\Barcode\\QRCODE";
constexpr const char* kDataMatrixSection = "Objects\\Barcode\\DataMatrix";
// Written ahead of the panel's record. On load, a larger value is rejected, 1 and 2 read width,
// margin and parenthesis from the record, and 0 derives them.
constexpr WORD kPanelSchema = 2;

// One key table per parameter type drives both LoadKeys and SaveKeys, so each key is read and
// written under the same name.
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

// A missing key falls back to the default-constructed Params value for that field.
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

// PDF417 keys are gated by m_bPdf417Enabled; the QR Code and DataMatrix sections are both gated by
// m_bQrEnabled, so with it off neither is read.
void CBcdPanel::LoadTwoDimensionalDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (m_bPdf417Enabled)
    {
        LoadKeys(*app, kPdf417Section, kPdf417Keys, m_pdf417);
        // The work area is cleared, not loaded, because no profile key holds it.
        m_pdf417.work.fill(0);
    }
    if (!m_bQrEnabled)
        return;
    LoadKeys(*app, kQrCodeSection, kQrCodeKeys, m_qrCode);
    m_qrCode.separateChar = app->GetProfileString(kQrCodeSection, "SeparateChar", "");
    // Fixed working values, set on every load rather than taken from the profile.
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
    // Store and load must run these steps in the same order: base record, schema word, settings,
    // then PDF417 and QR Code records. Each record is present only where its enabled flag is set,
    // so both sides need the same flags.
    CTlPanel::Serialize(ar);
    BarcodeSettings& s = m_settings;
    if (ar.IsStoring())
    {
        // The settings as a barcode's record holds them.
        ar << kPanelSchema;
        barcoderecord::Store(ar, s);
        if (m_bPdf417Enabled)
            m_pdf417.Serialize(ar);
        // The QR record is written at the panel's current schema and read back at the schema found
        // in the archive.
        if (m_bQrEnabled)
            m_qrCode.Serialize(ar, kPanelSchema);
        return;
    }
    const WORD schema = LoadWord(ar);
    if (schema > kPanelSchema)
        ThrowBadSchema(ar);
    const barcoderecord::Codes codes = barcoderecord::LoadCommon(ar, s);
    // An extended code of 1 becomes ExtBarcode 0; any other value becomes -1.
    s.ExtBarcode = codes.extended == 1 ? 0 : -1;
    if (schema >= 1)
    {
        s.Width = barcoderecord::WidthFromCode(codes.widthCode);
        s.Margin = LoadInt(ar);
        s.RemoveParenthesis = LoadInt(ar);
    }
    else
    {
        // A schema 0 record has no margin or parenthesis fields, so both take 1.
        s.Width = barcoderecord::WidthFromOldCode(codes);
        s.Margin = 1;
        s.RemoveParenthesis = 1;
    }
    if (m_bPdf417Enabled)
        m_pdf417.Serialize(ar);
    if (m_bQrEnabled)
        m_qrCode.Serialize(ar, schema);
}
