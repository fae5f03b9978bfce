/*
 * Reads and writes the montage panel's defaults in the application profile. Numbers travel as
 * comma-separated text. ReadNumbers overwrites only the fields it can parse, so each list is first
 * filled with its fallback and the profile text is laid over it. WriteNumbers puts a comma after
 * each value, and ReadNumbers stops at that trailing comma without changing anything more.
 */
#include "objects/MontagePanel.h"

#include "registry/WinApp.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CMontagePanel, CTlPanel, 0)

namespace
{
constexpr const char* kMontagePanelSection = "Objects\\Montage";
constexpr const char* kPartNoDefault = "30,79,53,43,27,76,1,1,36,15,0,0,0";

// Up to `count` comma-separated numbers of `text` into `out`; a missing or
// empty field leaves its value.
void ReadNumbers(const CString& text, int* out, int count)
{
    // Parsing stops at the end of the text or after `count` fields. For example, "5,,7" over
    // {1,2,3} gives {5,2,7}, because the empty second field keeps its 2. With "1," the text ends
    // after the comma, so only the first value changes.
    const char* at = text.GetString();
    for (int i = 0; i < count && *at != '\0'; ++i)
    {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // Each parsed value is held to -32768..32767. Anything after the digits, up to the next
        // comma, is skipped.
        if (end != at)
            out[i] = static_cast<int>(std::clamp(value, -32768L, 32767L));
        while (*end != '\0' && *end != ',')
            ++end;
        at = *end == ',' ? end + 1 : end;
    }
}

CString WriteNumbers(const int* values, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
    {
        CString number;
        number.Format("%d,", values[i]);
        text += number;
    }
    return text;
}
} // namespace

void CMontagePanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    CWinApp* app = AfxGetApp();
    // Without an application object only the base panel's defaults are loaded.
    if (app == nullptr)
        return;
    MontageSettings& s = m_settings;
    const int format =
        static_cast<int>(app->GetProfileInt(kMontagePanelSection, "Format", s.format));
    // Negative formats become 0 and anything above 4 becomes 5, so the format stays in 0..5 as the
    // archive loader also keeps it.
    s.format = format < 0 ? 0 : format > 4 ? 5 : format;
    s.style = static_cast<int>(app->GetProfileInt(kMontagePanelSection, "Style", s.style));
    int numbers[MontageSettings::kParts] = {};
    // The built-in list is parsed first, so fields missing from the profile's PartNo keep their
    // built-in numbers instead of zero.
    ReadNumbers(kPartNoDefault, numbers, MontageSettings::kParts);
    ReadNumbers(app->GetProfileString(kMontagePanelSection, "PartNo", kPartNoDefault), numbers,
                MontageSettings::kParts);
    for (int i = 0; i < MontageSettings::kParts; ++i)
        s.partNumbers[i] = MontageSettings::BoundPartNumber(i, numbers[i]);
    // Regions start from the loaded format's defaults. An absent PartRgn key reads as empty text
    // and leaves them as they are.
    s.SetDefaultRegions(s.format);
    for (int i = 0; i < MontageSettings::kParts; ++i)
    {
        CString key;
        key.Format("PartRgn%d", i);
        int r[4] = {s.regions[i].left, s.regions[i].top, s.regions[i].right, s.regions[i].bottom};
        // A partial entry such as "10,20" replaces only the left and top values.
        ReadNumbers(app->GetProfileString(kMontagePanelSection, key, ""), r, 4);
        s.regions[i] = CRect(r[0], r[1], r[2], r[3]);
    }
    int effects[4] = {};
    ReadNumbers(app->GetProfileString(kMontagePanelSection, "Effect", "0,0,0,0"), effects, 4);
    for (int i = 0; i < 4; ++i)
        s.effects[i] = effects[i];
}

void CMontagePanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    // Without an application object nothing is written.
    if (app == nullptr)
        return;
    const MontageSettings& s = m_settings;
    app->WriteProfileInt(kMontagePanelSection, "Format", s.format);
    app->WriteProfileInt(kMontagePanelSection, "Style", s.style);
    app->WriteProfileString(kMontagePanelSection, "PartNo",
                            WriteNumbers(s.partNumbers.data(), MontageSettings::kParts));
    for (int i = 0; i < MontageSettings::kParts; ++i)
    {
        CString key;
        key.Format("PartRgn%d", i);
        CString rect;
        rect.Format("%d,%d,%d,%d", s.regions[i].left, s.regions[i].top, s.regions[i].right,
                    s.regions[i].bottom);
        app->WriteProfileString(kMontagePanelSection, key, rect);
    }
    const int effects[4] = {s.effects[0], s.effects[1], s.effects[2], s.effects[3]};
    app->WriteProfileString(kMontagePanelSection, "Effect", WriteNumbers(effects, 4));
}
