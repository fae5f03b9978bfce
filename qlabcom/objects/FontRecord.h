#pragma once
// One font description of a text-bearing object or text run, with its file
// form (176 bytes) and the packed 154-byte form of older records.

#include "base/Archive.h"
#include "gdi/GdiTypes.h"

#include <array>

struct ENUMLOGFONT;

struct FontRecord
{
    static constexpr int kFileSize = 176;
    static constexpr int kPackedSize = 154;
    static constexpr int kDefaultEffect = 14610;

    LOGFONT lf{};
    char fullName[64]{};
    char style[32]{};
    int Effect = kDefaultEffect;
    int Underline = 0;
    int Strikeout = 0;
    int Size = 132;
    DWORD flags = 0;
    int syntheticItalic = 0;
    int syntheticBold = 0;
    COLORREF textColor = 0;
    DWORD reserved = 0;

    FontRecord();
    // A record of all zeros (the defaults' starting point).
    static FontRecord Zeroed();

    void SetSize(int size);
    bool IsItalic() const { return lf.lfItalic != 0; }
    bool IsBold() const { return lf.lfWeight >= 500; }
    bool IsSyntheticItalicActive() const { return IsItalic() && syntheticItalic != 0; }
    bool IsSyntheticBoldActive() const { return IsBold() && syntheticBold != 0; }
    bool NeedsThaiGlyphs() const { return (flags & 0x80) != 0 && lf.lfCharSet == 222; }
    // Italic as bit 1, bold as bit 2: the style bits variants are chosen by.
    DWORD GetStyleBits() const { return (IsItalic() ? 1u : 0u) | (IsBold() ? 2u : 0u); }
    // 2 for a Shift-JIS font, 1 for another multi-byte character set, else 0.
    int GetCharsetClass() const;
    bool IsMultiByte() const { return GetCharsetClass() != 0; }

    // The face lists' operations: a record from an enumerated face; another
    // record's face taken over (this record keeps its width and size); the
    // variant of a face for wanted style bits (mode -1: whatever character
    // set the face writes); the face the system really draws, re-selected;
    // a face for Unicode text.
    void FromEnumFont(const ENUMLOGFONT& font);
    void CopyFace(const FontRecord& from);
    void SelectStyle(const char* faceName, DWORD styleBits, int mode);
    void Resolve();
    void SelectUnicodeFontFallback();
    // Flag 0x80: the face needs its glyphs shaped (a Thai face).
    void RefreshGlyphFlag();

private:
    bool KeepsResolvedFace(const char* face);

public:
    // Effect codes are kept; files and the profile hold their index.
    static int EffectIndexOf(int code);
    static int EffectCodeOf(DWORD stored);
    int GetEffectIndex() const { return EffectIndexOf(Effect); }

    // The 176-byte file form; `versionByte` goes into the top byte of the
    // stored flags.
    std::array<BYTE, kFileSize> Export(BYTE versionByte) const;
    void Import(const BYTE* form);
    void Store(CArchive& ar, BYTE versionByte) const;
    // Reads the file form; the stored flags' top byte is returned.
    BYTE Load(CArchive& ar);

    // The packed description of older records: LOGFONT words as 16-bit
    // values, the names, size in tenths, underline, strike-out and an index
    // into the older effect table.
    void SetPacked(const BYTE* packed);

    bool operator==(const FontRecord& other) const;
};
