/*
 * Holds the text objects' default fonts and colour and moves them between the application profile
 * and the label archive. LoadDefaults first enumerates the installed faces. With multi-byte faces
 * present, it reads separate single-byte, multi-byte and import fonts plus the import switches;
 * otherwise it reads one font from the plain section. It ends by building the style list of
 * whichever font IsSBFont makes active. SaveDefaults writes the same keys back, choosing the
 * layout by the face list's current mode, and Serialize keeps the two fonts and IsSBFont in the
 * archive in a fixed order.
 */
#include "objects/FontPanel.h"

#include "objects/FontObj.h"
#include "objects/FontRecordFaces.h"
#include "objects/RecordIo.h"
#include "registry/WinApp.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CFontPanel, CTlPanel, 0)

namespace
{
constexpr const char* kFontSection = "Font";
constexpr const char* kSingleByteSection = "Font\\SingleByte";
constexpr const char* kMultiByteSection = "Font\\MultiByte";
constexpr const char* kImportSection = "Font\\Import";

void SetName(char* to, const CString& from, size_t size)
{
    // The whole field is cleared first, so the name is always terminated and the bytes after it
    // are zero; byte-wise record comparisons and stored bytes then stay stable.
    std::memset(to, 0, size);
    std::strncpy(to, from.GetString(), size - 1);
}

void RefreshStyleBits(FontRecord& font)
{
    // Only bits 0x01 and 0x02 are replaced by the style bits; the other flags stay.
    font.flags = (font.flags & ~DWORD{0x03}) | font.GetStyleBits();
}
} // namespace

// The import font starts as the system's multi-byte default, which on a single-byte system is the
// single-byte one. The multi-byte character set is captured once here and serves as ReadFont's
// default.
CFontPanel::CFontPanel()
    : m_importFont(CFontObj::GetMultiByteDefault()),
      m_defaultMultiByteCharSet(facelists::DefaultMultiByteCharSet())
{
}

int CFontPanel::GetMultiByteMode()
{
    return facelists::MultiByteMode();
}

FontRecord CFontPanel::ReadFont(const char* section, FontKind kind) const
{
    CWinApp* app = AfxGetApp();
    const bool single = kind == FontKind::SingleByte;
    FontRecord font;
    // Each key falls back to the face list's own default face and style text for the kind when the
    // profile lacks it.
    const CString face = app->GetProfileString(
        section, "FontName",
        facelists::LoadText(single ? facelists::kSingleByteFace : facelists::kMultiByteFace));
    const CString style = app->GetProfileString(
        section, "FontStyle",
        facelists::LoadText(single ? facelists::kSingleByteStyle : facelists::kMultiByteStyle));
    SetName(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName);
    SetName(font.style, style, sizeof font.style);
    // Without a stored value, the single-byte font takes character set 1 and the other kinds take
    // the system's multi-byte set.
    font.lf.lfCharSet = static_cast<BYTE>(
        app->GetProfileInt(section, "CharSet", single ? 1 : m_defaultMultiByteCharSet));
    font.lf.lfItalic = static_cast<BYTE>(app->GetProfileInt(section, "Italic", 0));
    font.lf.lfWeight = static_cast<LONG>(app->GetProfileInt(section, "Bold", 400));
    // EffectCodeOf accepts either form WriteFont may leave: 0 to 7 as table indices (2 gives
    // 14612), 8 as the default effect, and larger values as codes.
    font.Effect =
        FontRecord::EffectCodeOf(app->GetProfileInt(section, "Effect", FontRecord::kDefaultEffect));
    font.Underline = static_cast<int>(app->GetProfileInt(section, "Underline", 0));
    font.Strikeout = static_cast<int>(app->GetProfileInt(section, "Strikeout", 0));
    // SetSize clamps the point value into 10..9999 and sets the height from it; 110 is used when
    // the key is missing.
    font.SetSize(static_cast<int>(app->GetProfileInt(section, "Point", 110)));
    // The rest of the LOGFONT is reset whatever the profile held, so only face, style, character
    // set, italic, weight and size come from it.
    font.lf.lfClipPrecision = 0;
    font.lf.lfQuality = 0;
    font.lf.lfUnderline = 0;
    font.lf.lfStrikeOut = 0;
    font.lf.lfOutPrecision = 7;
    font.lf.lfWidth = 0;
    font.lf.lfEscapement = 0;
    font.lf.lfOrientation = 0;
    font.lf.lfPitchAndFamily = 2; // variable pitch
    // The style bits go into the flags before Resolve, which may re-select the face's variant. The
    // colour is the panel's TextColor, which LoadDefaults reads before any font, so each font
    // takes the profile's colour.
    RefreshStyleBits(font);
    font.Resolve();
    font.textColor = TextColor;
    if (font.Underline == -1)
        font.Underline = 0;
    if (font.Strikeout == -1)
        font.Strikeout = 0;
    return font;
}

void CFontPanel::WriteFont(const char* section, const FontRecord& font, FontKind kind,
                           bool effectAsIndex) const
{
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(section, "FontName", font.lf.lfFaceName);
    // strnlen caps the style at 32 bytes, so a field without a terminator is not read past its
    // end.
    app->WriteProfileString(section, "FontStyle",
                            CString(font.style, static_cast<int>(strnlen(font.style, 32))));
    app->WriteProfileInt(section, "CharSet", font.lf.lfCharSet);
    app->WriteProfileInt(section, "Italic", font.lf.lfItalic);
    app->WriteProfileInt(section, "Bold", static_cast<int>(font.lf.lfWeight));
    if (kind != FontKind::Import)
    {
        app->WriteProfileInt(section, "Effect",
                             effectAsIndex ? font.GetEffectIndex() : font.Effect);
        app->WriteProfileInt(section, "Underline", font.Underline);
        app->WriteProfileInt(section, "Strikeout", font.Strikeout);
    }
    // The size goes out as stored, and ReadFont clamps it again on the way in.
    app->WriteProfileInt(section, "Point", font.Size);
}

void CFontPanel::LoadDefaults()
{
    CTlPanel::LoadDefaults();
    facelists::FaceList& faces = facelists::PanelFaces();
    // The faces are enumerated before anything is read, so the mode reflects the faces installed
    // now. With no multi-byte faces, the single-byte font is always the active one.
    facelists::EnumerateFaces(faces, false);
    if (faces.multiByteMode == 0)
        IsSBFont = 1;
    CWinApp* app = AfxGetApp();
    // Without an application object nothing is read and the fonts stay as they were, but the style
    // list is still built.
    if (app != nullptr)
    {
        TextColor = ParseColor(app->GetProfileString(kFontSection, "TextColor", ""), TextColor);
        if (faces.multiByteMode != 0)
        {
            // IsSBFont defaults to 0 here, so with multi-byte faces installed the multi-byte font
            // is active unless the profile says otherwise.
            IsSBFont = static_cast<int>(app->GetProfileInt(kFontSection, "IsSBFont", 0));
            m_importFont = ReadFont(kImportSection, FontKind::Import);
            AutoMode = static_cast<int>(app->GetProfileInt(kImportSection, "AutoMode", 1));
            AutoFont = static_cast<int>(app->GetProfileInt(kImportSection, "AutoFont", 1));
            AutoStyle = static_cast<int>(app->GetProfileInt(kImportSection, "AutoStyle", 1));
            AutoSize = static_cast<int>(app->GetProfileInt(kImportSection, "AutoSize", 1));
            MinimumPoint = static_cast<int>(app->GetProfileInt(kImportSection, "MinimumPoint", 50));
            m_singleByteFont = ReadFont(kSingleByteSection, FontKind::SingleByte);
            m_multiByteFont = ReadFont(kMultiByteSection, FontKind::MultiByte);
            if (!m_multiByteFont.IsMultiByte())
            {
                // A single-byte face cannot be the multi-byte default: the
                // first multi-byte face installed takes its place.
                for (int i = 0; i < faces.faces.GetSize(); ++i)
                {
                    const FontRecord& face = faces.faces[i];
                    if (!face.IsMultiByte())
                        continue;
                    m_multiByteFont.lf = face.lf;
                    std::memcpy(m_multiByteFont.fullName, face.fullName,
                                sizeof m_multiByteFont.fullName);
                    std::memcpy(m_multiByteFont.style, face.style, sizeof m_multiByteFont.style);
                    m_multiByteFont.SetSize(m_multiByteFont.Size);
                    m_multiByteFont.lf.lfWidth = 0;
                    break;
                }
            }
        }
        else
        {
            m_singleByteFont = ReadFont(kFontSection, FontKind::SingleByte);
            IsSBFont = 1;
        }
    }
    const FontRecord& active = IsSBFont ? m_singleByteFont : m_multiByteFont;
    facelists::BuildStyleList(active.lf.lfFaceName, m_styleList, 1);
}

void CFontPanel::SaveDefaults()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(kFontSection, "TextColor", FormatColor(TextColor).GetString());
    // The layout follows the face list's mode at saving time, the same value that GetMultiByteMode
    // answers.
    if (facelists::MultiByteMode() != 0)
    {
        app->WriteProfileInt(kFontSection, "IsSBFont", IsSBFont);
        // This layout writes the effect as its table index, while the single-byte layout below
        // writes the code. ReadFont accepts both: index 2 and code 14612 give the same effect.
        WriteFont(kSingleByteSection, m_singleByteFont, FontKind::SingleByte, true);
        WriteFont(kMultiByteSection, m_multiByteFont, FontKind::MultiByte, true);
        WriteFont(kImportSection, m_importFont, FontKind::Import, true);
        app->WriteProfileInt(kImportSection, "AutoMode", AutoMode);
        app->WriteProfileInt(kImportSection, "AutoFont", AutoFont);
        app->WriteProfileInt(kImportSection, "AutoSize", AutoSize);
        app->WriteProfileInt(kImportSection, "AutoStyle", AutoStyle);
        app->WriteProfileInt(kImportSection, "MinimumPoint", MinimumPoint);
        return;
    }
    WriteFont(kFontSection, m_singleByteFont, FontKind::SingleByte, false);
}

void CFontPanel::Serialize(CArchive& ar)
{
    CTlPanel::Serialize(ar);
    if (ar.IsStoring())
    {
        // Version byte 0 means no colour follows these records. Loading must read the two records
        // and then the DWORD, in this order.
        m_singleByteFont.Store(ar, 0);
        m_multiByteFont.Store(ar, 0);
        ar << static_cast<DWORD>(IsSBFont);
        return;
    }
    for (FontRecord* font : {&m_singleByteFont, &m_multiByteFont})
    {
        // Load strips the version byte from the flags, and the byte is not needed here;
        // RefreshStyleBits then sets bits 0x01 and 0x02 from each font's own style.
        font->Load(ar);
        RefreshStyleBits(*font);
    }
    IsSBFont = static_cast<int>(labelrecord::LoadDword(ar));
}
