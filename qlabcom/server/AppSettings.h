#pragma once
// The label server's settings: the record read from the registry at start
// (with its defaults, and the second set of defaults when "CompatibleV3" is
// set), the layout defaults new sheets take, and "Qlab.ini".

#include "base/String.h"
#include "gdi/GdiTypes.h"

#include <array>

struct LayoutDefaults
{
    COLORREF monoPaper = 0xFFFFFF;
    COLORREF monoInk = 0;
    int showTheme = 1;
    int showThemePreview = 1;
    int theme = 0;
    DWORD directPrint = 0;
    DWORD directPrintBit = 0; // bit 0x10000000 of "DirectPrint", held apart
    int monoDraft = 1;
    int xBand = 1024;
    int yBand = 512;
};

class CAppSettings
{
public:
    CAppSettings();
    virtual ~CAppSettings() = default;

    // `workspace`: the desktop's colour of an application's workspace,
    // from which the background colour's default comes.
    void Load(COLORREF workspace = kGreyWorkspace);
    // The background colour when none is stored: the workspace colour, but
    // a lighter grey for the plain grey workspace.
    static COLORREF DefaultBackground(COLORREF workspace)
    {
        return workspace == kGreyWorkspace ? 0x00999999 : workspace;
    }
    static constexpr COLORREF kGreyWorkspace = 0x00808080;

    int m_nStartAction = 0;
    int m_nNewSize = 2;
    int m_nMaxMRU = 6;
    int m_nRegCntmgr = 3;
    int m_nExtraProperty = 0;
    int m_bEditText1 = 1;
    int m_bEditText2 = 1;
    int m_bAutoResize = 1;
    int m_nAlignMode = 1;
    int m_bGrid = 1;
    int m_nGridWidth = 20;
    int m_nUndoMax = 10;
    int m_nViewZoom = 1000;
    int m_bShowRuler = 1;
    int m_nDrawObject = 0x41A;
    // 1 draws the objects' lines exactly (dashes stepped along the path,
    // thin dashed lines one pixel wide); 0 leaves them to the device.
    int m_nLineMode = 0;
    COLORREF m_crBackground = 0x999999;
    int m_nImageSize = 0;
    int m_nUnsupportedImage = 1;
    int m_nInsertPos = 1;
    int m_nDBFormat = 0;
    int m_nPrintSettings = 0;
    int m_nTrialPrint = 0;
    std::array<COLORREF, 16> m_customColors{};

private:
    void TakeCompatibleDefaults();
};

// The measuring unit: 0 millimetres, 1 inches, 2 the locale's. It starts
// as the locale's own (DefaultMeasuringUnit) until the settings are read.
int& MeasuringUnit();
// 1 where the user's locale (LC_MEASUREMENT, else LC_ALL, else LANG)
// measures in the U.S. system, else 0.
int DefaultMeasuringUnit();
// Whether lengths and media names are given in inches: unit 1, or unit 2
// where the locale measures in inches.
bool MeasuringUnitIsInches();
LayoutDefaults& GetLayoutDefaults();
void LoadLayoutSettings(const char* section);

// The colours of the label server's dialogs: behind the dialog and its
// texts, and of the texts. Set at start from "Qlab.ini" ("BaseColor" and
// "TextColor"); until then dialogs keep the desktop's colours.
struct DialogColours
{
    bool set = false;
    COLORREF background = 0;
    COLORREF text = 0;
};
DialogColours& GetDialogColours();

struct QlabIni
{
    COLORREF baseColor = 0x00D8B8A8;
    COLORREF textColor = 0;
    CString printer;
    CString templatePath;
    CString caption;

    // Reads the first "Qlab.ini" of: the process's current folder (where a
    // shop puts one beside its labels), the program's configuration folder,
    // the shipped one in the share folder. Returns the file read; empty
    // when there was none.
    CString Load(const CString& configFolder, const CString& shareFolder);
    CString Load(const CString& currentFolder, const CString& configFolder,
                 const CString& shareFolder);
};
