// The art text's layout along its guides, the character runs and drawing.

#include "base/AnsiCodePage.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/ArtObj.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cmath>

namespace
{

// Pi and two pi to eight significant figures; angles below are in tenths of a degree, so
// kTenthsPerRadian is 1800 / pi.
constexpr double kArtPi = 3.1415927;
constexpr double kArtTwoPi = 6.2831855;
constexpr double kTenthsPerRadian = 572.95776;
// Fractions along the advance and across the band, as single-precision
// values.
constexpr double kLow = static_cast<double>(0.15f);
// kHigh is 1 - kLow. The layouts sample a character's advance at kLow for orientation 2 and kHigh
// for orientation 4, and place it across the band at kHigh for orientation 3 and kLow otherwise,
// unless quarter-turned.
constexpr double kHigh = static_cast<double>(0.85f);

// Geometry from a damaged file can be anything: positions are kept within
// reach of any label instead of overflowing.
int ToInt(double value)
{
    // NaN would pass through std::clamp and make the cast undefined, so it becomes 0. The bound of
    // 2^30 keeps the sum of two clamped values within int; for example, 5e9 becomes 1073741824.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1073741824.0, 1073741824.0));
}

// A point on a guide, with the unnormalised vector of its segment; a line of fewer than two points
// gives the origin with direction (1, 0).
struct GuidePoint
{
    double x = 0;
    double y = 0;
    double dx = 1; // direction of the segment that holds the point
    double dy = 0;
};

double Distance(POINT a, POINT b)
{
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

// The sum of the segment lengths; 0 for fewer than two points.
double Length(const std::vector<POINT>& line)
{
    double length = 0;
    for (size_t i = 1; i < line.size(); ++i)
        length += Distance(line[i - 1], line[i]);
    return length;
}

// The point at `along` on a polyline; beyond its ends the first or last
// segment goes on straight.
GuidePoint PointAt(const std::vector<POINT>& line, double along)
{
    GuidePoint p;
    if (line.size() < 2)
        return p;
    size_t i = 1;
    double before = 0;
    // The loop never tests the last segment, so a distance past the end (or before the start)
    // lands on the last (or first) segment with t outside 0..1. For example, on
    // (0,0),(10,0),(10,10) with along 25, the first segment ends at 10, and the second gives t =
    // 1.5 and the point (10,15).
    for (; i + 1 < line.size(); ++i)
    {
        const double segment = Distance(line[i - 1], line[i]);
        if (along < before + segment)
            break;
        before += segment;
    }
    const POINT a = line[i - 1];
    const POINT b = line[i];
    // Repeated points would give a zero length; the floor avoids dividing by it.
    const double segment = std::max(1e-9, Distance(a, b));
    const double t = (along - before) / segment;
    p.dx = b.x - a.x;
    p.dy = b.y - a.y;
    p.x = a.x + t * p.dx;
    p.y = a.y + t * p.dy;
    return p;
}

} // namespace

int CArtObj::AlongSize(const ArtChar& c) const
{
    // Quarter-turned characters stack their heights along the guide, not their widths.
    return IsQuarterTurned() ? c.measuredHeight : c.measuredWidth;
}

void CArtObj::Measure()
{
    m_chars.clear();
    // A lead byte of the system's code page takes its trail byte.
    const std::string_view text(m_strArtText.GetString(), m_strArtText.GetLength());
    // Stops at kMaxChars characters; a double-byte character counts once.
    for (size_t i = 0; i < text.size() && ToInt(m_chars.size()) < kMaxChars; ++i)
    {
        WORD code = static_cast<BYTE>(text[i]);
        if (AnsiCodePage::CharLength(text, i) == 2)
            code = static_cast<WORD>(code << 8 | static_cast<BYTE>(text[++i]));
        ArtChar c;
        c.code = code;
        m_chars.push_back(std::move(c));
    }
    // Reversal comes before measuring, so m_naturalLength and the character order agree.
    if (m_bReverse)
        std::reverse(m_chars.begin(), m_chars.end());
    m_naturalLength = 0;
    for (ArtChar& c : m_chars)
    {
        // Each character is measured alone, in a copy of the object's font at kMeasureSize with
        // lfWidth 0 (the font's default aspect). The sizes are therefore comparable, and the
        // layouts only scale them.
        FontRecord font = m_font;
        font.SetSize(kMeasureSize);
        font.lf.lfWidth = 0;
        c.run = std::make_unique<CTlString>(font);
        c.run->Add(c.code);
        c.run->Measure();
        c.measuredWidth = c.run->m_nAdvance;
        c.measuredHeight = c.run->m_nLineHeight;
        m_naturalLength += AlongSize(c);
    }
}

// Sizes the character's cell to a band of bandHeight and returns the step along the guide, or -1
// on failure. Unfitted text takes the full advance; fitted text shrinks its width (or height when
// quarter-turned) so that the cell plus its spacing share equals the advance. For example, with
// band 20, a measured 10 x 20 cell, spacing 1 and advance 26: the width becomes 10, v becomes 13,
// and the width becomes 26 * 10 / 13 = 20.
int CArtObj::FitChar(ArtChar& c, double bandHeight, int advance) const
{
    const bool quarter = IsQuarterTurned();
    c.width = c.measuredWidth;
    c.height = c.measuredHeight;
    // A zero or negative measured height would divide by zero below.
    if (c.height <= 0)
        return -1;
    if (!(m_bFitToPath && quarter))
        c.width = std::max(1, ToInt(bandHeight * c.width / c.height));
    else
        c.height = std::max(1, ToInt(bandHeight));
    const int w = m_bFitToPath ? (quarter ? c.height : c.width) : advance;
    // Only a stretch of 0 fails: a negative spacing of older files (below
    // -3) gives a negative one, and such a text still draws.
    const int v = ToInt((1 + 0.3 * Spacing()) * w);
    if (v == 0)
        return -1;
    c.height = ToInt(bandHeight);
    if (m_bFitToPath)
    {
        // The product is taken in 64 bits, because an advance times a height can exceed int.
        if (quarter)
            c.height = ToInt(static_cast<long long>(advance) * c.height / v);
        else
            c.width = ToInt(static_cast<long long>(advance) * c.width / v);
    }
    if (c.width == 0 || c.height == 0)
        return -1;
    // Unfitted quarter-turned characters step by the band height, since that is their along-guide
    // size.
    return (!m_bFitToPath && quarter) ? ToInt(bandHeight) : advance;
}

// When exchanging, a double-byte character (code above 0xFF) gets half the former height as its
// width. The angle starts from the object's rotation, converted from degrees to tenths and
// negated.
void CArtObj::OrientChar(ArtChar& c, bool exchange) const
{
    if (exchange)
    {
        const int formerHeight = c.height;
        c.height = c.width;
        c.width = c.code > 0xFF ? formerHeight / 2 : formerHeight;
    }
    c.angle = -10 * m_nRotation;
    // Orientations 1 to 4 add 0, -900, -1800 and -2700.
    if (m_nOrientation >= 1 && m_nOrientation <= 4)
        c.angle += 900 - 900 * m_nOrientation;
}

// Requires at least one character. The spacing share, 0.3 * Spacing() of the scaled sum, is split
// into n - 1 equal gaps; a single character gets no gap, but its total still grows by the share.
// For example, a sum of 100, spacing 1 and 5 characters give a gap of 7.5 and a total of 130.
void CArtObj::SpreadOver(double scale, double& total, double& gap) const
{
    double sum = 0;
    for (const ArtChar& c : m_chars)
        sum += scale * AlongSize(c);
    const size_t n = m_chars.size();
    gap = 0;
    if (n == 1)
        total = sum * (1 + Spacing() * 0.3);
    else
    {
        gap = sum * Spacing() * 0.3 / double(n - 1);
        total = sum + gap * double(n - 1);
    }
}

// Lays the characters along the lower guide. Each is sampled on the upper guide at the same
// fraction of its length, so guides of different length stay matched, and the band depth there
// sizes the character.
bool CArtObj::LayOutBand()
{
    std::vector<POINT> upper;
    std::vector<POINT> lower;
    if (m_nArtShape == 0)
    {
        upper = {ControlPoint(9), ControlPoint(10)};
        lower = {ControlPoint(11), ControlPoint(12)};
    }
    else
    {
        upper = {ControlPoint(9), ControlPoint(10), ControlPoint(11)};
        lower = {ControlPoint(12), ControlPoint(13), ControlPoint(14)};
    }
    const double length = Length(lower);
    // A lower guide shorter than one unit fails the layout.
    if (length < 1)
        return false;
    const double upperLength = Length(upper);
    double scale = 0;
    double start = 0;
    double gap = 0;
    // Fitted text is scaled so that its natural length fills the lower guide; otherwise it is
    // scaled by the mean band depth and centred.
    if (m_bFitToPath)
        scale = length / std::max(1.0, m_naturalLength);
    else
    {
        // The first character's cross-band size sets the scale: its width when quarter-turned, its
        // height otherwise.
        const int base = IsQuarterTurned() ? m_chars[0].measuredWidth : m_chars[0].measuredHeight;
        double mean = 0;
        if (m_nArtShape == 0)
            mean = (Distance(upper[0], lower[0]) + Distance(upper[1], lower[1])) / 2;
        else
            mean = (Distance(upper[0], lower[0]) + Distance(upper[2], lower[2]) +
                    2 * Distance(upper[1], lower[1])) /
                   4;
        scale = mean / std::max(1, base);
        double total = 0;
        SpreadOver(scale, total, gap);
        start = (length - total) / 2;
    }
    // fa is the fraction of a character's advance where the guides are sampled; fb is the fraction
    // of the way from the lower guide to the upper one where its base point sits.
    const double fa = m_nOrientation == 2 ? kLow : m_nOrientation == 4 ? kHigh : 0.5;
    const double fb = IsQuarterTurned() ? 0.5 : m_nOrientation == 3 ? kHigh : kLow;
    double offset = start;
    for (ArtChar& c : m_chars)
    {
        const int a = ToInt(std::lround(AlongSize(c) * scale));
        const double anchor = offset + fa * a;
        const GuidePoint pl = PointAt(lower, anchor);
        // The same fraction of the upper guide's length as of the lower one.
        const GuidePoint pu = PointAt(upper, anchor / length * upperLength);
        const double h = std::hypot(pu.x - pl.x, pu.y - pl.y);
        const int moved = FitChar(c, h, a);
        if (moved < 0)
            return false;
        OrientChar(c, IsQuarterTurned());
        // Orientations 0 and 5 follow the guide. atan2(dx, dy) is measured from the +y axis, so a
        // segment running in +x gives 900 - 900 = 0, and one running in +y gives -900.
        if (m_nOrientation == 0 || m_nOrientation == 5)
            c.angle += ToInt(std::lround(std::atan2(pl.dx, pl.dy) * kTenthsPerRadian)) - 900;
        c.x = ToInt(pl.x + fb * (pu.x - pl.x));
        c.y = ToInt(pl.y + fb * (pu.y - pl.y));
        // The next character starts after this one's step and the gap.
        offset += moved + gap;
    }
    return true;
}

// Turned text gets p9 and p10 sorted per axis, so p9 is the smaller corner whatever way the
// handles were dragged.
CArtObj::CornerControls CArtObj::GetCornerControls() const
{
    CornerControls c{ControlPoint(9), ControlPoint(10), UnturnedRect(),
                     m_nOrientation >= 1 && m_nOrientation <= 4};
    // Turned text runs round the band whichever way the handles cross.
    if (c.turned)
    {
        if (c.p9.x > c.p10.x)
            std::swap(c.p9.x, c.p10.x);
        if (c.p9.y > c.p10.y)
            std::swap(c.p9.y, c.p10.y);
    }
    return c;
}

// Lays the characters along the inner ellipse about the unturned rectangle's centre. Its half-axes
// ix and iy come from handle 10, and the outer ones from handle 9. The path length is taken as a
// circle of radius ri, and angle 0 is at (cx, cy + iy).
bool CArtObj::LayOutRing()
{
    auto [p9, p10, r, turned] = GetCornerControls();
    double cx = (r.left + r.right) / 2;
    double cy = (r.top + r.bottom) / 2;
    const double ox = cx - p9.x;
    const double oy = cy - p9.y;
    const double ro = std::hypot(ox, oy);
    double ix = cx - p10.x;
    double iy = cy - p10.y;
    double ri = std::hypot(ix, iy);
    // A handle on the centre gives no ellipse and fails.
    if (ro <= 0 || ri <= 0)
        return false;
    const double length = ri * kArtTwoPi;
    const double fa = m_nOrientation == 2 ? kLow : m_nOrientation == 4 ? kHigh : 0.5;
    const double fb = IsQuarterTurned() ? 0.5 : m_nOrientation == 3 ? kHigh : kLow;
    // For turned text, the inner vector becomes the mean of the two, and the centre shifts by fa
    // and 1 - fb of the handles' offset.
    if (turned)
    {
        // The inner guide moves into the band.
        const int dx = ToInt((p10.x - p9.x) * fa);
        const int dy = ToInt((p10.y - p9.y) * (1 - fb));
        cx = p9.x + dx + ToInt((ox + ix) * 0.5);
        cy = p9.y + dy + ToInt((oy + iy) * 0.5);
        ix = ToInt((ox + ix) * 0.5);
        iy = ToInt((oy + iy) * 0.5);
        ri = std::hypot(ix, iy);
        if (ri <= 0)
            return false;
    }
    double scale = 0;
    double start = 0;
    double gap = 0;
    if (m_bFitToPath)
        scale = length / std::max(1.0, m_naturalLength);
    else
    {
        // By the first character's height, turned or not.
        const int base = m_chars[0].measuredHeight;
        scale = (ro - ri) / std::max(1, base);
        double total = 0;
        SpreadOver(scale, total, gap);
        // The difference is truncated to an int before halving, so start is a whole number.
        start = ToInt(length - total) / 2;
    }
    for (ArtChar& c : m_chars)
    {
        const int a = ToInt(scale * AlongSize(c) + 0.5);
        // a / 2 is integer division: a = 7 places the character's middle at 3.
        const double place = start + a / 2;
        double theta = place / length * kArtTwoPi;
        // Orientation 5 runs the other way, starting from pi.
        if (m_nOrientation == 5)
            theta = kArtPi - theta;
        const double qx = cx - std::sin(theta) * ix;
        const double qy = cy + std::cos(theta) * iy;
        const double outerX = cx - std::sin(theta) * ox;
        const double outerY = cy + std::cos(theta) * oy;
        const double h = std::hypot(outerX - qx, outerY - qy);
        c.x = ToInt(qx);
        c.y = ToInt(qy);
        const int moved = FitChar(c, h, a);
        if (moved < 0)
            return false;
        OrientChar(c, IsQuarterTurned());
        if (m_nOrientation == 0 || m_nOrientation == 5)
            c.angle += ToInt(std::atan2(outerX - qx, outerY - qy) * kTenthsPerRadian - 1800);
        // Turned characters get their cell rebuilt from the advance a, the radial depth h and the
        // sine of theta, with width and height roles depending on the orientation pair.
        if (turned)
        {
            const int k = ToInt(a - h);
            const int e = std::min(a, ToInt(h));
            const int j = std::abs(ToInt(std::sin(theta) * k));
            if (m_nOrientation == 1 || m_nOrientation == 3)
                c.height = 2 * (j + e), c.width = ToInt(h) + a - (j + e);
            else
                c.width = j + e, c.height = 2 * (ToInt(h) + a - j - e);
        }
        start += moved + gap;
    }
    return true;
}

// Lays the characters over the width from handle 12 to handle 14 on a sine of half a period (kind
// 1) or a full period (kind 2). Kind 1 has separate right-half amplitudes from handles 11 and 14.
bool CArtObj::LayOutSine(int kind)
{
    const CPoint p9 = ControlPoint(9);
    const CPoint p10 = ControlPoint(10);
    const CPoint p11 = ControlPoint(11);
    const CPoint p12 = ControlPoint(12);
    const CPoint p13 = ControlPoint(13);
    const CPoint p14 = ControlPoint(14);
    const int w = p14.x - p12.x;
    if (w < 1)
        return false;
    // Both guides reach handle 10's and 13's heights where the sine is 1. For kind 2 with w = 200,
    // that is at d = 50; for kind 1, at d = 100, where the right-half values give p11.y - (p11.y -
    // p10.y) = p10.y.
    const double period = kind == 1 ? kArtPi : kArtTwoPi;
    const int upperLeft = p9.y - p10.y;
    const int upperRight = kind == 1 ? p11.y - p10.y : upperLeft;
    const int lowerLeft = p12.y - p13.y;
    const int lowerRight = kind == 1 ? p14.y - p13.y : lowerLeft;
    double scale = 0;
    int start = 0;
    double gap = 0;
    if (m_bFitToPath)
        scale = w / std::max(1.0, m_naturalLength);
    else
    {
        // By the first character's height, turned or not.
        const int base = m_chars[0].measuredHeight;
        // Unfitted text is scaled by the band depth at the left end, from handle 12 to handle 9.
        scale = Distance(p12, p9) / std::max(1, base);
        double total = 0;
        SpreadOver(scale, total, gap);
        start = (w - ToInt(total)) / 2;
    }
    const double fa = m_nOrientation == 2 ? kLow : m_nOrientation == 4 ? kHigh : 0.5;
    const double fb = IsQuarterTurned() ? 0.5 : m_nOrientation == 3 ? kHigh : kLow;
    double running = start;
    for (ArtChar& c : m_chars)
    {
        const int at = ToInt(running);
        const int a = ToInt(scale * AlongSize(c) + 0.5);
        const int d = at + a / 2;
        const double g = std::sin(double(d) / w * period);
        // The half is chosen at the character's middle, d, so a character straddling w / 2 takes
        // one side's amplitude.
        const bool left = d < w / 2;
        const int upperY = (left ? p9.y : p11.y) - ToInt(g * (left ? upperLeft : upperRight));
        const int lowerY = (left ? p12.y : p14.y) - ToInt(g * (left ? lowerLeft : lowerRight));
        const int h = std::abs(upperY - lowerY);
        c.x = ToInt(fa * a) + p9.x + at;
        // The base point sits fb of the depth up from the lower guide.
        c.y = lowerY - ToInt(fb * h);
        const int moved = FitChar(c, h, a);
        if (moved < 0)
            return false;
        OrientChar(c, IsQuarterTurned());
        if (m_nOrientation == 0 || m_nOrientation == 5)
        {
            // The slope of the lower wave over the chord from at to at + 2 * (a / 2), with the
            // amplitude of the half that at lies in, converted to tenths of a degree.
            const int rise = at < w / 2 ? lowerLeft : lowerRight;
            const int y0 = ToInt(std::sin(at * period / w) * rise);
            const int y1 = ToInt(std::sin((at + 2 * (a / 2)) * period / w) * rise);
            c.angle += ToInt(std::atan2(y1 - y0, 2 * (a / 2)) * 572.9577791868204);
        }
        running += moved + gap;
    }
    return true;
}

// Lays the characters round a rectangle: the inner box has corners at handle 10 and its mirror
// through the centre, and the band depth comes from handle 9. Positions run from handle 10's
// corner: [0, g) is the top, [g, g + l) the right side, [g + l, 2g + l) the bottom, and from 2g +
// l on the left side.
bool CArtObj::LayOutFrame()
{
    // Named copies, not a structured binding: the lambdas below capture
    // `turned`, which clang 14 refuses for a binding.
    const CornerControls controls = GetCornerControls();
    const CPoint p9 = controls.p9;
    const CPoint p10 = controls.p10;
    const CRect r = controls.r;
    const bool turned = controls.turned;
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int g = std::abs(2 * p10.x - 2 * cx);
    const int l = std::abs(2 * p10.y - 2 * cy);
    // A box of zero width fails; a zero height is allowed.
    if (g < 1)
        return false;
    const int x10 = p10.x;
    const int y10 = p10.y;
    const int x9 = p9.x;
    const int y9 = p9.y;
    // The corner opposite handle 10, mirrored through the centre.
    const int x10far = 2 * cx - x10;
    const int y10far = 2 * cy - y10;
    const int perimeter = 2 * (g + l);
    double scale = 0;
    int start = 0;
    double gap = 0;
    if (m_bFitToPath)
        scale = perimeter / std::max(1.0, m_naturalLength);
    else
    {
        // By the first character's height, turned or not.
        const int base = m_chars[0].measuredHeight;
        scale = Distance(p10, p9) / std::max(1, base);
        double total = 0;
        SpreadOver(scale, total, gap);
        // Unfitted text is centred on the top side only, not on the whole perimeter.
        start = (g - ToInt(total)) / 2;
    }
    const int o = m_nOrientation;
    double running = start;
    for (ArtChar& c : m_chars)
    {
        const int at = ToInt(running);
        const int a = ToInt(scale * AlongSize(c) + 0.5);
        // Every place below -l lies along the bottom side, and every place
        // from 2g + l on along the left side, the last one: a text longer
        // than the path runs on past the corners, where the frame clips it.
        const int p = at + a / 2;
        // The fractions are reset for each character, because the lambdas below change them per
        // side.
        double fa = o == 2 ? kLow : o == 4 ? kHigh : 0.5;
        double fb = IsQuarterTurned() ? 0.5 : o == 3 ? kHigh : kLow;
        int d = 0;
        int x = 0;
        int y = 0;
        // flag tells OrientChar when to exchange: 0 always, 1 only when quarter-turned, 2 never.
        int flag = 1;
        int turn = 0;
        const bool along13 = o == 1 || o == 3;
        auto complementBoth = [&]
        {
            if (turned)
                fa = 1 - fa, fb = 1 - fb;
        };
        auto exchange = [&]
        {
            if (turned)
            {
                std::swap(fa, fb);
                if (o == 2 || o == 4)
                    fb = 1 - fb;
            }
        };
        const bool leftSide = (p >= -l && p < 0) || p >= 2 * g + l;
        // With g = 100 and l = 50: p = -20 is on the left, p = -60 on the bottom, p = 120 on the
        // right and p = 170 on the bottom.
        const bool bottomSide = p < -l || (p >= g + l && p < 2 * g + l);
        if (bottomSide)
        {
            d = std::abs(y10 - y9);
            complementBoth();
            // On the bottom, x runs leftward from the far corner, one perimeter lap back for
            // negative places.
            x = p < -l ? x10 - ToInt(a * fa) - l - at : l + g + x10far - ToInt(a * fa) - at;
            y = o == 5 ? y10 - ToInt(d * fb) : y10far + ToInt(d * fb);
            flag = 1;
            // Handles crossed vertically turn the text through 1800 so it reads upright on that
            // side.
            if (o == 0 && y9 < y10)
                turn = 1800;
            else if (o == 5 && y10 < y9)
                turn = 1800;
        }
        else if (leftSide)
        {
            d = std::abs(x9 - x10);
            exchange();
            x = x10 - ToInt(d * fb);
            if (p < 0)
                y = o == 5 ? at + ToInt(a * fa) + y10far : y10 - ToInt(a * fa) - at;
            else
                y = o == 5 ? at + ToInt(a * fa) + y10 - 2 * g - l
                           : 2 * g + l + y10far - ToInt(a * fa) - at;
            flag = along13 ? 0 : 2;
            if (o == 0 || o == 5)
                turn = x10 < x9 ? -900 : 900;
        }
        else if (p < g)
        {
            d = std::abs(y9 - y10);
            x = ToInt(a * fa) + x10 + at;
            y = o == 5 ? y10far + ToInt(d * fb) : y10 - ToInt(d * fb);
            flag = 1;
            if (o == 0 && y10 < y9)
                turn = 1800;
            else if (o == 5 && y9 < y10)
                turn = 1800;
        }
        else
        {
            d = std::abs(x9 - x10);
            double j = fa;
            if (turned)
            {
                j = fb;
                fb = fa;
                if (along13)
                    j = 1 - j;
            }
            x = x10far + ToInt(d * fb);
            y = o == 5 ? g + y10far - ToInt(j * a) - at : at + ToInt(j * a) + y10 - g;
            flag = along13 ? 0 : 2;
            if (o == 0 || o == 5)
                turn = x9 < x10 ? -900 : 900;
        }
        c.x = x;
        c.y = y;
        const int moved = FitChar(c, d, a);
        if (moved < 0)
            return false;
        OrientChar(c, flag == 0 || (flag == 1 && IsQuarterTurned()));
        c.angle += turn;
        // The next position starts from the rounded at, so fractions of running are dropped at
        // each character.
        running = at + moved + gap;
    }
    return true;
}

bool CArtObj::LayOut()
{
    // Every layout re-measures the text first.
    Measure();
    m_bLaidOut = false;
    // Empty text succeeds with nothing laid out, and m_bLaidOut stays false.
    if (m_chars.empty())
        return true;
    bool done = false;
    switch (m_nArtShape)
    {
    case 0:
    case 1:
        done = LayOutBand();
        break;
    case 2:
        done = LayOutRing();
        break;
    case 3:
        done = LayOutFrame();
        break;
    case 4:
        done = LayOutSine(1);
        break;
    case 5:
        done = LayOutSine(2);
        break;
    default:
        done = false;
        break;
    }
    if (!done)
    {
        // On failure the characters are dropped, so the box and drawing see none.
        m_chars.clear();
        return false;
    }
    BuildRuns(false);
    m_bLaidOut = true;
    return true;
}

// With moveOnly set, only the runs' positions are redone; their size and rotation stay.
void CArtObj::BuildRuns(bool moveOnly)
{
    for (ArtChar& c : m_chars)
        c.angle = ((c.angle % 3600) + 3600 + 1800) % 3600 - 1800;
    const CPoint centre = GetNormalRect().CenterPoint();
    const double turn = m_nRotation * kArtPi / 180;
    for (ArtChar& c : m_chars)
    {
        CTlString& run = *c.run;
        if (!moveOnly)
        {
            run.m_font = m_font;
            run.SetCharSize(0, c.height);
            // Orientation 5 is turned a further 1800.
            run.SetRotation(-(c.angle + (m_nOrientation == 5 ? 1800 : 0)));
            // A quarter-turned character's width and height were exchanged
            // for the band; its run is upright in its own frame.
            if (IsQuarterTurned())
                run.FitToBox(c.height, c.width, false);
            else
                run.FitToBox(c.width, c.height, false);
        }
        // The base point turned with the object (clockwise on the label).
        const double dx = c.x - centre.x;
        const double dy = c.y - centre.y;
        // Rotates the base point about the object's centre by m_nRotation degrees.
        const double x = centre.x + dx * std::cos(turn) - dy * std::sin(turn);
        const double y = centre.y + dx * std::sin(turn) + dy * std::cos(turn);
        run.PlaceBaselineCentre(x, y, true);
    }
}

BOOL CArtObj::MoveBy(int dx, int dy)
{
    // A refused base move moves nothing here either; otherwise the laid-out characters shift with
    // it without a new layout.
    if (!CFontObj::MoveBy(dx, dy))
        return FALSE;
    for (ArtChar& c : m_chars)
    {
        c.x += dx;
        c.y += dy;
        c.run->MoveBy(dx, dy);
    }
    return TRUE;
}

// Builds the guide polylines for drawing the shape, then rotates them with the object and moves
// them from the object's rectangle onto rect.
std::vector<std::vector<POINT>> CArtObj::GetGuides(const RECT& rect) const
{
    std::vector<std::vector<POINT>> guides;
    // Samples one unit in x per point, with n = |dx| * kind^2 + 2. Kind 1 spans a quarter period
    // over n points and ends near b. Kind 2 spans a full period over four times dx: for a = (0, 0)
    // and b = (50, h), there are 202 points, and the peak is near x = 50.
    auto sinePiece = [](POINT a, POINT b, int kind)
    {
        std::vector<POINT> piece;
        const int n = std::abs(b.x - a.x) * kind * kind + 2;
        const double h = kind == 1 ? 2.0 * n : n / 2.0;
        const int step = b.x >= a.x ? 1 : -1;
        for (int j = 0; j < n; ++j)
            piece.push_back(
                {a.x + step * j, a.y + static_cast<LONG>(std::sin(j / h * kArtPi) * (b.y - a.y))});
        return piece;
    };
    auto p = [this](int handle) -> POINT { return ControlPoint(handle); };
    switch (m_nArtShape)
    {
    case 0:
        guides = {{p(9), p(10)}, {p(11), p(12)}};
        break;
    case 1:
        guides = {{p(9), p(10), p(11)}, {p(12), p(13), p(14)}};
        break;
    case 2:
    case 3:
    {
        const CPoint c = UnturnedRect().CenterPoint();
        // Handles 9 and 10 each give a guide whose half-axes are their offsets from the centre;
        // the ellipse's 73 points repeat the first, closing it.
        for (int handle : {9, 10})
        {
            const CPoint q = p(handle);
            const double rx = std::abs(c.x - q.x);
            const double ry = std::abs(c.y - q.y);
            std::vector<POINT> guide;
            if (m_nArtShape == 3)
                guide = {{LONG(c.x - rx), LONG(c.y - ry)},
                         {LONG(c.x + rx), LONG(c.y - ry)},
                         {LONG(c.x + rx), LONG(c.y + ry)},
                         {LONG(c.x - rx), LONG(c.y + ry)},
                         {LONG(c.x - rx), LONG(c.y - ry)}};
            else
                for (int k = 0; k <= 72; ++k)
                    guide.push_back({static_cast<LONG>(c.x + rx * std::cos(k * kArtTwoPi / 72)),
                                     static_cast<LONG>(c.y + ry * std::sin(k * kArtTwoPi / 72))});
            guides.push_back(guide);
        }
        break;
    }
    case 4:
        // Two upper halves run from handles 9 and 11 toward 10, and two lower ones from 12 and 14
        // toward 13.
        guides = {sinePiece(p(9), p(10), 1), sinePiece(p(11), p(10), 1), sinePiece(p(12), p(13), 1),
                  sinePiece(p(14), p(13), 1)};
        break;
    default:
        guides = {sinePiece(p(9), p(10), 2), sinePiece(p(12), p(13), 2)};
        break;
    }
    // Onto the given rectangle, turned with the object.
    const CRect own = GetNormalRect();
    const CRect target = Normalized(rect);
    const CPoint centre = own.CenterPoint();
    const double turn = m_nRotation * kArtPi / 180;
    for (auto& guide : guides)
        for (POINT& q : guide)
        {
            const double dx = q.x - centre.x;
            const double dy = q.y - centre.y;
            q.x = static_cast<LONG>(
                      std::lround(centre.x + dx * std::cos(turn) - dy * std::sin(turn))) +
                  target.left - own.left;
            q.y = static_cast<LONG>(
                      std::lround(centre.y + dx * std::sin(turn) + dy * std::cos(turn))) +
                  target.top - own.top;
        }
    return guides;
}

void CArtObj::DrawShape(CDC* dc, const RECT& rect)
{
    const auto guides = GetGuides(rect);
    for (const auto& guide : guides)
        dc->Polyline(guide.data(), ToInt(guide.size()));
    // The lines that close the band at its ends.
    if (m_nArtShape != 2 && m_nArtShape != 3 && guides.size() >= 2)
    {
        const auto& upper = guides.front();
        const auto& lower = guides[m_nArtShape == 4 ? 2 : 1];
        const auto& upperEnd = m_nArtShape == 4 ? guides[1] : upper;
        const auto& lowerEnd = m_nArtShape == 4 ? guides[3] : lower;
        const POINT left[2] = {upper.front(), lower.front()};
        const POINT right[2] = {upperEnd.back(), lowerEnd.back()};
        if (m_nArtShape == 4)
        {
            const POINT ends[2] = {upperEnd.front(), lowerEnd.front()};
            dc->Polyline(ends, 2);
        }
        else
            dc->Polyline(right, 2);
        dc->Polyline(left, 2);
    }
}

// Returns the bounding box of all the runs' turned cells, or an empty rectangle when there are no
// characters. The up vector is the baseline direction turned a quarter.
CRect CArtObj::GetCharacterBox() const
{
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const ArtChar& c : m_chars)
    {
        const CTlString& run = *c.run;
        // The run's cell: its advance along the baseline, its ascent above
        // and the rest of its line height below, turned with the run.
        const double angle = run.GetLineAngle() * kArtPi / 1800.0;
        const double ux = std::cos(angle);
        const double uy = -std::sin(angle);
        const double upX = uy;
        const double upY = -ux;
        const double descent = run.m_nLineHeight - run.m_nAscent;
        for (double along : {0.0, double(run.m_nAdvance)})
            for (double up : {double(run.m_nAscent), -descent})
            {
                const double x = run.m_x + along * ux + up * upX;
                const double y = run.m_y + along * uy + up * upY;
                if (!any)
                    left = right = x, top = bottom = y, any = true;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (!any)
        return CRect();
    return CRect(ToInt(std::floor(left)), ToInt(std::floor(top)), ToInt(std::ceil(right)),
                 ToInt(std::ceil(bottom)));
}

// Maps the characters' box onto the frame at the largest scale that keeps their aspect. For
// example, a 100 x 100 box and a 200 x 100 frame give factor 1. It changes the context's mapping,
// which Draw saves and restores around it.
void CArtObj::FitDrawingToFrame(CDC* dc) const
{
    // Natural size: the laid-out characters' own box (factor 1), so the
    // scaled text fills the frame and never spills.
    const CRect natural = GetCharacterBox();
    const CRect frame = GetNormalRect();
    if (natural.Width() <= 0 || natural.Height() <= 0 || frame.Width() <= 0 || frame.Height() <= 0)
        return;
    const double factor = std::min(double(frame.Width()) / natural.Width(),
                                   double(frame.Height()) / natural.Height());
    // The device steps of the present mapping, whatever its mode, then one
    // anisotropic mapping that scales about the box's centre onto the
    // frame's.
    constexpr int kSpan = 1 << 16;
    const CPoint from = natural.CenterPoint();
    POINT steps[2] = {from, {from.x + kSpan, from.y + kSpan}};
    // The device size of a logical span of 2^16 units at the current mapping; scaled by factor, it
    // becomes the viewport extent.
    dc->LPtoDP(steps, 2);
    POINT target = frame.CenterPoint();
    dc->LPtoDP(&target, 1);
    const long long across = std::llround((steps[1].x - steps[0].x) * factor);
    const long long down = std::llround((steps[1].y - steps[0].y) * factor);
    // A zero extent, or one past int, would make an invalid mapping, so the mapping is left as it
    // was.
    if (across == 0 || down == 0 || std::llabs(across) > INT32_MAX || std::llabs(down) > INT32_MAX)
        return;
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(kSpan, kSpan);
    dc->SetViewportExt(static_cast<int>(across), static_cast<int>(down));
    dc->SetWindowOrg(from.x, from.y);
    dc->SetViewportOrg(target.x, target.y);
}

void CArtObj::Draw(CDC* dc, UINT flags)
{
    // A null context draws nothing, not even the base object.
    if (dc == nullptr)
        return;
    {
        // The tools are released at the end of this block, before the base object draws.
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, false);
        // Greyed single-colour drawing: the runs take the context's text
        // colour under flag 0x40.
        constexpr UINT kGreyed = 0x2000 | CTlDrawTools::kSingleColour;
        if ((flags & kGreyed) == kGreyed && !m_bKeepTextColour)
            dc->SetTextColor(RGB(128, 128, 128));
        // The layout is redone lazily, only when marked dirty.
        if (m_nLayoutDirty != 0)
        {
            LayOut();
            m_nLayoutDirty = 0;
        }
        if (m_bLaidOut)
        {
            const int saved = dc->SaveDC();
            const CRect rect = GetNormalRect();
            dc->IntersectClipRect(&rect);
            dc->SetBkMode(TRANSPARENT);
            if (m_bFitToFrame)
                FitDrawingToFrame(dc);
            for (const ArtChar& c : m_chars)
                c.run->DrawCentredGlyph(dc, flags);
            dc->RestoreDC(saved);
        }
    }
    // The base object draws after the characters, over them.
    CFontObj::Draw(dc, flags);
}
