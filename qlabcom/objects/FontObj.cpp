/*
 * Gives text-carrying objects their font state: the object's current font, plus a single-byte and
 * a multi-byte default. Each object copies these defaults from process-wide records, which are
 * built once on first use. Serialize writes the font record with a version byte, followed by the
 * text colour. On loading, it passes the record through Resolve, so the face matches what this
 * machine draws. ChangeFont applies masked edits from the attribute panel and hands the result to
 * StoreFont, which also updates the default that the font belongs to. The remaining helpers draw
 * the field-number badge, copy bitmaps pixel for pixel and escape description text.
 */
#include "objects/FontObj.h"

#include "base/Archive.h"
#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/Pen.h"
#include "objects/FontRecordFaces.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

IMPLEMENT_SERIAL(CFontObj, CTlObj, 0)

namespace
{
constexpr BYTE kFontRecordVersion = 1;

// The face text comes from the face list. strncpy stops one byte short of the face field, so the
// field's last byte is never overwritten. SetSize(320) clamps the value into 10..9999 and sets
// lfHeight to -320.
FontRecord MakeDefault(UINT faceName, BYTE charSet)
{
    // A fresh record: the plain effect, nothing else set.
    FontRecord record;
    const CString face = facelists::LoadText(faceName);
    std::strncpy(record.lf.lfFaceName, face.GetString(), sizeof record.lf.lfFaceName - 1);
    record.lf.lfCharSet = charSet;
    record.lf.lfOutPrecision = 7;
    record.lf.lfWeight = 400;
    record.SetSize(320);
    return record;
}
} // namespace

const FontRecord& CFontObj::GetSingleByteDefault()
{
    // Built on the first call and shared afterwards; every caller gets a reference to this one
    // record.
    static const FontRecord font = MakeDefault(facelists::kSingleByteFace, 0);
    return font;
}

bool CFontObj::IsMultiByteSystem()
{
    return facelists::IsMultiByteCodePage();
}

const FontRecord& CFontObj::GetMultiByteDefault()
{
    // The code page is chosen at start, before any object is made; the
    // default follows it.
    static const FontRecord multiByte =
        MakeDefault(facelists::kMultiByteFace, facelists::DefaultMultiByteCharSet());
    // The multi-byte record is built even on a single-byte system, but there the single-byte
    // default is returned instead.
    return IsMultiByteSystem() ? multiByte : GetSingleByteDefault();
}

CFontObj::CFontObj()
{
    // Each object keeps its own copies of the defaults, which StoreFont and SetPackedFont later
    // change without touching the shared records.
    m_singleByteDefault = GetSingleByteDefault();
    m_multiByteDefault = GetMultiByteDefault();
    // A new object starts with the multi-byte default, which on a
    // single-byte system is the single-byte one.
    m_font = m_multiByteDefault;
}

void CFontObj::RefreshStyleFlags()
{
    // Only bits 0x01 and 0x02 are rewritten; other flags, such as the glyph bit 0x80, stay as they
    // were.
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
        // Readers take the colour only when the two bytes below the
        // version byte are clear; they carry nothing, so they are written
        // clear and the record always reads back whole.
        FontRecord stored = m_font;
        stored.flags &= 0xFF;
        stored.Store(ar, kFontRecordVersion);
        // A spare zero word follows the colour, and the reader skips it.
        ar << static_cast<DWORD>(m_font.textColor) << DWORD{0};
        return;
    }
    // Starting from a copy of the current font matters: the record bytes do not hold the text
    // colour, so a record without the version byte keeps the object's present colour.
    FontRecord loaded = m_font;
    const BYTE version = loaded.Load(ar);
    if (version == kFontRecordVersion && (loaded.flags & 0x00FFFF00) == 0)
    {
        // The colour and a spare word follow only records that carry the
        // version byte (the two bytes below it are then 0).
        loaded.textColor = labelrecord::LoadDword(ar);
        labelrecord::LoadDword(ar);
    }
    // The flags are rebuilt from the face.
    loaded.flags = 0;
    // Resolve may replace the face with the one this machine really draws and re-select its
    // variant; RefreshStyleFlags then sets bits 0x01 and 0x02 from the result.
    Resolve(loaded);
    m_font = loaded;
    RefreshStyleFlags();
}

BOOL CFontObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    BOOL result = FALSE;
    // A mask with its top bit set skips the base attributes, unless the mask is exactly
    // tlattr::kAll.
    if (!(static_cast<int>(mask) < 0 && mask != tlattr::kAll))
        result = CTlObj::CopyAttributes(from, mask);
    // The font fields are copied whenever `from` is a font object, whatever the mask, and the
    // answer is then TRUE even when the base copy answered FALSE.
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

int CFontObj::SetPackedFont(const BYTE* packed)
{
    FontRecord font;
    font.SetPacked(packed);
    // SelectStyle re-chooses the installed variant of the packed face for its own style bits,
    // looking in the record's own character set (mode 0).
    font.SelectStyle(font.lf.lfFaceName, font.GetStyleBits(), 0);
    m_font = font;
    RefreshStyleFlags();
    const int charsetClass = font.GetCharsetClass();
    // Class 0 makes the font the object's single-byte default and resets the multi-byte default to
    // the system's; any other class does the reverse. The class is returned.
    if (charsetClass == 0)
    {
        m_singleByteDefault = m_font;
        m_multiByteDefault = GetMultiByteDefault();
    }
    else
    {
        m_multiByteDefault = m_font;
        m_singleByteDefault = GetSingleByteDefault();
    }
    return charsetClass;
}

void CFontObj::StoreFont(const FontRecord& font)
{
    // The target is the default that takes the font's size, effects, flags and colour: the
    // multi-byte default on a multi-byte system, otherwise the single-byte one. A multi-byte font
    // on a multi-byte system replaces the multi-byte default whole; any other font replaces the
    // single-byte default whole. For example, on a multi-byte system a single-byte font becomes
    // the single-byte default, while the multi-byte default takes only those settings and keeps
    // its face.
    FontRecord* target = &m_singleByteDefault;
    if (font.IsMultiByte() && IsMultiByteSystem())
    {
        m_multiByteDefault = font;
        target = &m_multiByteDefault;
    }
    else
    {
        m_singleByteDefault = font;
        if (IsMultiByteSystem())
            target = &m_multiByteDefault;
    }
    // Values 0 to 6 are read as effect table indices and turned into codes (2 becomes 14612);
    // other values stay as they are.
    if (font.Effect < 7)
        target->Effect = FontRecord::EffectCodeOf(static_cast<DWORD>(font.Effect));
    target->Underline = font.Underline;
    target->Strikeout = font.Strikeout;
    target->SetSize(font.Size);
    target->flags = font.flags;
    target->textColor = font.textColor;
    m_font = font;
}

void CFontObj::MakeStoredFont(const CFontObj* textObject, FontRecord* out) const
{
    // Starting from the text object's multi-byte default keeps only its face and character set.
    // SelectStyle then picks that face's variant for this font's style bits, and everything else
    // comes from this object's font.
    FontRecord font = textObject->m_multiByteDefault;
    font.SelectStyle(font.lf.lfFaceName, m_font.GetStyleBits(), 0);
    font.SetSize(m_font.Size);
    font.Effect = m_font.Effect;
    font.Underline = m_font.Underline;
    font.Strikeout = m_font.Strikeout;
    font.lf.lfWidth = m_font.lf.lfWidth;
    font.lf.lfWeight = m_font.lf.lfWeight;
    font.lf.lfItalic = m_font.lf.lfItalic;
    font.textColor = m_font.textColor;
    *out = font;
}

BOOL CFontObj::RefreshFont()
{
    // The comparison covers every field, flags and colour included, so a changed style bit alone
    // counts as a change.
    const FontRecord before = m_font;
    m_font.Resolve();
    RefreshStyleFlags();
    return m_font == before ? FALSE : TRUE;
}

void CFontObj::GetBadgeAnchor(POINT* anchor)
{
    anchor->x = m_rect.left;
    anchor->y = m_rect.top;
}

void CFontObj::DrawFieldNumber(CDC* dc, int index)
{
    // Saving and restoring the DC deselects the pen, brushes and font before these locals are
    // destroyed at the end of the method.
    const int saved = dc->SaveDC();
    POINT corner{20, 20};
    dc->DPtoLP(&corner);
    POINT origin{0, 0};
    dc->DPtoLP(&origin);
    // The side is 20 device pixels expressed in logical units. Converting two points and taking
    // the difference cancels the origin, and abs covers mapping modes whose y axis runs upward.
    const int side = std::abs(corner.y - origin.y);
    POINT anchor{};
    GetBadgeAnchor(&anchor);
    // The badge is a square of that side lying left of the anchor, with its top on the anchor's y.
    CRect badge(anchor.x - side, anchor.y, anchor.x, anchor.y + side);
    // The badge stays inside the label's positive quadrant.
    if (badge.left < 0)
        badge.OffsetRect(-badge.left, 0);
    if (badge.top < 0)
        badge.OffsetRect(0, -badge.top);
    CPen nullPen(PS_NULL, 0, 0);
    CBrush grey(RGB(128, 128, 128));
    CBrush red(RGB(255, 0, 0));
    dc->SelectObject(&nullPen);
    dc->SelectObject(&grey);
    dc->Rectangle(&badge);
    // The grey square stays behind as a shadow. The red square is drawn a fifth of the side up and
    // to the left (20 units for a side of 100), and the number is centred in it.
    badge.OffsetRect(-side / 5, -side / 5);
    dc->SelectObject(&red);
    dc->Rectangle(&badge);

    LOGFONT lf{};
    lf.lfHeight = side;
    lf.lfWeight = 700;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 7;
    std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc->SelectObject(&font);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(0);
    CString number;
    // Field numbers are shown counting from 1, so index 0 draws "1".
    number.Format("%d", index + 1);
    dc->DrawText(number, &badge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->RestoreDC(saved);
}

CTlObj* CFontObj::Clone() const
{
    // The font is copied as it stands: reading it back from a record would
    // resolve it again and rename a face this machine lacks.
    std::unique_ptr<CObject> created(GetRuntimeClass()->CreateObject());
    auto* copy = dynamic_cast<CFontObj*>(created.get());
    if (copy == nullptr)
        return nullptr;
    copy->CopyFrom(*this);
    copy->m_bShow = m_bShow;
    created.release();
    return copy;
}

void CFontObj::RestoreSavedFont()
{
    m_font = m_savedFont;
    StoreFont(m_font);
    // ChangeFont takes its font by reference and writes m_font, so it is given a copy. Mask -1
    // re-applies the face, weight, italic, style and effects to the object and its defaults.
    const FontRecord saved = m_font;
    ChangeFont(tlattr::kFont, -1, saved);
}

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
        // The style bits are taken after the weight and italic above are applied. Each of the
        // three records keeps its own face but takes the new style.
        const DWORD style = m_font.GetStyleBits();
        for (FontRecord* record : {&m_font, &m_singleByteDefault, &m_multiByteDefault})
        {
            // The face is copied out first, because choosing a variant can overwrite the record's
            // own face name.
            const std::string face(record->lf.lfFaceName,
                                   strnlen(record->lf.lfFaceName, LF_FACESIZE));
            record->SelectStyle(face.c_str(), style, 0);
        }
        m_font.flags = (m_font.flags & ~DWORD{0x03}) | style;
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
    // StoreFont passes the finished font on to the matching default.
    StoreFont(m_font);
    Invalidate();
    return TRUE;
}

void CFontObj::EscapeDescriptorText(CString& text)
{
    // The order matters. Backslashes are doubled before line ends become backslash-n, so the
    // inserted backslashes are not doubled again. A CR LF pair is replaced before a lone CR, so
    // the pair gives one escape. For example, a, CR, LF, b, comma, c becomes a\nb\,c. A lone LF is
    // left as it is.
    text.Replace("{{", "'{{'");
    text.Replace("}}", "'}}'");
    text.Replace("\\", "\\\\");
    text.Replace("\r\n", "\\n");
    text.Replace("\r", "\\n");
    text.Replace(",", "\\,");
}

void CFontObj::StretchBitmapInto(CDC* dc, const RECT& rect, CBitmap* bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || bitmap->GetBitmap(&info) == 0)
        return;
    CRect device(rect);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    // Sizes are measured in device pixels after normalizing, so a flipped axis still gives
    // positive values. Each direction takes the smaller of bitmap and rectangle: a 300 by 200
    // bitmap in a 250 by 400 pixel rectangle copies its top-left 250 by 200 pixels.
    const int width = std::min<int>(info.bmWidth, device.Width());
    const int height = std::min<int>(info.bmHeight, device.Height());
    if (width <= 0 || height <= 0)
        return;
    // The far corner is set in device pixels and converted back, so the logical destination covers
    // exactly width by height pixels and each source pixel lands on one device pixel.
    POINT corners[2] = {{rect.left, rect.top}, {0, 0}};
    dc->LPtoDP(&corners[0]);
    corners[1] = {corners[0].x + width, corners[0].y + height};
    dc->DPtoLP(corners, 2);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    // The previous bitmap is put back into the memory DC before that DC is destroyed.
    CBitmap* old = memory.SelectObject(bitmap);
    dc->StretchBlt(corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                   corners[1].y - corners[0].y, &memory, 0, 0, width, height, SRCCOPY);
    memory.SelectObject(old);
}
