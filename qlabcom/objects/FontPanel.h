#pragma once
// The text objects' defaults: the single-byte, multi-byte and import fonts
// and the text colour, kept in the profile section "Font" (with
// "Font\SingleByte", "Font\MultiByte" and "Font\Import" while multi-byte
// faces are installed) and in the label file after the base panel's
// record; and the style variants of the active face.

#include "objects/FontRecordArray.h"
#include "objects/FontStatus.h"
#include "objects/TlPanel.h"

class CFontPanel : public CTlPanel
{
    DECLARE_SERIAL(CFontPanel)

public:
    CFontPanel();

    // The base panel's record, the single-byte and the multi-byte font in
    // file form, and which of them is active.
    void Serialize(CArchive& ar) override;
    void LoadDefaults() override;
    void SaveDefaults() override;

    // The face list's mode at the last load: 0 single-byte only, 1 or 2
    // with multi-byte faces.
    static int GetMultiByteMode();

    int AutoMode = 1;
    int MinimumPoint = 50;
    FontRecord m_importFont;
    int AutoSize = 1;
    int AutoStyle = 1;
    int AutoFont = 1;
    FontRecordArray m_styleList;
    FontRecord m_multiByteFont;
    FontRecord m_singleByteFont;
    int IsSBFont = 1;
    CFontStatus m_status;
    BYTE m_defaultMultiByteCharSet;
    COLORREF TextColor = 0;

private:
    enum class FontKind
    {
        SingleByte,
        MultiByte,
        Import
    };
    FontRecord ReadFont(const char* section, FontKind kind) const;
    // `effectAsIndex` writes the effect's table index, else its code;
    // the import font has no effect, underline or strike-out keys.
    void WriteFont(const char* section, const FontRecord& font, FontKind kind,
                   bool effectAsIndex) const;
};
