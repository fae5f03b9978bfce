/*
 * Implements the art text object's control handles, hit test, older-file import and archive
 * reading and writing. The handle percentages in m_anControl are kept in the unturned frame:
 * ControlPoint turns them into points, TurnedPoint turns those with the object, and MoveHandleTo
 * and ConstrainHandlePoint map dragged points back into percentages. Every change to the text,
 * shape, handles, rectangle, rotation or font sets m_nLayoutDirty to 3. Import and loading check
 * or clamp the stored values before the object uses them.
 */
#include "objects/ArtObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "base/File.h"
#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The art styles of the older shape files: each gives the shape, its
// control percentages, the part of the object's rectangle the text takes
// and a turn added to the record's own.
enum class RectPart
{
    whole,
    centredSquare,
};

struct OlderArtStyle
{
    BYTE shape;
    std::array<int, 6> control;
    RectPart part;
    int rotation;
};

// This table is indexed by the style read from an older record. ImportRecord refuses any style at
// or past its 13 entries.
constexpr OlderArtStyle kOlderArtStyles[] = {
    {0, {80, 80, 20, 20, 0, 0}, RectPart::whole, 0},         // straight band
    {0, {60, 95, 5, 40, 0, 0}, RectPart::whole, 0},          // rising band
    {0, {95, 60, 40, 5, 0, 0}, RectPart::whole, 0},          // falling band
    {0, {65, 95, 35, 5, 0, 0}, RectPart::whole, 0},          // widening band
    {1, {60, 95, 60, 5, 40, 5}, RectPart::whole, 0},         // bent up
    {1, {95, 60, 95, 40, 5, 40}, RectPart::whole, 0},        // bent down
    {2, {90, 90, 50, 50, 0, 0}, RectPart::centredSquare, 0}, // circle
    {2, {90, 90, 50, 50, 0, 0}, RectPart::whole, 0},         // oval
    {3, {90, 90, 60, 60, 0, 0}, RectPart::whole, 0},         // frame
    {4, {80, 95, 80, 20, 35, 20}, RectPart::whole, 0},       // arch
    {4, {95, 80, 95, 35, 20, 35}, RectPart::whole, 0},       // hollow arch
    {5, {80, 95, 80, 20, 35, 20}, RectPart::whole, 0},       // wave
    {0, {80, 80, 20, 20, 0, 0}, RectPart::whole, 90},        // upward band
};

// The 44 bytes of art settings after the common record, little-endian.
constexpr int kOlderTag = 257;
// The offsets lie within the block: the text starts at 12 and takes 32 bytes, ending exactly at
// 44.
constexpr int kOlderSettingsSize = 44;
constexpr int kOlderStyleAt = 0;
constexpr int kOlderOrientationAt = 2;
constexpr int kOlderSpacingAt = 4;
constexpr int kOlderSwitchesAt = 6;
constexpr int kOlderFontStyleAt = 8;
constexpr int kOlderSizeAt = 10;
constexpr int kOlderTextAt = 12;
constexpr int kOlderTextSize = 32;
// Letter spacing an older record may ask for, in its 0.3 steps.
constexpr int kOlderMaxSpacing = 20;

} // namespace

IMPLEMENT_SERIAL(CArtObj, CFontObj, 0)

CArtObj::CArtObj()
{
    SetShapeDefaults();
}

CArtObj::~CArtObj() = default;

void CArtObj::SetShapeDefaults()
{
    // Shapes 2 and 3 use four percentages: across and down for each of two corners. The others use
    // upper values first, then their lower partners.
    switch (m_nArtShape)
    {
    case 2:
    case 3:
        m_anControl = {90, 90, 50, 50, 0, 0};
        break;
    case 1:
    case 4:
    case 5:
        m_anControl = {80, 95, 80, 20, 35, 20};
        break;
    default:
        m_anControl = {80, 80, 20, 20, 0, 0};
        break;
    }
    m_nLayoutDirty = 3;
}

void CArtObj::BoundControls()
{
    // The handles keep their percentages within these bounds; a record
    // holding others would leave a lower bound above an upper one.
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        for (int k = 0; k < 4; ++k)
            m_anControl[k] = std::clamp(m_anControl[k], 10, 95);
        return;
    }
    // For shape 0, entries 0 and 1 are upper and 2 and 3 are their partners. The lower bound tops
    // out at 90, so lower+5 never exceeds 95. For example, a lower value of 97 becomes 90 and
    // forces its upper value to 95.
    const int pairs = m_nArtShape == 0 ? 2 : 3;
    for (int upper = 0; upper < pairs; ++upper)
    {
        int& lower = m_anControl[upper + pairs];
        lower = std::clamp(lower, 5, 90);
        m_anControl[upper] = std::clamp(m_anControl[upper], lower + 5, 95);
    }
}

void CArtObj::SetText(const CString& text, int)
{
    m_strArtText = text;
    m_nLayoutDirty = 3;
    m_bChanged = 1;
}

int CArtObj::GetHandleCount(int mode) const
{
    // Each count is the 8 base handles plus the shape's control handles: 4, 2 or 6. The mode does
    // not change it.
    switch (m_nArtShape)
    {
    case 0:
        return 8 + 4;
    case 2:
    case 3:
        return 8 + 2;
    default:
        return 8 + 6;
    }
}

CPoint CArtObj::ControlPoint(int handle) const
{
    const CRect r = UnturnedRect();
    // Handle 9 maps to index 0, and handles past 14 fall back to index 5.
    const int index = std::clamp(handle - 9, 0, 5);
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    // A damaged file can hold any percentage; the point stays within reach.
    auto percent = [this](int k)
    { return static_cast<long long>(std::clamp(m_anControl[k], -1000, 1000)); };
    auto point = [](long long x, long long y)
    {
        constexpr long long kFar = 1LL << 30;
        return CPoint(static_cast<int>(std::clamp(x, -kFar, kFar)),
                      static_cast<int>(std::clamp(y, -kFar, kFar)));
    };
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        const long long cx = (static_cast<long long>(r.left) + r.right) / 2;
        const long long cy = (static_cast<long long>(r.top) + r.bottom) / 2;
        const int k = index == 0 ? 0 : 2;
        // Ring and frame points sit inward from the centre by a percentage of the half size. For
        // example, width 200 from left 0 and 90 percent give 100-90 = 10.
        return point(cx - w / 2 * percent(k) / 100, cy - h / 2 * percent(k + 1) / 100);
    }
    // Band handles rise from the bottom by their percentage of the height. Height 200 and 80
    // percent put y 160 above the bottom.
    const long long y = r.bottom - h * percent(index) / 100;
    if (m_nArtShape == 0)
        return point((index % 2 == 0) ? r.left + w * 5 / 100 : r.left + w * 95 / 100, y);
    const int column = index % 3;
    // For shape 5, the middle column stands at 27.5 percent of the width rather than at half.
    const long long middle = m_nArtShape == 5 ? w * 275 / 1000 : w * 50 / 100;
    return point(column == 0   ? r.left + w * 5 / 100
                 : column == 1 ? r.left + middle
                               : r.left + w * 95 / 100,
                 y);
}

POINT CArtObj::GetHandlePoint(int handle, int mode) const
{
    if (handle <= 8)
        return CFontObj::GetHandlePoint(handle, mode);
    // Control handles turn with the object about its centre.
    return TurnedPoint(ControlPoint(handle));
}

CRect CArtObj::UnturnedRect() const
{
    CRect r = GetNormalRect();
    if (m_nRotation == 90 || m_nRotation == 270)
        r = TurnRect(r, r.CenterPoint(), -m_nRotation);
    return r;
}

CPoint CArtObj::TurnedPoint(CPoint p) const
{
    const CPoint c = GetNormalRect().CenterPoint();
    // The rotation is normalised into 0..359 first, so -90 is handled as 270. Any angle other than
    // an exact quarter turn leaves the point unchanged.
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        return {c.x - (p.y - c.y), c.y + (p.x - c.x)};
    case 180:
        return {2 * c.x - p.x, 2 * c.y - p.y};
    case 270:
        return {c.x + (p.y - c.y), c.y - (p.x - c.x)};
    default:
        return p;
    }
}

void CArtObj::DrawHandles(CDC* dc, int mode) const
{
    // Only modes 1 and 2 draw anything, and then both the guides and the base handles.
    if (dc == nullptr || (mode != 1 && mode != 2))
        return;
    // The guides show the band the handles shape, in the context's pen.
    if (m_bShowGuides)
    {
        // The guides come turned with the object.
        for (const std::vector<POINT>& guide : GetGuides(GetNormalRect()))
            if (guide.size() >= 2)
                dc->Polyline(guide.data(), static_cast<int>(guide.size()));
    }
    CFontObj::DrawHandles(dc, mode);
}

BOOL CArtObj::MoveHandleTo(int handle, int x, int y)
{
    if (handle <= 8)
    {
        m_nLayoutDirty = 3;
        return CFontObj::MoveHandleTo(handle, x, y);
    }
    // The point back into the unturned frame.
    const CPoint c = GetNormalRect().CenterPoint();
    CPoint p(x, y);
    // This is the inverse of TurnedPoint for each quarter turn. At 90 degrees it maps (c.x, c.y+1)
    // back to (c.x+1, c.y).
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        p = CPoint(c.x + (y - c.y), c.y - (x - c.x));
        break;
    case 180:
        p = CPoint(2 * c.x - x, 2 * c.y - y);
        break;
    case 270:
        p = CPoint(c.x - (y - c.y), c.y + (x - c.x));
        break;
    default:
        break;
    }
    const CRect r = UnturnedRect();
    const int index = handle - 9;
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        if (index > 1)
            return FALSE;
        const int k = index * 2;
        const int halfW = std::max(1, r.Width() / 2);
        const int halfH = std::max(1, r.Height() / 2);
        // Percentages are measured from the centre toward the handle. For example, halfW 100 and a
        // point 90 left of centre give 90, which is then clamped to 10..95.
        m_anControl[k] = std::clamp(int((c.x - p.x) * 100 / halfW), 10, 95);
        m_anControl[k + 1] = std::clamp(int((c.y - p.y) * 100 / halfH), 10, 95);
        m_nLayoutDirty = 3;
        return TRUE;
    }
    const int pairs = m_nArtShape == 0 ? 2 : 3;
    if (index >= 2 * pairs)
        return FALSE;
    // Height 200 with the point 160 above the bottom gives 80.
    const int percent = r.Height() > 0 ? int((r.bottom - p.y) * 100 / r.Height()) : 0;
    const bool upper = index < pairs;
    const int partner = upper ? index + pairs : index - pairs;
    // An upper handle stays 5 above its partner and at most 95; a lower one
    // at least 5 and 5 below its partner.
    const int value = upper ? std::clamp(percent, m_anControl[partner] + 5, 95)
                            : std::clamp(percent, 5, m_anControl[partner] - 5);
    m_anControl[index] = value;
    // In shape 5, the outer handles of a row mirror each other (0 with 2, 3 with 5). The middle
    // handles 1 and 4 move alone.
    if (m_nArtShape == 5 && index % 3 != 1)
        m_anControl[index % 3 == 0 ? index + 2 : index - 2] = value;
    m_nLayoutDirty = 3;
    return TRUE;
}

BOOL CArtObj::Intersects(const RECT& rect) const
{
    if (!CFontObj::Intersects(rect))
        return FALSE;
    // Both moved to the object's origin keeps the region small.
    const CRect own = GetNormalRect();
    CRect probe = Normalized(rect);
    probe.OffsetRect(-own.left, -own.top);
    // The probe is widened to at least 1 by 1 so that an empty rectangle can still be tested.
    probe.right = std::max(probe.right, probe.left + 1);
    probe.bottom = std::max(probe.bottom, probe.top + 1);
    auto moved = [&own](POINT p) { return POINT{p.x - own.left, p.y - own.top}; };
    CRgn region;
    std::vector<POINT> outline;
    switch (m_nArtShape)
    {
    case 0:
    case 1:
    {
        const int pairs = m_nArtShape == 0 ? 2 : 3;
        // The outline runs through the upper handles left to right, then the lower ones right to
        // left. With two pairs that is handles 9, 10, 12, 11, which closes the band as one
        // polygon.
        for (int handle = 9; handle < 9 + pairs; ++handle)
            outline.push_back(moved(GetHandlePoint(handle, 1)));
        for (int handle = 8 + 2 * pairs; handle >= 9 + pairs; --handle)
            outline.push_back(moved(GetHandlePoint(handle, 1)));
        region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING);
        break;
    }
    case 2:
    case 3:
    {
        // The outer guide about the centre, turned with the object.
        const CPoint c = own.CenterPoint();
        const CPoint p = ControlPoint(9);
        // Both within the clamped reach of ControlPoint: no overflow.
        int rx = std::abs(c.x - p.x);
        int ry = std::abs(c.y - p.y);
        // The radii come from the unturned frame, so they are exchanged for a quarter turn before
        // the box is built.
        if (m_nRotation == 90 || m_nRotation == 270)
            std::swap(rx, ry);
        const CRect box(moved({c.x - rx, c.y - ry}), moved({c.x + rx, c.y + ry}));
        if (m_nArtShape == 2)
            region.CreateEllipticRgnIndirect(&box);
        else
            region.CreateRectRgnIndirect(&box);
        break;
    }
    default:
    {
        // Round the band: the upper curve left to right, the lower one
        // back. Arch pieces run from each outer handle to the middle one.
        const auto guides = GetGuides(own);
        auto walk = [&](size_t k, bool backwards)
        {
            if (backwards)
                for (auto q = guides[k].rbegin(); q != guides[k].rend(); ++q)
                    outline.push_back(moved(*q));
            else
                for (POINT q : guides[k])
                    outline.push_back(moved(q));
        };
        // With any other number of guides the outline stays empty.
        if (guides.size() == 4)
        {
            walk(0, false);
            walk(1, true);
            walk(3, false);
            walk(2, true);
        }
        else if (guides.size() == 2)
        {
            walk(0, false);
            walk(1, true);
        }
        region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE);
        break;
    }
    }
    return region.RectInRegion(&probe);
}

POINT CArtObj::ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start)
{
    if (handle <= 8)
        return CFontObj::ConstrainHandlePoint(handle, point, mode, start);
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        // Onto the diagonal through the centre: equal percentages across
        // and down, whatever the turn.
        const CPoint c = GetNormalRect().CenterPoint();
        const POINT corner = GetHandlePoint(1, mode);
        const double dx = corner.x - c.x;
        const double dy = corner.y - c.y;
        const double along = dx * dx + dy * dy;
        // The point is projected onto the line from the centre through handle 1. Here t is the dot
        // product over the squared length, and 0 when that corner sits at the centre.
        const double t = along > 0 ? ((point.x - c.x) * dx + (point.y - c.y) * dy) / along : 0.0;
        point = {static_cast<LONG>(std::lround(c.x + t * dx)),
                 static_cast<LONG>(std::lround(c.y + t * dy))};
        MoveHandleTo(handle, point.x, point.y);
        return GetHandlePoint(handle, mode);
    }
    // A handle the shape does not have is returned unchanged.
    if (!MoveHandleTo(handle, point.x, point.y))
        return point;
    // Shapes 1 and 4 pair their outer handles here. Shape 5 pairs them inside MoveHandleTo
    // instead.
    if (m_nArtShape == 1 || m_nArtShape == 4)
    {
        const int index = handle - 9;
        if (index % 3 != 1)
        {
            // The other outer handle of the same curve takes the same
            // percentage, within its own pair's rules.
            const int other = index % 3 == 0 ? index + 2 : index - 2;
            const bool upper = other < 3;
            const int partner = m_anControl[upper ? other + 3 : other - 3];
            m_anControl[other] = upper ? std::clamp(m_anControl[index], partner + 5, 95)
                                       : std::clamp(m_anControl[index], 5, partner - 5);
        }
    }
    return GetHandlePoint(handle, mode);
}

BOOL CArtObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    // The base result is what gets returned. The art switches are copied only from another art
    // object, but the layout is marked dirty either way.
    const BOOL result = CFontObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CArtObj*>(from))
    {
        // Another shape's percentages mean other handles (a bent band's
        // would close a straight band at its left end): a new shape starts
        // from its own.
        if (other->m_nArtShape != m_nArtShape)
        {
            m_nArtShape = other->m_nArtShape;
            SetShapeDefaults();
        }
        m_nOrientation = other->m_nOrientation;
        m_bFitToPath = other->m_bFitToPath;
        m_bFitToFrame = other->m_bFitToFrame;
        m_bReverse = other->m_bReverse;
        m_bShowGuides = other->m_bShowGuides;
    }
    m_nLayoutDirty = 3;
    return result;
}

CTlObj* CArtObj::Clone() const
{
    // The base clone is cast to CArtObj without a check. Only a null result is caught.
    auto* copy = static_cast<CArtObj*>(CFontObj::Clone());
    if (copy == nullptr)
        return nullptr;
    copy->m_nArtShape = m_nArtShape;
    copy->m_nOrientation = m_nOrientation;
    copy->m_nSpacing = m_nSpacing;
    copy->m_bReverse = m_bReverse;
    copy->m_bFitToPath = m_bFitToPath;
    copy->m_bFitToFrame = m_bFitToFrame;
    copy->m_bShowGuides = m_bShowGuides;
    copy->m_strArtText = m_strArtText;
    copy->m_anControl = m_anControl;
    copy->m_bKeepTextColour = m_bKeepTextColour;
    copy->m_nLayoutDirty = 3;
    return copy;
}

BOOL CArtObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    const BOOL result = CFontObj::ApplyPanel(mask, value, panel);
    m_nLayoutDirty = 3;
    return result;
}

int CArtObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    // Code 4 answers 0 while the object is bound and 1 otherwise. The other codes here return
    // fixed values.
    case 4:
        return IsBound() ? 0 : 1;
    case 14:
        return 0x402FF;
    case 22:
        return 197;
    default:
        return CFontObj::QueryState(code, arg, out);
    }
}

bool CArtObj::RefuseImport(const char* why)
{
    // This always returns false, and callers pair it with 0 through the comma operator.
    m_strImportError = CString("The art text record cannot be read: ") + why + ".";
    return false;
}

int CArtObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    // The tag, common record and art settings are read in file order. The style, orientation and
    // spacing are checked before any art member is set.
    m_strImportError.Empty();
    BYTE tag[2];
    if (!ReadExact(file, tag, sizeof tag))
        return RefuseImport("it is cut short before its tag"), 0;
    if (Le16(tag) != kOlderTag)
        return RefuseImport("its tag is not that of an art text"), 0;
    BYTE common[kCommonRecordSize];
    if (!ReadImportRecord(file, version, header, common))
        return RefuseImport("its common part is cut short or its file has no resolution"), 0;
    BYTE block[kOlderSettingsSize];
    if (!ReadExact(file, block, sizeof block))
        return RefuseImport("its art settings are cut short"), 0;
    const int style = Le16(block + kOlderStyleAt);
    if (style >= static_cast<int>(std::size(kOlderArtStyles)))
        return RefuseImport("its art style is unknown"), 0;
    const int orientation = Le16(block + kOlderOrientationAt);
    if (orientation > 5)
        return RefuseImport("its orientation is unknown"), 0;
    const int spacing = Le16s(block + kOlderSpacingAt);
    if (spacing < -kOlderMaxSpacing || spacing > kOlderMaxSpacing)
        return RefuseImport("its letter spacing is out of range"), 0;

    const OlderArtStyle& older = kOlderArtStyles[style];
    m_nArtShape = older.shape;
    m_anControl = older.control;
    // Only the last table entry adds a turn, and the sum is kept below 360.
    m_nRotation = (m_nRotation + older.rotation) % 360;
    if (older.part == RectPart::centredSquare)
    {
        const CRect r = GetNormalRect();
        const int side = std::min(r.Width(), r.Height());
        const CPoint c = r.CenterPoint();
        m_rect =
            CRect(c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side);
    }
    m_nOrientation = orientation;
    m_nSpacing = spacing;
    const WORD switches = Le16(block + kOlderSwitchesAt);
    // Bits 0 to 3 of the switch word set reverse, fit to path, fit to frame and show guides.
    m_bReverse = (switches & 1) ? 1 : 0;
    m_bFitToPath = (switches & 2) ? 1 : 0;
    m_bFitToFrame = (switches & 4) ? 1 : 0;
    m_bShowGuides = (switches & 8) ? 1 : 0;

    const WORD fontStyle = Le16(block + kOlderFontStyleAt);
    m_font.lf.lfItalic = (fontStyle & 1) ? 1 : 0;
    // Bit 0 sets italic, and bit 1 chooses weight 700 over 400. A size of 0 keeps the current
    // size.
    m_font.lf.lfWeight = (fontStyle & 2) ? 700 : 400;
    const int size = Le16(block + kOlderSizeAt);
    if (size > 0)
        m_font.SetSize(size);
    m_font.textColor = m_logpen.lopnColor;
    RefreshStyleFlags();

    // The text: up to 32 bytes, ended early by a zero.
    const char* text = reinterpret_cast<const char*>(block + kOlderTextAt);
    // strnlen stops at 32 bytes, so text filling all 32 needs no terminating zero.
    const size_t length = strnlen(text, kOlderTextSize);
    m_strArtText = CString(text, static_cast<int>(length));
    m_nLayoutDirty = 3;
    // The result is the count of bytes read: the 2-byte tag, the common record and the 44-byte
    // block.
    return 2 + kCommonRecordSize + kOlderSettingsSize;
}

BOOL CArtObj::SetRect(const RECT& rect)
{
    m_nLayoutDirty = 3;
    return CFontObj::SetRect(Normalized(rect));
}

BOOL CArtObj::SetMergeField(int field)
{
    CFontObj::SetMergeField(field);
    // The binding changed: what the object shows comes from elsewhere now.
    m_bChanged = 1;
    m_nLayoutDirty = 3;
    return TRUE;
}

BOOL CArtObj::SetRotation(int degrees)
{
    m_nLayoutDirty = 3;
    return CFontObj::SetRotation(degrees);
}

void CArtObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // The loading branch reads fields in this same order, ending with the six control
        // percentages. Changing either branch alone breaks files in both directions.
        ar << kRecordVersion << m_strArtText << m_nArtShape << m_nOrientation << m_bShowGuides
           << m_bFitToPath << m_bFitToFrame << m_nSpacing << m_bReverse;
        for (int value : m_anControl)
            ar << value;
        return;
    }
    const DWORD version = LoadDword(ar);
    ar >> m_strArtText;
    m_nArtShape = LoadByte(ar);
    m_nOrientation = LoadInt(ar);
    m_bShowGuides = LoadInt(ar);
    m_bFitToPath = LoadInt(ar);
    m_bFitToFrame = LoadInt(ar);
    m_nSpacing = LoadInt(ar);
    m_bReverse = LoadInt(ar);
    for (int& value : m_anControl)
        value = LoadInt(ar);
    // Loaded percentages are bounded before any handle or layout uses them.
    BoundControls();
    // Version-0 rings gain 90 degrees, and the orientation steps back: 2 becomes 1, 3 becomes 2, 4
    // becomes 3, and 1 wraps to 4.
    if (version == 0 && m_nArtShape == 2)
    {
        // Older rings stood a quarter turn further with the orientation one
        // step ahead.
        m_nRotation = (m_nRotation + 90) % 360;
        if (m_nOrientation >= 2 && m_nOrientation <= 4)
            --m_nOrientation;
        else if (m_nOrientation == 1)
            m_nOrientation = 4;
    }
    m_nLayoutDirty = 3;
}

CString CArtObj::GetTypeName() const
{
    return objectstrings::LoadAfterLineFeed(objectstrings::kArtText);
}

BOOL CArtObj::ChangeFont(UINT code, int mask, const FontRecord& font)
{
    const BOOL result = CFontObj::ChangeFont(code, mask, font);
    m_nLayoutDirty = 3;
    return result;
}

void CArtObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // The percentages are saved around the base tracking and restored afterwards, so tracking
    // never leaves them changed.
    const std::array<int, 6> control = m_anControl;
    CFontObj::TrackHandle(dc, handle, x, y, mode, out);
    m_anControl = control;
    m_nLayoutDirty = 3;
}
