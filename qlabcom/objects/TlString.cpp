#include "objects/TlString.h"

#include "base/AnsiCodePage.h"
#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "gdi/DC.h"
#include "objects/LogicalCairo.h"
#include "objects/RecordIo.h"
#include "objects/TextObj.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"
#include "text/TextCodes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

IMPLEMENT_SERIAL(CTlString, CWordArray, VERSIONABLE_SCHEMA | 0)

namespace
{
constexpr DWORD kTrailerLength = 4;
} // namespace

CTlString::CTlString() = default;

CTlString::CTlString(const FontRecord& font) : m_font(font) {}

CTlString::~CTlString() = default;

void CTlString::SetEmbeddedObject(std::unique_ptr<CTlObj> object)
{
    m_pEmbedded = std::move(object);
}

void CTlString::Assign(const CTlString& other)
{
    if (&other == this)
        return;
    Copy(other);
    m_font = other.m_font;
    m_nTextAlign = other.m_nTextAlign;
    m_nRotation = other.m_nRotation;
    m_bVertical = other.m_bVertical;
    m_crBack = other.m_crBack;
    m_bParagraphEnd = other.m_bParagraphEnd;
    m_nSpacing = other.m_nSpacing;
    m_bNoFixedPitchAdjust = other.m_bNoFixedPitchAdjust;
    m_nAspectCorrection = other.m_nAspectCorrection;
    m_bLegacySpacing = other.m_bLegacySpacing;
    m_x = other.m_x;
    m_y = other.m_y;
    m_nAdvance = other.m_nAdvance;
    m_nLineHeight = other.m_nLineHeight;
    m_nAscent = other.m_nAscent;
    m_nLeftOverhang = other.m_nLeftOverhang;
    m_nRightOverhang = other.m_nRightOverhang;
    m_nEffectUnit = other.m_nEffectUnit;
    m_nNaturalAveWidth = other.m_nNaturalAveWidth;
    m_nPlacementOffset = other.m_nPlacementOffset;
    m_bWrapEnd = other.m_bWrapEnd;
    m_nLineSkip = other.m_nLineSkip;
    m_pUpright = other.m_pUpright;
    m_textMetrics = other.m_textMetrics;
    m_charAdvances = other.m_charAdvances;
    m_extraAdvances = other.m_extraAdvances;
    m_pLabelFont = other.m_pLabelFont;
    m_placed = other.m_placed;
    m_clusterJoin = other.m_clusterJoin;
    m_unicode = other.m_unicode;
    m_pEmbedded.reset(other.m_pEmbedded ? other.m_pEmbedded->Clone() : nullptr);
}

void CTlString::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        CWordArray::Serialize(ar);
        m_font.Store(ar, 0);
        ar << DWORD{0} << m_nTextAlign << m_nRotation << m_bVertical << DWORD{0} << m_nSpacing
           << static_cast<DWORD>(kRecordVersion);
        ar << static_cast<DWORD>(m_font.textColor) << static_cast<DWORD>(m_font.textColor)
           << static_cast<DWORD>(m_crBack);
        ar.WriteObject(m_pEmbedded.get());
        if (m_pEmbedded)
            ar.WriteObject(m_pEmbedded.get()); // written again: a back-reference
        ar << kTrailerLength << DWORD{0};
        return;
    }

    ar.GetObjectSchema();
    CWordArray::Serialize(ar);
    m_font.Load(ar);
    const DWORD legacyMode = LoadDword(ar);
    m_nTextAlign = LoadInt(ar);
    m_nRotation = LoadInt(ar);
    m_bVertical = LoadInt(ar);
    const DWORD trailing = LoadDword(ar);
    ar.RequireAvailable(trailing, 4);
    m_nSpacing = LoadInt(ar);
    const DWORD version = LoadDword(ar);
    m_pEmbedded.reset();
    if (version == 0 && legacyMode == 1)
        m_nSpacing = 50;
    else if (version == 0 && legacyMode == 2)
        m_nSpacing = 100;
    if (version >= 102)
    {
        LoadDword(ar);
        m_font.textColor = LoadDword(ar); // the second copy wins
        m_crBack = LoadDword(ar);
        m_pEmbedded.reset(ReadLabelObject(ar));
        if (m_pEmbedded)
        {
            // The same object again, as a reference to the first.
            CObject* again = ar.ReadObject(nullptr);
            if (again != m_pEmbedded.get() || !ar.LastReadWasReference())
            {
                if (!ar.LastReadWasReference())
                    delete again;
                ThrowBadIndex(ar);
            }
            CTlObj* slot = m_pEmbedded.get();
            m_pEmbedded->QueryState(37, 0, &slot);
            if (slot != m_pEmbedded.get())
            {
                m_pEmbedded.release(); // owned by the object that stands in for it
                m_pEmbedded.reset(slot);
            }
        }
    }
    if (version >= 200)
        Skip(ar, LoadCheckedLength(ar));
    Skip(ar, static_cast<ULONGLONG>(trailing) * 4);
    m_nRotation &= 0xFFFF;
    m_bVertical &= 1;
    m_font.flags &= ~DWORD{0x03};
    if (m_font.IsItalic())
        m_font.flags |= 0x01;
    if (m_font.IsBold())
        m_font.flags |= 0x02;
}

void CTlString::InsertText(int position, const CString& text)
{
    // A double-byte character of the system's code page is one code, lead
    // byte high; a lead byte without its trail byte stays a byte of its own.
    // A run in a double-byte font pairs its font's characters too, so that
    // the Japanese dates stay legible on a Western code page.
    position = std::clamp(position, 0, static_cast<int>(GetSize()));
    const BYTE charSet = m_font.lf.lfCharSet;
    const std::string_view bytes(text.GetString(), text.GetLength());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        WORD code = static_cast<BYTE>(bytes[i]);
        const bool pair = AnsiCodePage::CharLength(bytes, i) == 2 ||
                          (i + 1 < bytes.size() && textcodes::IsLeadByte(charSet, BYTE(code)));
        if (pair)
            code = static_cast<WORD>(code << 8 | static_cast<BYTE>(bytes[++i]));
        InsertAt(position++, code);
    }
}

CString CTlString::GetText() const
{
    std::string bytes;
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        const WORD code = GetAt(i);
        if (code > 255)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    if (bytes.empty() && m_pEmbedded)
        return m_pEmbedded->GetText();
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

int CTlString::EndsParagraph() const
{
    if (GetSize() > 0 && GetAt(GetSize() - 1) == 13)
        return 1;
    return m_bParagraphEnd ? 2 : 0;
}

void CTlString::SetRotation(int tenths)
{
    m_nRotation = ((tenths % 3600) + 3600) % 3600;
    // An object in the run (a date, a text, a symbol) turns with its text.
    if (m_pEmbedded)
        m_pEmbedded->SetRotation(m_nRotation / 10);
}

// ---- Layout and drawing ----------------------------------------------------

namespace
{

constexpr double kPi = 3.14159265358979323846;

int CharsetClass(const FontRecord& font)
{
    const BYTE set = font.lf.lfCharSet;
    if (set == 128)
        return 2;
    return (set == 129 || set == 134 || set == 136) ? 1 : 0;
}

void SetSource(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

// A damaged label file can hold any size, spacing or underline count:
// the sums built from them are worked out wide and kept within what any
// label can measure.
constexpr long long kFarthest = 1LL << 24;
// A whole run's extent, many such steps long.
constexpr long long kFarthestExtent = 1LL << 28;

int WithinReach(long long value)
{
    return static_cast<int>(std::clamp(value, -kFarthest, kFarthest));
}

LabelFontMetrics WithinReach(LabelFontMetrics tm)
{
    for (int* value : {&tm.height, &tm.ascent, &tm.descent, &tm.internalLeading, &tm.aveCharWidth,
                       &tm.maxCharWidth, &tm.strikeoutSize, &tm.strikeoutPosition,
                       &tm.underlineSize, &tm.underlinePosition})
        *value = WithinReach(*value);
    return tm;
}

// The metrics of a run whose font finds no face at all: a cell of the
// character size, so that its line still reads in that size.
LabelFontMetrics FacelessMetrics(int size)
{
    LabelFontMetrics tm;
    tm.height = size;
    tm.ascent = static_cast<int>(static_cast<long long>(size) * 3 / 4);
    tm.descent = size - tm.ascent;
    tm.aveCharWidth = size / 2;
    return WithinReach(tm);
}

// A size or width scaled by a fitting ratio, held to what an int keeps: a
// box far larger than the run asks for any ratio.
int ScaledInt(int value, double ratio)
{
    constexpr double kMost = kFarthestExtent;
    return static_cast<int>(std::clamp(value * ratio, -kMost, kMost));
}

} // namespace

bool CTlString::IsSingleByteVertical() const
{
    return m_bVertical && CharsetClass(m_font) == 0;
}

int CTlString::GetLineAngle() const
{
    // The run's rotation turns clockwise on the label; a vertical run's
    // line runs a quarter turn further.
    const int turn = m_bVertical ? m_nRotation + 900 : m_nRotation;
    return ((3600 - turn) % 3600 + 3600) % 3600;
}

LOGFONT CTlString::BuildLogFont() const
{
    LOGFONT lf = m_font.lf;
    lf.lfHeight = -m_font.Size;
    int escapement = m_nRotation;
    if (m_bVertical && CharsetClass(m_font) != 0 && m_pUpright == nullptr)
    {
        std::string face = "@";
        face += std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 2));
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
        escapement += 900;
    }
    lf.lfEscapement = ((3600 - escapement) % 3600 + 3600) % 3600;
    lf.lfOrientation = lf.lfEscapement;
    return lf;
}

void CTlString::SetCharSize(int width, int size)
{
    m_font.SetSize(size);
    m_font.lf.lfWidth = width;
}

void CTlString::SetFont(const FontRecord& font)
{
    m_font = font;
    if (auto* text = dynamic_cast<CTextObj*>(m_pEmbedded.get()))
    {
        text->m_font = font;
        text->ApplyFontToAllRuns(font);
        text->LayOut();
    }
}

RECT CTlString::GetEffectMargins(int unit) const
{
    int f[4] = {0, 0, 0, 0};
    switch (m_font.Effect)
    {
    case 14611:
        f[2] = f[3] = 1;
        break;
    case 14612:
        f[0] = f[1] = 1, f[2] = f[3] = 2;
        break;
    case 14614:
    case 14615:
        f[0] = f[1] = f[2] = f[3] = 1;
        break;
    case 14616:
        f[0] = f[1] = f[2] = f[3] = 2;
        break;
    default:
        break;
    }
    const int angle = (m_nRotation + (m_bVertical ? 900 : 0)) % 3600;
    const int shift = angle == 0 ? 0 : angle == 900 ? 1 : angle == 1800 ? 2 : 3;
    RECT r;
    r.left = f[shift % 4] * unit;
    r.top = f[(shift + 1) % 4] * unit;
    r.right = f[(shift + 2) % 4] * unit;
    r.bottom = f[(shift + 3) % 4] * unit;
    return r;
}

int CTlString::ContinuesCluster(int index) const
{
    if (index < 0 || index >= GetSize())
        return 0;
    // Sara am never begins a cluster in a Thai face with glyph processing.
    if (!m_bVertical && m_font.NeedsThaiGlyphs() && GetAt(index) == 211)
        return 2;
    if (index >= static_cast<int>(m_clusterJoin.size()))
        return 0;
    return m_clusterJoin[index];
}

bool CTlString::BoxesByCells() const
{
    return !m_bNoFixedPitchAdjust && (m_font.lf.lfPitchAndFamily & 3) == FIXED_PITCH &&
           m_font.lf.lfItalic == 0;
}

void CTlString::Measure()
{
    const int count = static_cast<int>(GetSize());
    m_extraAdvances.resize(count, 0);
    m_charAdvances.assign(count, 0);
    m_clusterJoin.assign(count, 0);
    m_placed.assign(count, Placed{});
    if (m_pEmbedded && count <= 1)
    {
        // The run's font still counts for its line's character size, and
        // its natural width for fitting the run.
        const std::shared_ptr<CLabelFont> font = CLabelFont::Create(BuildLogFont());
        m_textMetrics = font ? WithinReach(font->GetMetrics()) : FacelessMetrics(m_font.Size);
        m_nNaturalAveWidth = font ? font->GetNaturalAveCharWidth() : m_textMetrics.aveCharWidth;
        // A text of one run stands on the line as that run would, its
        // glyphs' advance and ascent in place of its frame; a vertical run,
        // and a text of several runs, take the frame.
        const CRect r = m_pEmbedded->GetNormalRect();
        if (auto* text = dynamic_cast<CTextObj*>(m_pEmbedded.get()))
        {
            if (!m_bVertical && text->SingleRunMetrics(*this, 0))
                return;
            // The frame stands on the label as the text is turned; a line
            // that runs down the label (the text's angle, a quarter on for
            // a vertical run, not a multiple of 180 degrees) takes its
            // height along and its width across. A vertical run stands on
            // the middle of its line.
            const int angle = text->m_nRotation + (m_bVertical ? 90 : 0);
            const bool down = angle % 180 != 0;
            m_nAdvance = down ? r.Height() : r.Width();
            m_nLineHeight = down ? r.Width() : r.Height();
            m_nAscent = m_bVertical ? m_nLineHeight / 2 : m_nLineHeight;
            m_nLeftOverhang = m_nRightOverhang = 0;
            return;
        }
        // Any other object hangs from the line's top: the font's ascent
        // above the baseline, the object's extent across the line and the
        // font's descent below. Its own angle tells which side runs along.
        // A vertical run takes half the font's height as its ascent, as
        // every vertical run does.
        const bool objectAcross = m_pEmbedded->m_nRotation % 180 != 0;
        const bool runAcross = (m_nRotation / 10) % 180 != 0;
        m_nAdvance = objectAcross ? r.Height() : r.Width();
        m_nLineHeight = WithinReach(static_cast<long long>(runAcross ? r.Width() : r.Height()) +
                                    m_textMetrics.descent);
        m_nAscent = m_bVertical ? m_textMetrics.height / 2 : m_textMetrics.ascent;
        m_nLeftOverhang = m_nRightOverhang = 0;
        m_nEffectUnit =
            std::max(1, std::max(m_textMetrics.height, m_textMetrics.aveCharWidth) / 30);
        AddEffectRoom(m_textMetrics);
        return;
    }
    const LOGFONT lf = BuildLogFont();
    m_pLabelFont = CLabelFont::Create(lf);
    const LabelFontMetrics tm =
        m_pLabelFont ? WithinReach(m_pLabelFont->GetMetrics()) : FacelessMetrics(m_font.Size);
    m_textMetrics = tm;
    m_nNaturalAveWidth = m_pLabelFont ? m_pLabelFont->GetNaturalAveCharWidth() : tm.aveCharWidth;
    m_nEffectUnit = std::max(1, std::max(tm.height, tm.aveCharWidth) / 30);
    // A final carriage return takes no room.
    const int laidOut = (count > 0 && GetAt(count - 1) == 13) ? count - 1 : count;
    const bool vertical = m_pLabelFont && m_pLabelFont->IsVertical();
    const bool singleVertical = IsSingleByteVertical();
    if (m_pLabelFont && laidOut > 0)
    {
        std::vector<WORD> codes(GetData(), GetData() + laidOut);
        std::u32string text;
        m_unicode = textcodes::ToUnicode(codes, m_font.lf.lfCharSet);
        if (singleVertical)
        {
            // Each character stands upright on its own.
            for (int i = 0; i < laidOut; ++i)
            {
                text = textcodes::ToUnicode({codes[i]}, m_font.lf.lfCharSet);
                m_placed[i].glyphs = m_pLabelFont->Shape(text);
            }
        }
        else
        {
            text = textcodes::ToUnicode(codes, m_font.lf.lfCharSet);
            m_unicode = text;
            for (ShapedGlyph& g : m_pLabelFont->Shape(text))
                if (g.cluster < static_cast<unsigned>(laidOut))
                    m_placed[g.cluster].glyphs.push_back(g);
            for (int i = 1; i < laidOut; ++i)
                if (m_placed[i].glyphs.empty())
                    m_clusterJoin[i] = 1;
        }
    }
    if (singleVertical)
    {
        const long long step =
            WithinReach(static_cast<long long>(m_nSpacing) * tm.height / 100 + tm.height);
        for (int i = 0; i < laidOut; ++i)
            m_charAdvances[i] = WithinReach(step + m_extraAdvances[i]);
        m_nLineHeight = tm.maxCharWidth;
        m_nAscent = tm.maxCharWidth / 2;
        m_nLeftOverhang = m_nRightOverhang = 0;
        m_nAdvance =
            static_cast<int>(std::clamp(step * laidOut, -kFarthestExtent, kFarthestExtent));
    }
    else
    {
        m_nAscent = vertical ? tm.height / 2 : tm.ascent;
        m_nLineHeight = tm.height;
        if (m_pLabelFont && m_pLabelFont->IsSyntheticBold())
            m_nLineHeight += 2 * m_nEffectUnit, m_nAscent += m_nEffectUnit;
        double pen = 0;
        double left = laidOut ? tm.maxCharWidth : 0;
        double right = laidOut ? -tm.maxCharWidth : 0;
        for (int i = 0; i < laidOut; ++i)
        {
            double advance = 0;
            for (const ShapedGlyph& g : m_placed[i].glyphs)
            {
                if (m_pLabelFont)
                {
                    // A blank glyph counts too, at its start: a text that
                    // begins or ends with blanks reaches as far as they do.
                    // A run written downwards reaches along its column: its
                    // glyphs' ink from top to bottom.
                    const GlyphBox box = m_pLabelFont->GetGlyphBox(g.glyph);
                    const double start = pen + advance;
                    if (box.IsEmpty())
                    {
                        left = std::min(left, start);
                        right = std::max(right, start);
                    }
                    else if (vertical)
                    {
                        left = std::min(left, start + g.offsetY + box.top);
                        right = std::max(right, start + g.offsetY + box.bottom);
                    }
                    else
                    {
                        left = std::min(left, start + g.offsetX + box.left);
                        right = std::max(right, start + g.offsetX + box.right);
                    }
                }
                advance += vertical ? g.advanceY : g.advanceX;
            }
            long long whole = std::llround(advance);
            if (!ContinuesCluster(i + 1))
                whole += static_cast<long long>(m_nSpacing) * tm.aveCharWidth / 100;
            whole += m_extraAdvances[i];
            m_charAdvances[i] = WithinReach(whole);
            pen += m_charAdvances[i];
        }
        // A glyph of a damaged font size can reach past what an int holds;
        // the run's extent is kept within what a label can measure.
        constexpr double kMeasurable = kFarthestExtent;
        pen = std::clamp(pen, -kMeasurable, kMeasurable);
        left = std::clamp(left, -kMeasurable, kMeasurable);
        right = std::clamp(right, -kMeasurable, kMeasurable);
        m_nAdvance = static_cast<int>(std::lround(pen));
        if (left > right)
            left = right = 0;
        m_nLeftOverhang = static_cast<int>(std::floor(left));
        m_nRightOverhang = static_cast<int>(std::ceil(right)) - m_nAdvance;
        // A fixed-pitch face spaces by its cells, not by its ink: each
        // character's box is its advance, so the run reaches from its start
        // to its last cell (less the spacing added after it).
        if (BoxesByCells())
        {
            m_nLeftOverhang = 0;
            m_nRightOverhang =
                WithinReach(-(static_cast<long long>(m_nSpacing) * tm.aveCharWidth / 100));
        }
    }
    AddEffectRoom(tm);
}

void CTlString::AddEffectRoom(const LabelFontMetrics& tm)
{
    const RECT margins = GetEffectMargins(std::max(6, m_nEffectUnit));
    m_nAscent += margins.top;
    m_nRightOverhang += margins.right + 4;
    m_nLeftOverhang -= margins.left + 4;
    m_nLineHeight += margins.top + margins.bottom;
    if (m_bVertical && m_font.Underline > 0 && m_pUpright == nullptr)
    {
        m_nAscent += m_nLineHeight / 6;
        m_nLineHeight += m_nLineHeight / 3;
    }
    else if (m_font.Underline != 0)
    {
        const long long needed = static_cast<long long>(m_nAscent) +
                                 (m_nLineHeight - m_nAscent) / 4 +
                                 2LL * m_font.Underline * tm.strikeoutSize;
        m_nLineHeight = std::max(m_nLineHeight, WithinReach(needed));
    }
}

void CTlString::SetOrigin(int angle, const RECT& box, int x, int y)
{
    x += m_nPlacementOffset;
    switch (angle)
    {
    case 0:
        m_x = box.left + x, m_y = box.top + y;
        break;
    case 90:
        m_x = box.right - y, m_y = box.top + x;
        break;
    case 180:
        m_x = box.right - x, m_y = box.bottom - y;
        break;
    default:
        m_x = box.left + y, m_y = box.bottom - x;
        break;
    }
    if (m_pEmbedded)
    {
        // The object's rectangle in the line's own frame (along from the
        // run's start, across from the line's top), placed as the run is.
        const CRect r = m_pEmbedded->GetNormalRect();
        const bool across = angle == 90 || (angle != 0 && angle != 180);
        const int along = across ? r.Height() : r.Width();
        const int thick = across ? r.Width() : r.Height();
        const auto place = [&](long long u, long long v) -> CPoint
        {
            switch (angle)
            {
            case 0:
                return CPoint(WithinReach(box.left + u), WithinReach(box.top + v));
            case 90:
                return CPoint(WithinReach(box.right - v), WithinReach(box.top + u));
            case 180:
                return CPoint(WithinReach(box.right - u), WithinReach(box.bottom - v));
            default:
                return CPoint(WithinReach(box.left + v), WithinReach(box.bottom - u));
            }
        };
        const long long u = static_cast<long long>(x) + m_nLeftOverhang;
        const long long v = static_cast<long long>(y) - m_nAscent;
        const CPoint a = place(u, v);
        const CPoint b = place(u + along, v + thick);
        m_pEmbedded->MoveBy(std::min(a.x, b.x) - r.left, std::min(a.y, b.y) - r.top);
    }
}

void CTlString::SetExtraAdvances(const std::vector<int>& extras)
{
    const size_t count = static_cast<size_t>(GetSize());
    m_extraAdvances.resize(count, 0);
    m_charAdvances.resize(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const int extra = i < extras.size() ? extras[i] : 0;
        const int delta = extra - m_extraAdvances[i];
        m_charAdvances[i] += delta;
        m_nAdvance += delta;
        m_extraAdvances[i] = extra;
    }
}

void CTlString::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    if (m_pEmbedded)
        m_pEmbedded->MoveBy(dx, dy);
}

int CTlString::InkWidth() const
{
    // A blank glyph has no ink beyond the room around it: its advance
    // stands for it.
    const int ink = m_nRightOverhang + m_nAdvance - m_nLeftOverhang;
    return std::max(1, ink <= 8 ? m_nAdvance : ink);
}

void CTlString::FitToBox(int width, int height, bool proportionalOnly)
{
    Fit(width, height, proportionalOnly, 0, [] {});
}

void CTlString::FitToBoxWithObject(int width, int height, int maxSize)
{
    auto* text = dynamic_cast<CTextObj*>(m_pEmbedded.get());
    if (text == nullptr)
    {
        Fit(width, height, false, maxSize, [] {});
        return;
    }
    // While it follows the run the text lays out as a fixed frame, neither
    // fitting nor wrapping; its own settings come back at the end.
    const int fitKind = text->m_nFitKind, fit = text->m_bFit, wrap = text->m_bWrap,
              proportional = text->m_bProportional, clip = text->m_bClip,
              flowAround = text->m_bFlowAround;
    text->m_nFitKind = 3;
    text->m_bFit = 0;
    text->m_bWrap = 0;
    auto keepInStep = [this]
    {
        const FontRecord font = m_font;
        SetFont(font);
    };
    keepInStep();
    Fit(width, height, false, maxSize, keepInStep);
    text->m_nFitKind = fitKind;
    text->m_bFit = fit;
    text->m_bWrap = wrap;
    text->m_bProportional = proportional;
    text->m_bClip = clip;
    text->m_bFlowAround = flowAround;
}

void CTlString::Fit(int width, int height, bool proportionalOnly, int maxSize,
                    const std::function<void()>& afterChange)
{
    const bool swapped = IsSingleByteVertical();
    const bool sizeOnly = maxSize > 0;
    auto sized = [&](int size) { return sizeOnly ? std::min(size, maxSize) : size; };
    for (int pass = 0; pass < 3; ++pass)
    {
        Measure();
        const double rx = double(width) / InkWidth();
        const double ry = double(height) / std::max(1, m_nLineHeight);
        const int newSize = sized(std::max(10, ScaledInt(m_font.Size, swapped ? rx : ry)));
        int newWidth = m_font.lf.lfWidth;
        if (!sizeOnly)
        {
            const int lfWidth = m_font.lf.lfWidth != 0 ? m_font.lf.lfWidth : m_nNaturalAveWidth;
            newWidth = std::max(10, ScaledInt(lfWidth, swapped ? ry : rx));
        }
        SetCharSize(newWidth, newSize);
        afterChange();
    }
    if (proportionalOnly)
    {
        Measure();
        return;
    }
    // Single steps until both fit; bounded, since each takes one off a
    // value that stops at 10.
    for (;;)
    {
        Measure();
        if (m_font.Size <= 10 || (!sizeOnly && m_font.lf.lfWidth <= 10))
            break;
        const bool wide = InkWidth() > width;
        const bool tall = m_nLineHeight > height;
        if (!wide && !tall)
            break;
        // Only the size moves when it alone is fitted; otherwise the width
        // across the characters and the size along the line each follow
        // their own direction.
        const bool stepSize = sizeOnly || (wide ? swapped : !swapped);
        if (stepSize)
            SetCharSize(m_font.lf.lfWidth, m_font.Size - 1);
        else
            SetCharSize(m_font.lf.lfWidth - 1, m_font.Size);
        afterChange();
    }
}

void CTlString::PlaceBaselineCentre(double x, double y, bool byGlyphBox)
{
    const double angle = GetLineAngle() * kPi / 1800.0;
    double half = m_nAdvance / 2.0;
    if (byGlyphBox && !m_placed.empty())
    {
        // Half the first glyph's box width plus its origin: the ink's middle.
        const GlyphBox box = CharBox(0);
        if (!box.IsEmpty())
            half = (box.left + box.right) / 2.0;
    }
    m_x = static_cast<int>(std::lround(x - half * std::cos(angle)));
    m_y = static_cast<int>(std::lround(y + half * std::sin(angle)));
}

void CTlString::PlaceAligned(double x, double y, bool centreInk)
{
    // Along the line: TA_CENTER (6) takes half the advance back (or the
    // middle of the ink), TA_RIGHT (2) all of it. Across it: TA_BASELINE
    // (24) is the baseline itself, TA_BOTTOM (8) the font's descent below
    // it, TA_TOP (0) its ascent above it.
    const int along = m_nTextAlign & 6;
    const int across = m_nTextAlign & 24;
    const double middle =
        centreInk ? (m_nLeftOverhang + m_nAdvance + m_nRightOverhang) / 2.0 : m_nAdvance / 2.0;
    const double back = along == 6 ? middle : along == 2 ? m_nAdvance : 0.0;
    const double down = across == 24  ? 0.0
                        : across == 8 ? -double(m_textMetrics.descent)
                                      : double(m_textMetrics.ascent);
    // The line's direction and the direction down across it, as the glyphs
    // are turned.
    const double angle = GetLineAngle() * kPi / 1800.0;
    const double ux = std::cos(angle), uy = -std::sin(angle);
    const double dx = std::sin(angle), dy = std::cos(angle);
    m_x = static_cast<int>(std::lround(x - back * ux + down * dx));
    m_y = static_cast<int>(std::lround(y - back * uy + down * dy));
}

void CTlString::CharOrigin(size_t i, double pen, double& x, double& y) const
{
    const double angle = GetLineAngle() * kPi / 1800.0;
    const double ux = std::cos(angle);
    const double uy = -std::sin(angle);
    x = m_x + pen * ux;
    y = m_y + pen * uy;
    if (IsSingleByteVertical())
    {
        // Upright in its cell: centred across the line, its top at the
        // cell's start.
        double width = 0;
        for (const ShapedGlyph& g : m_placed[i].glyphs)
            width += g.advanceX;
        // The glyph stands upright in the text's own frame, whose x axis is
        // the line's direction turned back a quarter: (uy, -ux).
        const int ascent = m_pLabelFont->GetMetrics().ascent;
        const double across = -width / 2;
        x += across * uy + ascent * ux;
        y += across * -ux + ascent * uy;
    }
}

void CTlString::ForEachCharGlyphs(
    double dx, double dy,
    const std::function<void(const std::vector<ShapedGlyph>&, double, double)>& append,
    size_t characters) const
{
    if (!m_pLabelFont)
        return;
    double pen = 0;
    for (size_t i = 0; i < std::min(characters, m_placed.size()); ++i)
    {
        const auto& glyphs = m_placed[i].glyphs;
        if (!glyphs.empty())
        {
            double x = 0;
            double y = 0;
            CharOrigin(i, pen, x, y);
            append(glyphs, x + dx, y + dy);
        }
        if (i < m_charAdvances.size())
            pen += m_charAdvances[i];
    }
}

void CTlString::AppendGlyphs(cairo_t* cr, double dx, double dy) const
{
    ForEachCharGlyphs(dx, dy,
                      [&](const std::vector<ShapedGlyph>& glyphs, double x, double y)
                      { m_pLabelFont->AppendPath(cr, glyphs, x, y); });
}

namespace
{
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
        out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += static_cast<char>(0xE0 | (c >> 12)),
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            out += static_cast<char>(0x80 | (c & 0x3F));
    else
        out += static_cast<char>(0xF0 | (c >> 18)),
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            out += static_cast<char>(0x80 | (c & 0x3F));
}
} // namespace

void CTlString::ShowGlyphs(cairo_t* cr, bool antialias) const
{
    if (!m_pLabelFont)
        return;
    double pen = 0;
    for (size_t i = 0; i < m_placed.size(); ++i)
    {
        const auto& glyphs = m_placed[i].glyphs;
        if (!glyphs.empty())
        {
            // The cluster's text: this character and those joined to it.
            std::string utf8;
            for (size_t k = i; k < m_unicode.size() && (k == i || ContinuesCluster(int(k))); ++k)
                AppendUtf8(utf8, m_unicode[k]);
            double x = 0;
            double y = 0;
            CharOrigin(i, pen, x, y);
            m_pLabelFont->ShowGlyphs(cr, glyphs, x, y, utf8, antialias);
        }
        if (i < m_charAdvances.size())
            pen += m_charAdvances[i];
    }
}

void CTlString::Draw(CDC* dc, UINT flags) const
{
    if (m_pEmbedded)
    {
        m_pEmbedded->Draw(dc, flags);
        return;
    }
    FaceStyle style;
    style.size = std::max(6, m_nEffectUnit);
    DrawFace(dc, flags, style);
}

void CTlString::DrawCentredGlyph(CDC* dc, UINT flags) const
{
    if (m_pEmbedded)
        return;
    // One character of decorative text: its outline alone, neither
    // underlined nor struck out.
    FaceStyle style;
    style.characters = 1;
    style.outlines = true;
    style.lines = false;
    style.size = std::max(6, m_nEffectUnit);
    DrawFace(dc, flags, style);
}

void CTlString::DrawOutlines(CDC* dc, UINT flags, int unit) const
{
    if (m_pEmbedded || dc == nullptr)
        return;
    // The effect's unit in device units, at least one: on a coarse device
    // the effects keep a visible width, on a fine one they keep their size.
    const CSize window = dc->GetWindowExt();
    const CSize viewport = dc->GetViewportExt();
    const double perUnit =
        window.cx != 0 && viewport.cx != 0 ? std::abs(double(viewport.cx) / window.cx) : 1.0;
    FaceStyle style;
    style.outlines = true;
    style.lines = false;
    style.size = static_cast<int>(std::clamp(std::lround(unit * perUnit), 1L, 1L << 20));
    style.step = 1 / perUnit;
    DrawFace(dc, flags, style);
}

void CTlString::DrawFace(CDC* dc, UINT flags, const FaceStyle& style) const
{
    cairo_t* cr = dc ? dc->GetCairoContext() : nullptr;
    if (cr == nullptr || m_placed.empty())
        return;
    const bool mono = (flags & 0x40) != 0;
    COLORREF text = mono ? dc->GetTextColor() : m_font.textColor;
    const COLORREF back = mono ? dc->GetBkColor() : m_crBack;
    if (m_font.Effect == 14617)
        text ^= 0x00FFFFFF;
    cairo_save(cr);
    TransformToLogical(dc, cr);
    double aspectX = 1;
    double aspectY = 1;
    AspectScale(dc, flags, aspectX, aspectY);
    const bool corrected = aspectX != 1 || aspectY != 1;
    if (corrected)
        ScaleAboutOrigin(cr, m_x, m_y, aspectX, aspectY);
    if (flags & 0x20)
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int size = style.size;
    const double step = style.step;
    // The depth of the shadow's extrusion, up and to the left of the face.
    const int depth = size < 3 ? size + 1 : size * 2 / 3 + 1;
    // A pen width rounded up to an even number, at least 2.
    auto even = [](int width) { return std::max(2, (width + 1) / 2 * 2); };
    auto fill = [&](COLORREF color, double dx, double dy)
    {
        cairo_new_path(cr);
        AppendFlattenedGlyphs(cr, dx * step, dy * step, style.characters);
        SetSource(cr, color);
        cairo_fill(cr);
    };
    auto stroke = [&](COLORREF color, double width, double dx = 0, double dy = 0)
    {
        cairo_new_path(cr);
        AppendFlattenedGlyphs(cr, dx * step, dy * step, style.characters);
        SetSource(cr, color);
        cairo_set_line_width(cr, width * step);
        cairo_stroke(cr);
    };
    switch (m_font.Effect)
    {
    case 14611: // shadow
        for (int j = 0; j >= -depth; --j)
            fill(text, j, j);
        fill(back, 0, 0);
        break;
    case 14612: // raised: the shadow's extrusion, each step outlined, under the face
    {
        const int pen = even(size * 2 / 3 + 1);
        for (int j = 0; j >= -depth; --j)
        {
            fill(text, j, j);
            stroke(text, pen, j, j);
        }
        fill(back, 0, 0);
        break;
    }
    case 14614: // outline
        stroke(text, even(size));
        fill(back, 0, 0);
        break;
    case 14616: // double outline
    {
        const int h = even(size + 1);
        stroke(text, 2 * h + 2);
        stroke(back, h);
        fill(text, 0, 0);
        break;
    }
    case 14613: // stripes parallel to the baseline
        // Stripes are the striped renderer's; outlines fill the face.
        if (style.outlines)
            fill(text, 0, 0);
        else
            DrawStripes(dc, cr, [&] { fill(text, 0, 0); });
        break;
    default:
        // Plain faces are drawn as text, which a PDF page keeps as text;
        // made-up styles need the outlines.
        if (!style.outlines && m_pLabelFont && !m_pLabelFont->IsSyntheticBold() &&
            !m_pLabelFont->IsSyntheticItalic() && !NeedsOutlines(flags))
        {
            SetSource(cr, text);
            ShowGlyphs(cr, (flags & 0x20) == 0);
        }
        else
            fill(text, 0, 0);
        break;
    }
    // Underline and strike-out along the run, turned with it.
    const bool loneReturn = GetSize() == 1 && GetAt(0) == 13;
    if (style.lines && !loneReturn && m_pLabelFont &&
        (m_font.Underline > 0 || m_font.Strikeout > 0))
        DrawLines(cr, text);
    cairo_restore(cr);
}

void CTlString::DrawLines(cairo_t* cr, COLORREF color) const
{
    const LabelFontMetrics& tm = m_pLabelFont->GetMetrics();
    const double width = tm.strikeoutSize;
    std::vector<double> offsets;
    const bool vertical = m_bVertical != 0;
    if (m_font.Strikeout > 0)
    {
        const double p = vertical ? m_nAscent - m_nLineHeight / 2.0 : tm.strikeoutPosition;
        if (m_font.Strikeout == 1)
            offsets.push_back(-p);
        else
            offsets.push_back(-p - width), offsets.push_back(-p + width);
    }
    if (m_font.Underline > 0)
    {
        const double q = vertical ? 3 * width - m_nAscent : (m_nLineHeight - m_nAscent) / 4.0;
        offsets.push_back(q);
        if (m_font.Underline >= 2)
            offsets.push_back(vertical ? q - 2 * width : q + 2 * width);
    }
    const double angle = GetLineAngle() * kPi / 1800.0;
    cairo_save(cr);
    cairo_translate(cr, m_x, m_y);
    cairo_rotate(cr, -angle);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, width);
    SetSource(cr, color);
    for (double offset : offsets)
    {
        cairo_move_to(cr, 0, offset);
        cairo_line_to(cr, m_nAdvance, offset);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CTlString::DrawFrameEffect(CDC* dc, UINT flags) const
{
    if (m_font.Effect != 14615)
        return;
    cairo_t* cr = dc ? dc->GetCairoContext() : nullptr;
    if (cr == nullptr)
        return;
    const int unit6 = std::max(6, m_nEffectUnit);
    cairo_save(cr);
    TransformToLogical(dc, cr);
    cairo_translate(cr, m_x, m_y);
    cairo_rotate(cr, -GetLineAngle() * kPi / 1800.0);
    const double inset = unit6 / 4.0;
    cairo_rectangle(cr, m_nLeftOverhang + inset, -m_nAscent + inset,
                    m_nRightOverhang + m_nAdvance - m_nLeftOverhang - 2 * inset,
                    m_nLineHeight - 2 * inset);
    SetSource(cr, (flags & 0x40) ? dc->GetTextColor() : m_font.textColor);
    cairo_set_line_width(cr, unit6 / 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}
