#pragma once
// One font description of a text-bearing object or text run, with its file
// form (176 bytes) and the packed 154-byte form of older records.

#include "base/Archive.h"
#include "gdi/GdiTypes.h"

#include <array>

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
