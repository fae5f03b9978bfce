/*
 * Holds the label server's start-up settings and the shared state derived from them.
 * CAppSettings::Load fills the settings record from the application profile, with its member
 * defaults (or the compatible set) as fallbacks, and also sets the process-wide measuring unit,
 * the shape painter's line mode and the layout defaults through LoadLayoutSettings. MeasuringUnit,
 * GetLayoutDefaults and GetDialogColours each return a function-local static, so every caller
 * shares one object. QlabIni::Load looks for the first "Qlab.ini" among up to three folders and
 * reads its colours and texts.
 */
#include "server/AppSettings.h"

#include "objects/ShapePainter.h"
#include "registry/Profile.h"
#include "registry/WinApp.h"
#include "server/ProfileHelpers.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <langinfo.h>
#include <locale.h>

namespace
{
// Reads an integer from the application profile; with no application object it returns `current`
// unchanged, so every caller's existing value doubles as the default.
int ReadInt(const char* section, const char* key, int current)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt(section, key, current)) : current;
}
} // namespace

// Tries the locale data first and falls back to parsing the locale's name only when that locale
// cannot be loaded.
int DefaultMeasuringUnit()
{
    // The locale's own answer when it is installed.
    if (locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", nullptr))
    {
        // The first byte of the measurement item decides the unit: 2 gives 1 (inches), any other
        // value or a null answer gives 0.
        const char* system = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
        const int unit = system != nullptr && system[0] == 2 ? 1 : 0;
        freelocale(locale);
        return unit;
    }
    // Otherwise by the locale's name: the territories that measure in the
    // U.S. system.
    const char* name = nullptr;
    // LC_ALL is checked before LC_MEASUREMENT and LANG, and unset or empty variables are skipped.
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
        {
            name = value;
            break;
        }
    if (name == nullptr)
        return 0;
    // The territory starts at the first underscore; a name such as "C" or "POSIX" has none and
    // yields millimetres.
    const char* territory = std::strchr(name, '_');
    if (territory == nullptr)
        return 0;
    // The three letters must end the name or be followed by a codeset or modifier: "en_US.UTF-8"
    // and "en_US@x" match, while "en_USA" does not.
    for (const char* us : {"_US", "_LR", "_MM"})
        if (std::strncmp(territory, us, 3) == 0 &&
            (territory[3] == '\0' || territory[3] == '.' || territory[3] == '@'))
            return 1;
    return 0;
}

int& MeasuringUnit()
{
    // Initialised from the locale on the first call only; Load later writes the stored unit
    // through the returned reference.
    static int unit = DefaultMeasuringUnit();
    return unit;
}

bool MeasuringUnitIsInches()
{
    const int unit = MeasuringUnit();
    // Unit 2 asks the locale again on every call, so it follows the locale rather than the value
    // cached at start.
    return unit == 1 || (unit == 2 && DefaultMeasuringUnit() == 1);
}

LayoutDefaults& GetLayoutDefaults()
{
    // One shared instance, filled by LoadLayoutSettings and read by whatever builds new sheets.
    static LayoutDefaults defaults;
    return defaults;
}

DialogColours& GetDialogColours()
{
    static DialogColours colours;
    return colours;
}

CAppSettings::CAppSettings()
{
    m_customColors.fill(0);
}

// Replaces a few member defaults before the profile is read, so values stored in the profile still
// take precedence over these.
void CAppSettings::TakeCompatibleDefaults()
{
    m_nStartAction = 1;
    m_bEditText1 = m_bEditText2 = 0;
    m_bAutoResize = 0;
    m_nAlignMode = 0;
    m_bGrid = 0;
    m_nGridWidth = 5;
    m_nImageSize = 1;
}

void CAppSettings::Load(COLORREF workspace)
{
    // Computed first so that a stored "BkgrColor" read further down can override it.
    m_crBackground = DefaultBackground(workspace);
    if (!ProfileHelpers::GetProfileStringFallback("Settings", "CompatibleV3").IsEmpty())
        TakeCompatibleDefaults();
    const char* layout = "Layout Settings";
    m_nStartAction = ReadInt(layout, "StartAction", m_nStartAction);
    m_nNewSize = ReadInt(layout, "NewSize", m_nNewSize);
    m_nMaxMRU = ReadInt("Settings", "MaxMRU", m_nMaxMRU);
    // Overwrites the process-wide unit, falling back to the value the locale gave at start.
    MeasuringUnit() = ReadInt(layout, "Unit", MeasuringUnit());
    m_nRegCntmgr = ReadInt("Settings", "RegCntmgr", m_nRegCntmgr);
    m_nExtraProperty = ReadInt(layout, "ExtraProperty", m_nExtraProperty);
    // Both edit-text flags share one value: bit 0 is the first, bit 1 the second. With both flags
    // set the default is 3; a stored 2 gives m_bEditText1 = 0 and m_bEditText2 = 1.
    const int editText =
        ReadInt(layout, "EditText", (m_bEditText1 ? 1 : 0) | (m_bEditText2 ? 2 : 0));
    m_bEditText1 = editText & 1;
    m_bEditText2 = (editText >> 1) & 1;
    m_bAutoResize = ReadInt(layout, "AutoResize", m_bAutoResize);
    m_nAlignMode = ReadInt(layout, "AlignMode", m_nAlignMode);
    m_bGrid = ReadInt(layout, "Grid", m_bGrid);
    m_nGridWidth = ReadInt(layout, "GridWidth", m_nGridWidth);
    // Keeps the grid width between 5 and 360: a stored 3 becomes 5 and a stored 400 becomes 360.
    if (m_nGridWidth < 5)
        m_nGridWidth = 5;
    else if (m_nGridWidth > 359)
        m_nGridWidth = 360;
    // The undo depth is never allowed below 1, even when the stored value is zero or negative.
    m_nUndoMax = std::max(1, ReadInt(layout, "UndoMax", m_nUndoMax));
    m_nViewZoom = ReadInt(layout, "ViewZoom", m_nViewZoom);
    m_bShowRuler = ReadInt(layout, "ShowRuler", m_bShowRuler);
    m_nDrawObject = ReadInt(layout, "DrawObject", m_nDrawObject);
    // The line mode the label objects draw with (1: exact lines).
    m_nLineMode = ReadInt(layout, "LineMode", m_nLineMode);
    // Copied into the painter's static so that every shape draws with the loaded mode.
    CShapePainter::s_nLineMode = m_nLineMode;
    m_nImageSize = ReadInt(layout, "ImageSize", m_nImageSize);
    m_nUnsupportedImage = ReadInt(layout, "UnsupportedImage", m_nUnsupportedImage);
    m_nInsertPos = ReadInt(layout, "InsertPos", m_nInsertPos);
    m_nDBFormat = ReadInt(layout, "DBFormat", m_nDBFormat);
    m_nPrintSettings = ReadInt("Settings\\Print", "PrintSettings", m_nPrintSettings);
    m_nTrialPrint = ReadInt("Settings\\Print", "TrialPrint", m_nTrialPrint);
    m_crBackground = ProfileHelpers::GetProfileColor("Settings", "BkgrColor", m_crBackground);
    LoadLayoutSettings(layout);
    // Sixteen custom colours are stored under the keys "Color0" to "Color15"; a missing key gives
    // white.
    for (int i = 0; i < 16; ++i)
    {
        CString key;
        key.Format("Color%d", i);
        m_customColors[static_cast<size_t>(i)] =
            ProfileHelpers::GetProfileColor("Settings\\Color", key.GetString(), 0xFFFFFF);
    }
}

// Fills the shared layout defaults from `section` and from "Settings\Print", with each current
// value as the fallback.
void LoadLayoutSettings(const char* section)
{
    LayoutDefaults& d = GetLayoutDefaults();
    d.monoPaper = ProfileHelpers::GetProfileColor(section, "MonoPaperColor", d.monoPaper);
    d.monoInk = ProfileHelpers::GetProfileColor(section, "MonoInkColor", d.monoInk);
    d.showTheme = ReadInt(section, "ShowBkgrTheme", d.showTheme);
    d.showThemePreview = ReadInt(section, "ShowBkgrThemePreview", d.showThemePreview);
    d.theme = ReadInt(section, "BkgrTheme", d.theme);
    // "DirectPrint" is stored as one word but held as two fields; the default is rebuilt by OR-ing
    // them together, so a value that was never stored round-trips unchanged.
    const DWORD direct = static_cast<DWORD>(ReadInt(
        "Settings\\Print", "DirectPrint", static_cast<int>(d.directPrint | d.directPrintBit)));
    // Separates bit 0x10000000 from the rest: a stored 0x10000003 gives directPrint 3 and
    // directPrintBit 0x10000000.
    d.directPrint = direct & ~DWORD{0x10000000};
    d.directPrintBit = direct & 0x10000000;
    d.monoDraft = ReadInt("Settings\\Print", "MonoDraft", d.monoDraft);
    d.xBand = ReadInt("Settings\\Print", "XBand", d.xBand);
    d.yBand = ReadInt("Settings\\Print", "YBand", d.yBand);
}

CString QlabIni::Load(const CString& configFolder, const CString& shareFolder)
{
    std::error_code ec;
    // If the current folder cannot be determined, an empty folder is passed on, and the next
    // overload skips it.
    const CString current = std::filesystem::current_path(ec).string().c_str();
    return Load(ec ? CString() : current, configFolder, shareFolder);
}

CString QlabIni::Load(const CString& currentFolder, const CString& configFolder,
                      const CString& shareFolder)
{
    CString file;
    // The order sets precedence: the first folder that holds a regular "Qlab.ini" wins, and empty
    // folder names are skipped.
    for (const CString& folder : {currentFolder, configFolder, shareFolder})
    {
        std::error_code ec;
        const CString candidate = folder + "/Qlab.ini";
        if (!folder.IsEmpty() && std::filesystem::is_regular_file(candidate.GetString(), ec))
        {
            file = candidate;
            break;
        }
    }
    // With no file found, the members keep their defaults and the empty result tells the caller
    // that nothing was read.
    if (file.IsEmpty())
        return file;
    // The colours fall back to their current values, but the text keys below fall back to "", so a
    // file without "Printer" clears `printer`.
    baseColor = GetPrivateProfileInt("Settings", "BaseColor", static_cast<int>(baseColor),
                                     file.GetString());
    textColor = GetPrivateProfileInt("Settings", "TextColor", static_cast<int>(textColor),
                                     file.GetString());
    auto text = [&](const char* key)
    {
        char buffer[260] = {};
        GetPrivateProfileString("Settings", key, "", buffer, sizeof(buffer), file.GetString());
        return CString(buffer);
    };
    printer = text("Printer");
    templatePath = text("TemplatePath");
    caption = text("Caption");
    return file;
}
