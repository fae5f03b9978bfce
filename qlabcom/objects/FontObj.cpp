#include "objects/FontObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

#include <cstring>

IMPLEMENT_SERIAL(CFontObj, CTlObj, 0)

namespace
{
constexpr BYTE kFontRecordVersion = 1;
// The face the label server uses when nothing else is asked for.
constexpr const char* kDefaultFace = "Arial";
} // namespace

const FontRecord& CFontObj::GetSingleByteDefault()
{
    static const FontRecord font = []
    {
        FontRecord record;
        std::strncpy(record.lf.lfFaceName, kDefaultFace, sizeof record.lf.lfFaceName - 1);
        record.lf.lfCharSet = 0;
        record.lf.lfOutPrecision = 7;
        record.lf.lfWeight = 400;
        record.SetSize(320);
        return record;
    }();
    return font;
}

CFontObj::CFontObj()
{
    m_singleByteDefault = GetSingleByteDefault();
    m_multiByteDefault = m_singleByteDefault;
    m_font = m_multiByteDefault;
}

void CFontObj::RefreshStyleFlags()
{
    m_font.flags &= ~DWORD{0x03};
    if (m_font.IsItalic())
        m_font.flags |= 0x01;
    if (m_font.IsBold())
        m_font.flags |= 0x02;
}

void CFontObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        m_font.Store(ar, kFontRecordVersion);
        ar << static_cast<DWORD>(m_font.textColor) << DWORD{0};
        return;
    }
    FontRecord loaded = m_font;
    const BYTE version = loaded.Load(ar);
    if (version == kFontRecordVersion)
    {
        // The colour and a spare word follow only records that carry the
        // version byte (the two bytes below it are then 0).
        loaded.textColor = labelrecord::LoadDword(ar);
        labelrecord::LoadDword(ar);
    }
    Resolve(loaded);
    m_font = loaded;
    RefreshStyleFlags();
}

BOOL CFontObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    BOOL result = FALSE;
    if (!(static_cast<int>(mask) < 0 && mask != tlattr::kAll))
        result = CTlObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CFontObj*>(from))
    {
        const FontRecord& f = other->m_font;
        m_font.lf = f.lf;
        m_font.Size = f.Size;
        m_font.flags = f.flags;
        std::memcpy(m_font.fullName, f.fullName, sizeof m_font.fullName);
        std::memcpy(m_font.style, f.style, sizeof m_font.style);
        m_font.Effect = f.Effect;
        m_font.Underline = f.Underline;
        m_font.Strikeout = f.Strikeout;
        m_font.textColor = f.textColor;
        return TRUE;
    }
    return result;
}

void CFontObj::SetPackedFont(const BYTE* packed)
{
    FontRecord font;
    font.SetPacked(packed);
    Resolve(font);
    m_font = font;
    m_singleByteDefault = font;
    RefreshStyleFlags();
}

void CFontObj::StoreFont(const FontRecord& font)
{
    // One code page, one kind of default: the single-byte one.
    m_singleByteDefault = font;
    if (font.Effect < 7)
        m_singleByteDefault.Effect = FontRecord::EffectCodeOf(static_cast<DWORD>(font.Effect));
    m_multiByteDefault = m_singleByteDefault;
    m_font = font;
}

void CFontObj::RestoreSavedFont()
{
    m_font = m_savedFont;
    StoreFont(m_font);
    const FontRecord saved = m_font;
    ChangeFont(tlattr::kFont, -1, saved);
}

namespace
{
// The face's variant for italic (bit 0x01) and bold (0x02). Without a list
// of the installed variants the record itself takes the style; a weight
// that already says bold (or not) is kept.
void SelectStyle(FontRecord& font, DWORD style)
{
    font.lf.lfItalic = (style & 0x01) ? 255 : 0;
    if (((style & 0x02) != 0) != font.IsBold())
        font.lf.lfWeight = (style & 0x02) ? 700 : 400;
    font.flags = (font.flags & ~DWORD{0x03}) | style;
}
} // namespace

BOOL CFontObj::ChangeFont(UINT code, int mask, const FontRecord& font)
{
    if (code != tlattr::kFont)
        return ApplyPanel(code, mask);
    Invalidate();
    if (mask & 0x01)
    {
        std::memcpy(m_font.lf.lfFaceName, font.lf.lfFaceName, sizeof m_font.lf.lfFaceName);
        std::memcpy(m_font.fullName, font.fullName, sizeof m_font.fullName);
        m_font.lf.lfCharSet = font.lf.lfCharSet;
    }
    if (mask & 0x02)
        m_font.lf.lfWeight = font.lf.lfWeight;
    if (mask & 0x04)
        m_font.lf.lfItalic = font.lf.lfItalic;
    if (mask & 0x07)
    {
        const DWORD style = (m_font.IsItalic() ? 0x01 : 0) | (m_font.IsBold() ? 0x02 : 0);
        for (FontRecord* record : {&m_font, &m_singleByteDefault, &m_multiByteDefault})
            SelectStyle(*record, style);
    }
    if (mask == -1)
    {
        m_font.Effect = font.Effect;
        m_font.Underline = font.Underline;
        m_font.Strikeout = font.Strikeout;
        // A new size asks for the face's own width again; the size itself
        // is set apart.
        if (font.Size != m_font.Size)
            m_font.lf.lfWidth = 0;
    }
    StoreFont(m_font);
    Invalidate();
    return TRUE;
}

void CFontObj::EscapeDescriptorText(CString& text)
{
    text.Replace("{{", "'{{'");
    text.Replace("}}", "'}}'");
    text.Replace("\\", "\\\\");
    text.Replace("\r\n", "\\n");
    text.Replace("\r", "\\n");
    text.Replace(",", "\\,");
}
