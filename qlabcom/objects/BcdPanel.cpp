#include "objects/BcdPanel.h"

#include "registry/WinApp.h"

IMPLEMENT_SERIAL(CBcdPanel, CTlPanel, 0)

namespace
{
constexpr const char* kBarcodeSection = "Objects\\Barcode\\Barcode";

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
    m_bRemoveControlCodes =
        static_cast<int>(app->GetProfileInt(kBarcodeSection, "RemoveCtlcodeUnderchar", 1));
}

void CBcdPanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    for (const Key& key : kKeys)
        if (key.field != &BarcodeSettings::Height)
            app->WriteProfileInt(kBarcodeSection, key.name, m_settings.*key.field);
}
