/*
 * CArrangeObj is a font object whose text is tied to a base shape and an optional top shape, each
 * owned by the object and cloned with it. Text is kept as WORD codes, one per character: a
 * double-byte character has its lead byte in the high byte, and Thai text is reordered as it is
 * typed. InitFrom takes the position, font, text or shape from an existing object.
 * ApplyArrangeSpec then reads a comma-separated spec into the mode, offset, width, spacing, range,
 * flags and font, and shrinks the base shape by a margin. ScanArrangeTags builds one object per
 * matching "<Arrange>=" tag found in a text. m_arrangeFont and m_nWantedSpacing hold the font and
 * spacing that were asked for, and RestoreSavedFont returns to them.
 */
#include "objects/ArrangeObj.h"
#include "objects/ObjectStrings.h"

#include "base/AnsiCodePage.h"
#include "base/Archive.h"
#include "objects/ArtObj.h"
#include "objects/PolyObj.h"
#include "objects/RecordIo.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/ThaiText.h"
#include "objects/TlObjList.h"
#include "objects/TlString.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Versionable schema 1; when loading, Serialize fetches the schema but does not branch on it.
IMPLEMENT_SERIAL(CArrangeObj, CFontObj, VERSIONABLE_SCHEMA | 1)

namespace
{
// "%d" as sscanf reads it: leading blanks, a sign and digits.
bool ReadNumber(const std::string& field, int& value)
{
    // Trailing text after the digits is ignored, so "12abc" reads as 12. Empty or non-numeric text
    // gives false and leaves value unset.
    return std::sscanf(field.c_str(), "%d", &value) == 1;
}

// A Thai face needs its marks shaped into clusters; the shaping layer does
// that for every Thai face, so the glyph flag follows the character set.
void RefreshGlyphFlag(FontRecord& font)
{
    // Bit 0x80 is set exactly when the character set is Thai, so IsThai, which checks both,
    // follows the font.
    if (font.lf.lfCharSet == thaitext::kThaiCharSet)
        font.flags |= 0x80;
    else
        font.flags &= ~DWORD{0x80};
}

bool IsMultiByte(const FontRecord& font)
{
    return font.IsMultiByte();
}
} // namespace

CArrangeObj::CArrangeObj()
{
    // The same pen and brush styles that IsArrangeFieldObject looks for and that ApplyArrangeSpec
    // sets again.
    m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    m_arrangeFont = m_font;
}

CArrangeObj::~CArrangeObj() = default;

void CArrangeObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsLoading())
        ar.GetObjectSchema();
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        m_text.Serialize(ar);
        // The store order must match the load order below field by field. The version word and the
        // two trailing zero DWORDs are read back on load and dropped.
        ar << kRecordVersion << m_nKind << m_nFlag << m_nMode << m_nStart << m_nEnd << m_nSpacing
           << m_nWidth << m_nOffset << m_bReverse;
        StoreRect(ar, m_baseFrame);
        ar.WriteObject(m_pBaseShape.get());
        StoreRect(ar, m_topFrame);
        ar.WriteObject(m_pTopShape.get());
        ar << DWORD{0} << DWORD{0};
        return;
    }
    m_text.Serialize(ar);
    LoadWord(ar);
    m_nKind = LoadInt(ar);
    m_nFlag = LoadInt(ar);
    m_nMode = LoadInt(ar);
    m_nStart = LoadInt(ar);
    m_nEnd = LoadInt(ar);
    m_nSpacing = LoadInt(ar);
    m_nWidth = LoadInt(ar);
    m_nOffset = LoadInt(ar);
    m_bReverse = LoadInt(ar);
    m_baseFrame = LoadRect(ar);
    m_pBaseShape.reset(ReadStandAloneObject(ar));
    m_topFrame = LoadRect(ar);
    m_pTopShape.reset(ReadStandAloneObject(ar));
    LoadDword(ar);
    LoadDword(ar);
    // A loaded object asks for the spacing it was saved with, and its glyph flag and saved font
    // are rebuilt from the loaded font.
    m_nWantedSpacing = m_nSpacing;
    RefreshGlyphFlag(m_font);
    m_arrangeFont = m_font;
}

bool CArrangeObj::IsThai() const
{
    return m_font.lf.lfCharSet == thaitext::kThaiCharSet && (m_font.flags & 0x80) != 0;
}

int CArrangeObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 14:
        // Fixed answers for these codes, whatever the object's state.
        return 0x40AFF;
    case 17:
        return 0;
    case 22:
        return 197;
    case 4:
    case 19:
    case 34:
        return 1;
    case 33:
        if (m_pBaseShape)
            return m_pBaseShape->QueryState(33, arg, out);
        // Without a base shape, code 33 gives 0 only in application mode 1 for kinds 1, 4 and 5,
        // and 1 otherwise.
        return (CTlPanel::s_nApplicationMode == 1 && (m_nKind == 1 || m_nKind == 4 || m_nKind == 5))
                   ? 0
                   : 1;
    default:
        return CFontObj::QueryState(code, arg, out);
    }
}

CTlObj* CArrangeObj::Clone() const
{
    auto* copy = static_cast<CArrangeObj*>(CFontObj::Clone());
    if (copy == nullptr)
        return nullptr;
    // Each shape is cloned, so the copy and the original never share a shape.
    copy->m_pBaseShape.reset(m_pBaseShape ? m_pBaseShape->Clone() : nullptr);
    copy->m_pTopShape.reset(m_pTopShape ? m_pTopShape->Clone() : nullptr);
    copy->m_text.Copy(m_text);
    copy->m_arrangeFont = m_arrangeFont;
    copy->m_nKind = m_nKind;
    copy->m_nMode = m_nMode;
    copy->m_nOffset = m_nOffset;
    copy->m_nWidth = m_nWidth;
    copy->m_nSpacing = m_nSpacing;
    // The spacing the fitting may have lowered comes back from the one
    // asked for: a copy, an undo step's too, keeps asking for it.
    copy->m_nWantedSpacing = m_nWantedSpacing;
    copy->m_nStart = m_nStart;
    copy->m_nEnd = m_nEnd;
    copy->m_nFlag = m_nFlag;
    copy->m_bReverse = m_bReverse;
    copy->m_baseFrame = m_baseFrame;
    copy->m_topFrame = m_topFrame;
    return copy;
}

void CArrangeObj::RestoreSavedFont()
{
    m_font = m_arrangeFont;
    // Undoes both the font changes and any lowering of the spacing since m_arrangeFont and
    // m_nWantedSpacing were last set.
    m_nSpacing = m_nWantedSpacing;
}

bool CArrangeObj::HasDoubleByteText() const
{
    for (INT_PTR i = 0; i < m_text.GetSize(); ++i)
        if ((m_text.GetAt(i) >> 8) != 0)
            return true;
    return false;
}

void CArrangeObj::SetFont(const FontRecord& font)
{
    // A single-byte font is ignored while any character needs two bytes. Otherwise the new face
    // and style are taken but the current size is kept.
    if (HasDoubleByteText() && !IsMultiByte(font))
        return;
    const int size = m_font.Size;
    m_font = font;
    RefreshGlyphFlag(m_font);
    m_font.SetSize(size);
}

void CArrangeObj::TakeMultiByteFontForText()
{
    // A double-byte character cannot be shown in a single-byte font.
    if (IsMultiByte(m_font) || !HasDoubleByteText())
        return;
    FontRecord font;
    // The double-byte font comes from MakeStoredFont, and its glyph flag is then refreshed.
    MakeStoredFont(this, &font);
    m_font = font;
    RefreshGlyphFlag(m_font);
}

CString CArrangeObj::GetText() const
{
    std::string bytes;
    for (INT_PTR i = 0; i < m_text.GetSize(); ++i)
    {
        const WORD code = m_text.GetAt(i);
        // The inverse of SetText's packing: code 0x8140 becomes bytes 0x81, 0x40, while codes up
        // to 255 become one byte.
        if (code > 255)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

void CArrangeObj::SetText(const CString& text, int)
{
    // A locked object keeps its text unchanged.
    if (IsLocked())
        return;
    m_text.RemoveAll();
    const bool thai = IsThai();
    const std::string_view bytes(text.GetString(), text.GetLength());
    const int length = text.GetLength();
    std::vector<WORD> codes;
    for (int i = 0; i < length; ++i)
    {
        const BYTE c = static_cast<BYTE>(text[i]);
        if (c == 13 || c == 10)
        {
            // A line break pair, or a lone one, is one space.
            if (i + 1 < length && static_cast<BYTE>(text[i + 1]) == (c == 13 ? 10 : 13))
                ++i;
            codes.push_back(32);
        }
        else if (thai)
            // Marks typed out of order go where the shaping expects them.
            thaitext::AppendTyped(codes, {c});
        else if (AnsiCodePage::CharLength(bytes, i) == 2)
            codes.push_back(static_cast<WORD>(c << 8 | static_cast<BYTE>(text[++i])));
        else
            codes.push_back(c);
    }
    for (WORD code : codes)
        m_text.Add(code);
    TakeMultiByteFontForText();
    m_bChanged = 1;
    // A one-shot request: it is cleared even for kinds 2 and 3, which are never widened.
    if (m_bResizeMark)
    {
        m_bResizeMark = 0;
        if (m_nKind != 2 && m_nKind != 3)
        {
            if (!m_pBaseShape)
                MakeDefaultShapes();
            // The wanted width is half the band height per character. For example, a band of 40
            // with 5 characters wants 100. The rectangle is only ever widened, and never by more
            // than 1 << 24.
            const long long wanted = static_cast<long long>(GetBandHeight()) * m_text.GetSize() / 2;
            CRect r = GetNormalRect();
            if (r.Width() < wanted)
            {
                r.right = r.left + static_cast<int>(std::min<long long>(wanted, 1 << 24));
                SetRect(r);
            }
        }
    }
}

bool CArrangeObj::IsArrangeFieldObject(const CTlObj* object)
{
    const auto* rect = dynamic_cast<const CRectObj*>(object);
    // A match needs a rectangle of shape 2 and pen style 5, with brush style 1 or brush style 3
    // and hatch 0.
    if (rect == nullptr || rect->m_nShape != 2 || rect->m_logpen.lopnStyle != 5)
        return false;
    return rect->m_logbrush.lbStyle == 1 ||
           (rect->m_logbrush.lbStyle == 3 && rect->m_logbrush.lbHatch == 0);
}

void CArrangeObj::InitFrom(const CTlObj* source)
{
    // A null source changes nothing. A source that is neither art, poly nor rect gives only its
    // rectangle and rotation.
    if (source == nullptr)
        return;
    m_rect = source->GetNormalRect();
    m_nRotation = source->m_nRotation;
    if (const auto* art = dynamic_cast<const CArtObj*>(source))
    {
        m_font = art->m_font;
        m_arrangeFont = m_font;
        SetText(art->m_strArtText);
        m_nKind = art->m_nArtShape;
        // Kind 2 starts and ends at 180; every other art kind runs from 0 to 100.
        m_nStart = m_nKind == 2 ? 180 : 0;
        m_nEnd = m_nKind == 2 ? 180 : 100;
    }
    else if (dynamic_cast<const CPolyObj*>(source) != nullptr ||
             dynamic_cast<const CRectObj*>(source) != nullptr)
    {
        m_pBaseShape.reset(source->Clone());
        CopyAttributes(source, tlattr::kAll);
        m_rect = GetNormalRect();
        if (const auto* poly = dynamic_cast<const CPolyObj*>(source))
            m_nKind = poly->m_nPolyType == 2 ? 0 : 1;
        else if (static_cast<const CRectObj*>(source)->m_nShape != 0)
            m_nKind = 2, m_nStart = 270, m_nEnd = 90;
        else
            m_nKind = 3;
        m_baseFrame = CRect(0, 0, 100, 100);
    }
    // Rounds down to a multiple of 90 in 0..270. For example, -100 becomes 260 and then 180, and
    // 359 becomes 270.
    m_nRotation = ((m_nRotation % 360 + 360) % 360) / 90 * 90;
}

void CArrangeObj::ApplyArrangeSpec(const CString& spec)
{
    const std::string text(static_cast<const char*>(spec), spec.GetLength());
    std::vector<std::pair<bool, std::string>> fields; // (present, value)
    size_t i = 0;
    // The loop runs while i may equal the length, so a trailing comma still yields one last empty
    // field. An empty spec yields a single empty field.
    while (i <= text.size())
    {
        // The spec ends at a line break or '<', so text after it, such as a following tag, is not
        // read.
        if (i < text.size() && (text[i] == '\n' || text[i] == '<'))
            break;
        std::string field;
        if (i < text.size() && text[i] == '"')
        {
            // A quoted field runs to its closing quote; two quotes are one.
            ++i;
            while (i < text.size())
            {
                if (text[i] == '"')
                {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        field += '"', i += 2;
                    else
                    {
                        ++i;
                        break;
                    }
                }
                else
                    field += text[i++];
            }
            // Anything between a closing quote and the next comma is dropped. For example, "a""b"x
            // gives the field a"b.
            while (i < text.size() && text[i] != ',')
                ++i;
        }
        else
        {
            while (i < text.size() && text[i] != ',')
                field += text[i++];
        }
        // An empty field counts as absent and leaves its setting unchanged.
        fields.emplace_back(!field.empty(), field);
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    FontRecord font = m_font;
    for (size_t position = 0; position < fields.size() && position <= 13; ++position)
    {
        const auto& [present, field] = fields[position];
        if (!present)
            continue;
        // The text is applied at once, while the font is still the current m_font, so the Thai
        // check uses the old font.
        if (position == 7)
        {
            SetText(CString(field.c_str(), static_cast<int>(field.size())));
            continue;
        }
        if (position == 8)
        {
            std::memset(font.lf.lfFaceName, 0, sizeof font.lf.lfFaceName);
            // Long face names are cut to fit, and the memset ensures the name ends in a NUL.
            std::strncpy(font.lf.lfFaceName, field.c_str(), sizeof font.lf.lfFaceName - 1);
            continue;
        }
        int value = 0;
        if (!ReadNumber(field, value))
            continue;
        switch (position)
        {
        case 0:
            m_nMode = value;
            break;
        case 1:
            m_nOffset = value;
            break;
        case 2:
            m_nWidth = value;
            break;
        case 3:
            m_nSpacing = m_nWantedSpacing = value;
            break;
        case 4:
            m_nStart = value;
            break;
        case 5:
            m_nEnd = value;
            break;
        case 6:
            m_nFlag = value;
            break;
        case 9:
            font.lf.lfItalic = value != 0 ? 255 : 0;
            break;
        case 10:
            font.lf.lfWeight = value != 0 ? 700 : 400;
            break;
        case 11:
            font.SetSize(value);
            break;
        case 12:
            font.Effect = value;
            break;
        case 13:
            // Field 0 has already set the mode. Modes 0 and 2 take the value as given, and any
            // other mode inverts it.
            m_bReverse = (m_nMode == 0 || m_nMode == 2) ? value : (value == 0 ? 1 : 0);
            break;
        default:
            break;
        }
    }
    font.lf.lfCharSet = 1;
    font.lf.lfOutPrecision = 7;
    Resolve(font);
    m_font = font;
    m_arrangeFont = font;
    // The band margin by the mode and offset.
    const long long s = m_font.Size;
    long long e = 0;
    // The margin comes from the font size in percent. Mode 0 with size 20 and offset -50 gives 20
    // * 50 / 100 = 10. Any other mode, such as 3, with offset -150 gives 20 * 50 / 100 = 10 and
    // becomes mode 1. Mode 2 becomes mode 0 with no margin and keeps its offset; all other modes
    // clear the offset.
    switch (m_nMode)
    {
    case 0:
        e = s * (m_nOffset + 100) / 100;
        m_nOffset = 0;
        break;
    case 1:
        e = s * m_nOffset / 100;
        m_nOffset = 0;
        break;
    case 2:
        m_nMode = 0;
        e = 0;
        break;
    default:
        m_nMode = 1;
        e = s * (-100 - m_nOffset) / 100;
        m_nOffset = 0;
        break;
    }
    // Without a base shape, only the font, mode and offset changes above remain.
    if (!m_pBaseShape)
        return;
    // The margin is clamped to plus or minus 1 << 24. A positive margin shrinks the base on every
    // side; a negative one enlarges it.
    const int margin = static_cast<int>(std::clamp<long long>(e, -(1 << 24), 1 << 24));
    // The object's own rectangle is the base shape's rectangle before deflating.
    m_rect = m_pBaseShape->GetNormalRect();
    CRect base = m_pBaseShape->GetNormalRect();
    base.DeflateRect(margin, margin);
    m_pBaseShape->SetRect(base);
    m_baseFrame = RectToFrame(base);
    m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    // The base shape takes this object's attributes after the pen and brush are set back.
    m_pBaseShape->CopyAttributes(this, tlattr::kAll);
}

int CArrangeObj::ScanArrangeTags(CTlObjList& list, int index, const CString& text,
                                 const CTlObj* source)
{
    static constexpr char kTag[] = "<Arrange>=";
    const std::string all(static_cast<const char*>(text), text.GetLength());
    int count = 0;
    // Each search restarts one character past the last match. A tag with no comma after it ends
    // the whole scan.
    for (size_t at = all.find(kTag); at != std::string::npos; at = all.find(kTag, at + 1))
    {
        const size_t numberStart = at + std::strlen(kTag);
        const size_t comma = all.find(',', numberStart);
        if (comma == std::string::npos)
            break;
        int number = 0;
        // Tags whose number is unreadable or belongs to another index are skipped.
        if (!ReadNumber(all.substr(numberStart, comma - numberStart), number) || number != index)
            continue;
        auto object = std::make_unique<CArrangeObj>();
        object->InitFrom(source);
        // The spec runs to the end of the text, but ApplyArrangeSpec stops at the next line break
        // or '<'.
        const std::string spec = all.substr(comma + 1);
        object->ApplyArrangeSpec(CString(spec.c_str(), static_cast<int>(spec.size())));
        // The list takes ownership of the released object.
        list.AddTail(object.release());
        ++count;
    }
    if (count > 0)
        return count;
    auto object = std::make_unique<CArrangeObj>();
    object->InitFrom(source);
    const std::string spec(kDefaultSpec);
    // With no matching tag, one object is still made from the part of kDefaultSpec after its first
    // comma, so the result is never below 1.
    object->ApplyArrangeSpec(CString(spec.c_str() + spec.find(',') + 1));
    list.AddTail(object.release());
    return 1;
}

CString CArrangeObj::GetTypeName() const
{
    return objectstrings::LoadAfterLineFeed(objectstrings::kArtText);
}

BOOL CArrangeObj::ChangeFont(UINT code, int mask, const FontRecord& font)
{
    // A face that cannot show the text's double-byte characters is taken
    // too: drawing then takes the stored multi-byte font for them.
    const BOOL result = CFontObj::ChangeFont(code, mask, font);
    // The base change may alter the character set, so the Thai glyph flag is brought back in step.
    RefreshGlyphFlag(m_font);
    return result;
}

void CArrangeObj::SetDocument(ILabelDocument* doc)
{
    CFontObj::SetDocument(doc);
    // The owned shapes get the same document as the object itself.
    for (CTlObj* shape : {m_pBaseShape.get(), m_pTopShape.get()})
        if (shape != nullptr)
            shape->SetDocument(doc);
}

BOOL CArrangeObj::ApplyTextSetting(UINT code, int flag, int value)
{
    // Only codes with bit 0x200 and flag 8 are handled; anything else is refused with FALSE.
    if (!(code & 0x200) || flag != 8)
        return FALSE;
    // m_nWantedSpacing is left as it was, so RestoreSavedFont goes back to it.
    m_nSpacing = value;
    m_bChanged = 1;
    return TRUE;
}
