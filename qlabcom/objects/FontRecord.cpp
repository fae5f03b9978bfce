#include "objects/FontRecord.h"

#include "objects/FontRecordFaces.h"
#include "text/FontLibrary.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr int kEffectTable[8] = {14610, 14611, 14612, 14613, 14614, 14616, 14615, 14617};
constexpr int kOlderEffectTable[7] = {14610, 14611, 14612, 14614, 14616, 14613, 14615};

DWORD Get32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

SHORT Get16(const BYTE* p)
{
    return static_cast<SHORT>(static_cast<WORD>(p[0] | (p[1] << 8)));
}

void Put32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Copies a fixed-size name field and keeps it terminated, whatever the
// file held.
void CopyName(char* to, const BYTE* from, size_t size)
{
    std::memcpy(to, from, size);
    to[size - 1] = '\0';
}
} // namespace

FontRecord::FontRecord()
{
    SetSize(132);
}

FontRecord FontRecord::Zeroed()
{
    FontRecord record;
    record.Effect = 0;
    record.Size = 0;
    record.lf.lfHeight = 0;
    return record;
}

void FontRecord::SetSize(int size)
{
    Size = std::clamp(size, 10, 9999);
    lf.lfHeight = -Size;
}

int FontRecord::EffectIndexOf(int code)
{
    for (int i = 0; i < 8; ++i)
        if (kEffectTable[i] == code)
            return i;
    return 0;
}

int FontRecord::EffectCodeOf(DWORD stored)
{
    if (stored < 8)
        return kEffectTable[stored];
    // 8 ends the table; larger values are codes written as they are.
    if (stored == 8)
        return kDefaultEffect;
    return static_cast<int>(stored);
}

std::array<BYTE, FontRecord::kFileSize> FontRecord::Export(BYTE versionByte) const
{
    std::array<BYTE, kFileSize> form{};
    BYTE* p = form.data();
    Put32(p + 0, static_cast<DWORD>(lf.lfHeight));
    Put32(p + 4, static_cast<DWORD>(lf.lfWidth));
    Put32(p + 8, static_cast<DWORD>(lf.lfEscapement));
    Put32(p + 12, static_cast<DWORD>(lf.lfOrientation));
    Put32(p + 16, static_cast<DWORD>(lf.lfWeight));
    p[20] = lf.lfItalic;
    p[21] = lf.lfUnderline;
    p[22] = lf.lfStrikeOut;
    p[23] = lf.lfCharSet;
    p[24] = lf.lfOutPrecision;
    p[25] = lf.lfClipPrecision;
    p[26] = lf.lfQuality;
    p[27] = lf.lfPitchAndFamily;
    std::memcpy(p + 28, lf.lfFaceName, 32);
    std::memcpy(p + 60, fullName, 64);
    std::memcpy(p + 124, style, 32);
    Put32(p + 156, static_cast<DWORD>(GetEffectIndex()));
    Put32(p + 160, static_cast<DWORD>(Underline));
    Put32(p + 164, static_cast<DWORD>(Strikeout));
    Put32(p + 168, static_cast<DWORD>(Size));
    Put32(p + 172, (flags & 0x00FFFFFF) | (static_cast<DWORD>(versionByte) << 24));
    return form;
}

void FontRecord::Import(const BYTE* p)
{
    lf.lfWidth = static_cast<LONG>(Get32(p + 4));
    lf.lfEscapement = static_cast<LONG>(Get32(p + 8));
    lf.lfOrientation = static_cast<LONG>(Get32(p + 12));
    lf.lfWeight = static_cast<LONG>(Get32(p + 16));
    lf.lfItalic = p[20];
    lf.lfUnderline = p[21];
    lf.lfStrikeOut = p[22];
    lf.lfCharSet = p[23];
    lf.lfOutPrecision = p[24];
    lf.lfClipPrecision = p[25];
    lf.lfQuality = p[26];
    lf.lfPitchAndFamily = p[27];
    CopyName(lf.lfFaceName, p + 28, 32);
    CopyName(fullName, p + 60, 64);
    CopyName(style, p + 124, 32);
    Effect = EffectCodeOf(Get32(p + 156));
    Underline = static_cast<int>(Get32(p + 160));
    Strikeout = static_cast<int>(Get32(p + 164));
    // The height always follows the size, whatever the file held.
    SetSize(static_cast<int>(Get32(p + 168)));
    flags = Get32(p + 172);
    RefreshGlyphFlag();
}

void FontRecord::Store(CArchive& ar, BYTE versionByte) const
{
    const auto form = Export(versionByte);
    ar.Write(form.data(), static_cast<UINT>(form.size()));
}

BYTE FontRecord::Load(CArchive& ar)
{
    std::array<BYTE, kFileSize> form{};
    ar.RequireAvailable(form.size());
    if (ar.Read(form.data(), static_cast<UINT>(form.size())) != form.size())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    Import(form.data());
    const BYTE version = static_cast<BYTE>(flags >> 24);
    flags &= 0x00FFFFFF;
    return version;
}

void FontRecord::SetPacked(const BYTE* p)
{
    *this = FontRecord();
    lf.lfHeight = Get16(p + 0);
    lf.lfWidth = Get16(p + 2);
    lf.lfEscapement = Get16(p + 4);
    lf.lfOrientation = Get16(p + 6);
    lf.lfWeight = Get16(p + 8);
    lf.lfItalic = p[10];
    lf.lfUnderline = p[11];
    lf.lfStrikeOut = p[12];
    lf.lfCharSet = p[13];
    lf.lfOutPrecision = p[14];
    lf.lfQuality = p[16];
    lf.lfPitchAndFamily = p[17];
    CopyName(lf.lfFaceName, p + 18, 32);
    CopyName(fullName, p + 50, 64);
    CopyName(style, p + 114, 32);
    SetSize(Get16(p + 146) * 10);
    Underline = Get16(p + 148);
    Strikeout = Get16(p + 150);
    const SHORT index = Get16(p + 152);
    Effect = (index >= 0 && index <= 6) ? kOlderEffectTable[index] : kDefaultEffect;
}

bool FontRecord::operator==(const FontRecord& o) const
{
    return std::memcmp(&lf, &o.lf, sizeof lf) == 0 &&
           std::memcmp(fullName, o.fullName, sizeof fullName) == 0 &&
           std::memcmp(style, o.style, sizeof style) == 0 && Effect == o.Effect &&
           Underline == o.Underline && Strikeout == o.Strikeout && Size == o.Size &&
           flags == o.flags && textColor == o.textColor;
}

int FontRecord::GetCharsetClass() const
{
    return facelists::CharsetClass(lf.lfCharSet);
}

void FontRecord::RefreshGlyphFlag()
{
    // Thai faces have their marks shaped into clusters.
    if (lf.lfCharSet == 222)
        flags |= 0x80;
    else
        flags &= ~DWORD{0x80};
}

void FontRecord::FromEnumFont(const ENUMLOGFONT& font)
{
    lf = font.elfLogFont;
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    CopyName(fullName, reinterpret_cast<const BYTE*>(font.elfFullName), sizeof fullName);
    CopyName(style, reinterpret_cast<const BYTE*>(font.elfStyle), sizeof style);
    // The height stays the size's, whatever the enumeration said.
    SetSize(Size);
    RefreshGlyphFlag();
}

void FontRecord::CopyFace(const FontRecord& from)
{
    const LONG width = lf.lfWidth;
    lf = from.lf;
    lf.lfWidth = width;
    std::memcpy(fullName, from.fullName, sizeof fullName);
    std::memcpy(style, from.style, sizeof style);
    SetSize(Size);
    flags = from.flags;
    syntheticItalic = from.syntheticItalic;
    syntheticBold = from.syntheticBold;
    RefreshGlyphFlag();
}

namespace
{
// The variant for wanted style bits: italic and bold both matching, else
// italic, else bold, else the first. Null for an empty list.
const FontRecord* ChooseVariant(const FontRecordArray& variants, DWORD styleBits)
{
    const bool italic = (styleBits & 1) != 0;
    const bool bold = (styleBits & 2) != 0;
    for (int i = 0; i < variants.GetSize(); ++i)
        if (variants[i].IsItalic() == italic && variants[i].IsBold() == bold)
            return &variants[i];
    for (int i = 0; i < variants.GetSize(); ++i)
        if (variants[i].IsItalic() == italic)
            return &variants[i];
    for (int i = 0; i < variants.GetSize(); ++i)
        if (variants[i].IsBold() == bold)
            return &variants[i];
    return variants.IsEmpty() ? nullptr : &variants[0];
}
} // namespace

void FontRecord::SelectStyle(const char* faceName, DWORD styleBits, int mode)
{
    if (faceName == nullptr || faceName[0] == '\0')
    {
        const FontRecordArray& faces = facelists::PanelFaces().faces;
        if (!faces.IsEmpty())
            CopyFace(faces[0]);
        return;
    }
    // The name may be this record's own face name.
    const std::string face(faceName, strnlen(faceName, LF_FACESIZE));
    FontRecordArray variants;
    facelists::BuildStyleList(face.c_str(), variants, mode != -1 ? lf.lfCharSet : BYTE{1});
    for (int i = 0; i < variants.GetSize(); ++i)
        variants[i].flags = styleBits;
    const FontRecord* chosen = ChooseVariant(variants, styleBits);
    if (chosen == nullptr)
    {
        // A face that is not installed gives way to the last multi-byte
        // face the enumeration met, which shows Latin and double-byte text
        // alike. With none on the machine the record keeps its face, in the
        // wanted style, for the font layer to draw with its substitute.
        const FontRecord& lastMultiByte = facelists::PanelFaces().lastMultiByte;
        if (lastMultiByte.lf.lfFaceName[0] == '\0')
        {
            const bool bold = (styleBits & 2) != 0;
            lf.lfItalic = (styleBits & 1) ? 255 : 0;
            if (bold != IsBold())
                lf.lfWeight = bold ? 700 : 400;
            flags = (flags & ~DWORD{0x03}) | styleBits;
            return;
        }
        chosen = &lastMultiByte;
    }
    CopyFace(*chosen);
}

bool FontRecord::KeepsResolvedFace(const char* face)
{
    // A record that already names the face by its listed name, in a style
    // that face has (or none), stays as it was stored, so that a label
    // read and written again keeps its bytes; only what the variant tells
    // of made-up styles is taken.
    if (std::strncmp(lf.lfFaceName, face, LF_FACESIZE) != 0)
        return false;
    FontRecordArray variants;
    facelists::BuildStyleList(face, variants, 1);
    const FontRecord* chosen = ChooseVariant(variants, GetStyleBits());
    if (chosen == nullptr)
        return false;
    bool consistent = style[0] == '\0';
    for (int i = 0; i < variants.GetSize() && !consistent; ++i)
        consistent = std::strncmp(variants[i].style, style, sizeof style) == 0 &&
                     variants[i].IsItalic() == IsItalic() && variants[i].IsBold() == IsBold();
    if (!consistent)
        return false;
    syntheticItalic = chosen->syntheticItalic;
    syntheticBold = chosen->syntheticBold;
    flags = (flags & ~DWORD{0x03}) | GetStyleBits();
    return true;
}

void FontRecord::Resolve()
{
    const LONG width = lf.lfWidth;
    // The face the font layer really draws for this request, by its listed
    // name; a vertical face stays vertical.
    LOGFONT request = lf;
    const bool vertical = request.lfFaceName[0] == '@';
    if (vertical)
        std::memmove(request.lfFaceName, request.lfFaceName + 1, sizeof request.lfFaceName - 1);
    std::string face = CFontLibrary::Get().FaceNameFor(request);
    if (face.empty())
        return;
    if (vertical)
        face = "@" + face;
    if (!KeepsResolvedFace(face.c_str()))
        SelectStyle(face.c_str(), GetStyleBits(), -1);
    SetSize(Size);
    lf.lfWidth = width;
    RefreshGlyphFlag();
}

void FontRecord::SelectUnicodeFontFallback()
{
    const FontRecordArray& faces = facelists::TextObjectFaces().faces;
    for (int i = 0; i < faces.GetSize(); ++i)
        if (std::strcmp(faces[i].lf.lfFaceName, "Arial Unicode MS") == 0)
        {
            lf = faces[i].lf;
            lf.lfCharSet = 1;
            SetSize(Size);
            return;
        }
    if (!faces.IsEmpty() && lf.lfCharSet == 1)
        return;
    // No face named: the font layer chooses one that has the characters.
    lf = FontRecord().lf;
    SetSize(Size);
}
