// The arranged text's shapes, its path geometry, layout and drawing.

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/ArrangeObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/TlString.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// A polyline of points given in per cent of the unit square, turned
// clockwise by the rotation within it.
std::unique_ptr<CPolyObj> MakePolyline(std::vector<POINT> points, int rotation)
{
    // Poly type 1 is used for every default line and arch. Each quarter turn maps (x, y) to (100 -
    // y, x): at rotation 90, (0, 100) and (100, 100) become (0, 0) and (0, 100), so the bottom
    // line becomes the left one. Only whole quarter turns are made, so 100 degrees turns once.
    auto poly = std::make_unique<CPolyObj>();
    poly->m_nPolyType = 1;
    for (POINT& p : points)
        for (int turn = rotation; turn >= 90; turn -= 90)
            p = POINT{100 - p.y, p.x};
    poly->m_points = points;
    poly->m_nCapacity = static_cast<int>(points.size());
    // The points live in the unit square; MapPoints later stretches them onto the shape's
    // rectangle.
    poly->m_rcPoints = CRect(0, 0, 100, 100);
    return poly;
}

double Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(bx - ax, by - ay);
}
} // namespace

CRect CArrangeObj::FrameToRect(const CRect& frame) const
{
    const CRect r = GetNormalRect();
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    // A damaged frame can hold any percentage; the rectangle stays within
    // reach of any label.
    auto part = [](long long length, int percent)
    { return length * std::clamp(percent, -10000, 10000) / 100; };
    auto at = [](long long value)
    {
        // Results are clamped to plus or minus 2^30, so they still fit in an int after the
        // object's rectangle is added.
        constexpr long long kFar = 1LL << 30;
        return static_cast<int>(std::clamp(value, -kFar, kFar));
    };
    const long long left = r.left;
    const long long top = r.top;
    const long long right = r.right;
    const long long bottom = r.bottom;
    CRect out;
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        out = CRect(at(right - part(w, frame.bottom)), at(top + part(h, frame.left)),
                    at(right - part(w, frame.top)), at(top + part(h, frame.right)));
        break;
    case 180:
        out = CRect(at(right - part(w, frame.right)), at(bottom - part(h, frame.bottom)),
                    at(right - part(w, frame.left)), at(bottom - part(h, frame.top)));
        break;
    case 270:
        out = CRect(at(left + part(w, frame.top)), at(bottom - part(h, frame.right)),
                    at(left + part(w, frame.bottom)), at(bottom - part(h, frame.left)));
        break;
    default:
        out = CRect(at(left + part(w, frame.left)), at(top + part(h, frame.top)),
                    at(left + part(w, frame.right)), at(top + part(h, frame.bottom)));
        break;
    }
    return Normalized(out);
}

CRect CArrangeObj::RectToFrame(const CRect& rect) const
{
    const CRect r = GetNormalRect();
    const CRect s = Normalized(rect);
    const long long w = std::max(1, r.Width());
    const long long h = std::max(1, r.Height());
    auto px = [&](long long d) { return static_cast<int>(d * 100 / w); };
    auto py = [&](long long d) { return static_cast<int>(d * 100 / h); };
    CRect frame;
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        frame = CRect(py(s.top - r.top), px(r.right - s.right), py(s.bottom - r.top),
                      px(r.right - s.left));
        break;
    case 180:
        frame = CRect(px(r.right - s.right), py(r.bottom - s.bottom), px(r.right - s.left),
                      py(r.bottom - s.top));
        break;
    case 270:
        frame = CRect(py(r.bottom - s.bottom), px(s.left - r.left), py(r.bottom - s.top),
                      px(s.right - r.left));
        break;
    default:
        frame = CRect(px(s.left - r.left), py(s.top - r.top), px(s.right - r.left),
                      py(s.bottom - r.top));
        break;
    }
    return Normalized(frame);
}

void CArrangeObj::MakeDefaultShapes()
{
    // Kind 0 has a straight base along the bottom tenth and a top along the top tenth. Kinds 2 and
    // 3 are rectangle objects of shape 2 or 0, with the base in the middle half and the top
    // filling the object. Any kind other than 1 to 4 becomes 5; kinds 4 and 5 are waves of style 1
    // or 0.
    const int rotation = ((m_nRotation % 360) + 360) % 360;
    switch (m_nKind)
    {
    case 0:
        m_baseFrame = CRect(0, 90, 100, 100);
        m_topFrame = CRect(0, 0, 100, 10);
        m_pBaseShape = MakePolyline({{0, 100}, {100, 100}}, rotation);
        m_pTopShape = MakePolyline({{0, 0}, {100, 0}}, rotation);
        break;
    case 1:
        // The base arches up, the top is bent the other way above it: the
        // band is widest at the ends.
        m_baseFrame = CRect(0, 50, 100, 100);
        m_topFrame = CRect(0, 0, 100, 10);
        m_pBaseShape = MakePolyline({{0, 100}, {50, 0}, {100, 100}}, rotation);
        m_pTopShape = MakePolyline({{0, 0}, {50, 100}, {100, 0}}, rotation);
        break;
    case 2:
    case 3:
    {
        m_baseFrame = CRect(25, 25, 75, 75);
        m_topFrame = CRect(0, 0, 100, 100);
        auto base = std::make_unique<CRectObj>();
        auto top = std::make_unique<CRectObj>();
        base->m_nShape = top->m_nShape = m_nKind == 2 ? 2 : 0;
        m_pBaseShape = std::move(base);
        m_pTopShape = std::move(top);
        break;
    }
    default:
    {
        if (m_nKind != 4)
            m_nKind = 5;
        m_baseFrame = CRect(10, 60, 90, 90);
        m_topFrame = CRect(10, 10, 90, 40);
        auto base = std::make_unique<CSineObj>();
        auto top = std::make_unique<CSineObj>();
        base->m_nStyle = top->m_nStyle = m_nKind == 4 ? 1 : 0;
        m_pBaseShape = std::move(base);
        m_pTopShape = std::move(top);
        break;
    }
    }
    for (CTlObj* shape : {m_pBaseShape.get(), m_pTopShape.get()})
    {
        shape->m_logpen = m_logpen;
        shape->m_logbrush = m_logbrush;
        // Polylines already had their points turned by MakePolyline, so they carry no rotation;
        // the other shapes take the object's rotation.
        shape->m_nRotation = dynamic_cast<CPolyObj*>(shape) ? 0 : rotation;
    }
    // The frames are set but rectangles are not yet, so the shapes are placed last.
    PlaceShapes();
}

void CArrangeObj::PlaceShapes()
{
    // Each shape's rectangle is rebuilt from its frame and the current rectangle and rotation, so
    // this has to follow any change to either.
    auto place = [this](CTlObj* shape, const CRect& frame)
    {
        if (shape == nullptr)
            return;
        CRect r = FrameToRect(frame);
        if (dynamic_cast<CPolyObj*>(shape) != nullptr)
        {
            // A line keeps some extent in both directions.
            const int least = 2 * shape->m_logpen.lopnWidth.x + 1;
            if (r.Width() < least)
                r.right = r.left + least;
            if (r.Height() < least)
                r.bottom = r.top + least;
        }
        shape->m_rect = r;
    };
    place(m_pBaseShape.get(), m_baseFrame);
    place(m_pTopShape.get(), m_topFrame);
}

BOOL CArrangeObj::SetRect(const RECT& rect)
{
    if (!CFontObj::SetRect(rect))
        return FALSE;
    // MoveBy below shifts the shapes directly instead: a move leaves their frames as they are,
    // while a resize has to recompute their rectangles.
    PlaceShapes();
    return TRUE;
}

BOOL CArrangeObj::MoveBy(int dx, int dy)
{
    if (!CFontObj::MoveBy(dx, dy))
        return FALSE;
    for (CTlObj* shape : {m_pBaseShape.get(), m_pTopShape.get()})
        if (shape != nullptr)
            shape->MoveBy(dx, dy);
    return TRUE;
}

BOOL CArrangeObj::SetRotation(int degrees)
{
    const int from = ((m_nRotation % 360) + 360) % 360;
    if (!CFontObj::SetRotation(degrees))
        return FALSE;
    // The turn is the clockwise change actually made by the base call, in 0..359. From 90 to 0 it
    // is 270, which gives three quarter turns of the points.
    const int turn = ((m_nRotation - from) % 360 + 360) % 360;
    for (CTlObj* shape : {m_pBaseShape.get(), m_pTopShape.get()})
    {
        if (auto* poly = dynamic_cast<CPolyObj*>(shape))
        {
            // The points turn inside their own frame.
            const CRect f = poly->m_rcPoints;
            for (POINT& p : poly->m_points)
                for (int t = turn; t >= 90; t -= 90)
                    p = POINT{f.left + (f.bottom - p.y) * f.Width() / std::max(1, f.Height()),
                              f.top + (p.x - f.left) * f.Height() / std::max(1, f.Width())};
        }
        else if (shape != nullptr)
            shape->m_nRotation = m_nRotation;
    }
    // This is called after the points turn, because FrameToRect depends on the new rotation.
    PlaceShapes();
    return TRUE;
}

std::vector<POINT> CArrangeObj::Outline(const CTlObj* shape) const
{
    // With no shape, the object's own rectangle is used.
    const CRect r = shape ? shape->GetNormalRect() : GetNormalRect();
    if (const auto* poly = dynamic_cast<const CPolyObj*>(shape))
        return poly->MapPoints(poly->m_rcPoints, r);
    if (const auto* sine = dynamic_cast<const CSineObj*>(shape))
        return sine->WavePoints(r);
    const auto* rect = dynamic_cast<const CRectObj*>(shape);
    if (rect != nullptr && rect->m_nShape == 2)
    {
        // An ellipse from its top, clockwise.
        std::vector<POINT> points;
        // There are 73 points, 5 degrees apart, starting at the top; the last repeats the first,
        // which closes the path.
        for (int k = 0; k <= 72; ++k)
        {
            const double a = std::numbers::pi / 2 - k * 2 * std::numbers::pi / 72;
            points.push_back(
                {static_cast<LONG>(std::lround(r.CenterPoint().x + r.Width() / 2.0 * std::cos(a))),
                 static_cast<LONG>(
                     std::lround(r.CenterPoint().y - r.Height() / 2.0 * std::sin(a)))});
        }
        return points;
    }
    // A rectangle, clockwise from the middle of the side on top for the
    // object's rotation.
    const CPoint c = r.CenterPoint();
    std::vector<POINT> corners = {
        {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    std::vector<POINT> middles = {{c.x, r.top}, {r.right, c.y}, {c.x, r.bottom}, {r.left, c.y}};
    // The side index is rotation / 90. At 180 the path starts at the bottom middle, goes to the
    // bottom-left, top-left, top-right and bottom-right corners, and returns to the bottom middle,
    // which is clockwise on screen.
    const int side = (((m_nRotation % 360) + 360) % 360) / 90;
    std::vector<POINT> points = {middles[side]};
    for (int k = 0; k < 4; ++k)
        points.push_back(corners[(side + k) % 4]);
    points.push_back(middles[side]);
    return points;
}

double CArrangeObj::PathLength(const CTlObj* shape) const
{
    const std::vector<POINT> outline = Outline(shape);
    // The length is the sum of the straight segment lengths of the outline, the same ones PointOn
    // walks.
    double length = 0;
    for (size_t i = 1; i < outline.size(); ++i)
        length += Distance(outline[i - 1].x, outline[i - 1].y, outline[i].x, outline[i].y);
    return length;
}

CArrangeObj::PathPoint CArrangeObj::PointOn(const CTlObj* shape, double position) const
{
    PathPoint p;
    if (m_nKind == 2)
    {
        // Degrees clockwise from the top onto the ray from the centre.
        const CRect r = shape ? shape->GetNormalRect() : GetNormalRect();
        const double rx = std::max(1.0, r.Width() / 2.0);
        const double ry = std::max(1.0, r.Height() / 2.0);
        // The position in degrees clockwise from the top becomes a mathematical angle: 0 gives 90
        // (the top) and 90 gives 0 (the right). `k` is the ellipse's radius along that ray, 50 on
        // a circle with radius 50.
        const double a = (450.0 - position) * std::numbers::pi / 180;
        const double k =
            1 / std::sqrt(std::pow(std::cos(a) / rx, 2) + std::pow(std::sin(a) / ry, 2));
        const double ux = k * std::cos(a);
        const double uy = k * std::sin(a); // upwards
        p.x = (r.left + r.right) / 2.0 + ux;
        p.y = (r.top + r.bottom) / 2.0 - uy;
        // The tangent for clockwise travel, upwards positive.
        const double tx = uy / (ry * ry);
        const double ty = -ux / (rx * rx);
        // At the top the tangent points right, giving direction 0. At the right it points down,
        // giving atan2 = -900, which becomes 2700 after normalizing.
        p.direction = static_cast<int>(std::lround(std::atan2(ty, tx) * 1800 / std::numbers::pi));
    }
    else
    {
        const std::vector<POINT> outline = Outline(shape);
        double total = 0;
        for (size_t i = 1; i < outline.size(); ++i)
            total += Distance(outline[i - 1].x, outline[i - 1].y, outline[i].x, outline[i].y);
        // The position is a fraction of the whole length. The loop skips zero-length segments, and
        // the last segment takes any remainder, so a position above 1 lies on its extension.
        double along = position * total;
        for (size_t i = 1; i < outline.size(); ++i)
        {
            const POINT a = outline[i - 1];
            const POINT b = outline[i];
            const double segment = Distance(a.x, a.y, b.x, b.y);
            if (segment <= 0)
                continue;
            if (along <= segment || i + 1 == outline.size())
            {
                const double t = along / segment;
                p.x = a.x + t * (b.x - a.x);
                p.y = a.y + t * (b.y - a.y);
                p.direction = static_cast<int>(
                    std::lround(3600 - std::atan2(b.y - a.y, b.x - a.x) * 1800 / std::numbers::pi));
                break;
            }
            along -= segment;
        }
    }
    // Mode 0 keeps the path's direction and mode 1 turns it by half a turn. Modes 2 to 5 ignore
    // the path: (kFixed - rotation) * 10. For example, mode 3 at rotation 0 gives 6300, which is
    // 2700 after normalizing. Any other mode behaves like 0.
    switch (m_nMode)
    {
    case 0:
        break;
    case 1:
        p.direction += 1800;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    {
        static constexpr int kFixed[] = {360, 630, 540, 450};
        p.direction = (kFixed[m_nMode - 2] - m_nRotation) * 10;
        break;
    }
    default:
        break;
    }
    p.direction = ((p.direction % 3600) + 3600) % 3600;
    return p;
}

std::vector<double> CArrangeObj::EllipseSteps() const
{
    std::vector<double> steps(360);
    for (int k = 0; k < 360; ++k)
    {
        const PathPoint a = PointOn(m_pBaseShape.get(), k + 0.5);
        const PathPoint b = PointOn(m_pBaseShape.get(), k + 1.5);
        // Each entry is the length of the base ellipse from degree k + 0.5 to k + 1.5, with at
        // least 0.1, so DegreesAt always advances.
        steps[static_cast<size_t>(k)] = std::max(1.0, Distance(a.x, a.y, b.x, b.y) * 10) / 10;
    }
    return steps;
}

double CArrangeObj::DegreesAt(double distance) const
{
    const std::vector<double> steps = EllipseSteps();
    // The walk starts at the start degree plus the rotation, like the degrees summed in LayOut.
    // Each whole degree subtracts its step length, and the remainder gives a fraction of the last
    // degree. With steps of 2 from 10, a distance of 5 ends at 12.5. The walk stops after 720
    // degrees.
    double degrees = double(m_nStart % 360) + m_nRotation % 360;
    for (int k = 0; k < 720 && distance > 0; ++k)
    {
        const double step =
            steps[static_cast<size_t>(((int(std::floor(degrees)) % 360) + 360) % 360)];
        if (distance < step)
            return degrees + distance / step;
        distance -= step;
        degrees += 1;
    }
    return degrees;
}

int CArrangeObj::GetBandHeight() const
{
    // Without a top shape, the font size is the band height.
    if (!m_pTopShape || !m_pBaseShape)
        return m_font.Size;
    double largest = 0;
    double smallest = 1e18;
    for (int k = 0; k < 4; ++k)
    {
        // The ellipse is sampled at 0, 90, 180 and 270 degrees and its smallest gap is used. Other
        // paths are sampled at 0.125, 0.375, 0.625 and 0.875 of their length, and the mean of the
        // largest and smallest gap is used.
        const double position = m_nKind == 2 ? k * 90.0 : (k + 0.5) / 4;
        const PathPoint a = PointOn(m_pBaseShape.get(), position);
        const PathPoint b = PointOn(m_pTopShape.get(), position);
        const double d = Distance(a.x, a.y, b.x, b.y);
        largest = std::max(largest, d);
        smallest = std::min(smallest, d);
    }
    const double h = m_nKind == 2 ? smallest : (largest + smallest) / 2;
    return static_cast<int>(std::clamp(h, 1.0, 1e7));
}

FontRecord CArrangeObj::RunFont(int height, int bandHeight) const
{
    FontRecord font = m_font;
    font.SetSize(std::max(1, bandHeight));
    font.lf.lfWidth = 0;
    CTlString probe(font);
    probe.Add('x');
    probe.Measure();
    // The character width is the average width of 'x' at the band height, scaled by the width
    // percentage: 40 at 50 per cent gives 20. It stays fixed when the height is changed next.
    font.lf.lfWidth = std::max(1, probe.m_nNaturalAveWidth * std::clamp(m_nWidth, 1, 1000) / 100);
    font.SetSize(std::max(1, height));
    return font;
}

std::unique_ptr<CTlString> CArrangeObj::MeasureText(int height) const
{
    // The whole text is measured at one height with the current spacing. LayOut compares its
    // m_nAdvance with the room on the path.
    auto run = std::make_unique<CTlString>(RunFont(height, height));
    run->m_nSpacing = m_nSpacing;
    const INT_PTR n = m_text.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        run->Add(m_text.GetAt(i));
    run->Measure();
    return run;
}

std::vector<CArrangeObj::Placed> CArrangeObj::LayOut()
{
    std::vector<Placed> placed;
    if (m_text.GetSize() == 0)
        return placed;
    // Without shapes yet, the default ones of the kind are made first.
    if (!m_pBaseShape)
        MakeDefaultShapes();
    const int h = GetBandHeight();
    double available = 0;
    double full = 0;
    // On an ellipse, `full` is one whole turn of steps and `available` sums the degrees from start
    // to end, shifted by the rotation. On other paths, `available` is the part between start and
    // end: a length of 400 with start 10 and end 60 gives 200.
    if (m_nKind == 2)
    {
        const std::vector<double> steps = EllipseSteps();
        // Degrees from a damaged file are taken modulo a turn.
        const int start = ((m_nStart % 360) + 360) % 360;
        int end = ((m_nEnd % 360) + 360) % 360;
        if (end <= start)
            end += 360;
        for (int k = 0; k < 360; ++k)
            full += steps[static_cast<size_t>(k)];
        for (int d = start; d < end; ++d)
            available += steps[static_cast<size_t>((d + m_nRotation % 360 + 360) % 360)];
    }
    else
    {
        full = PathLength(m_pBaseShape.get());
        available = full * (double(m_nEnd) - double(m_nStart)) / 100.0;
    }
    // Too long for the path: less spacing first, then narrower characters.
    m_nSpacing = std::clamp(m_nSpacing, -1000, 1000);
    m_nWidth = std::clamp(m_nWidth, 1, 1000);
    std::unique_ptr<CTlString> run = MeasureText(h);
    while (run->m_nAdvance > available && m_nSpacing >= 1)
    {
        --m_nSpacing;
        run = MeasureText(h);
    }
    if (run->m_nAdvance > available && m_nWidth > 1)
    {
        // The widest width below this one that fits, as lowering it one by
        // one would find, by halving (1 when none fits).
        int fits = 1;
        int tooWide = m_nWidth;
        // With a width of 100 the search tries 50, then narrows the gap between `fits` and
        // `tooWide` until they are neighbours. `fits` is assumed without being measured, so width
        // 1 is kept even when it still overflows.
        while (tooWide - fits > 1)
        {
            m_nWidth = fits + (tooWide - fits) / 2;
            (MeasureText(h)->m_nAdvance > available ? tooWide : fits) = m_nWidth;
        }
        m_nWidth = fits;
        run = MeasureText(h);
    }
    // Arrangement parameter 6 centres the text in the room it may take.
    double pen = m_nFlag == 1 ? (available - run->m_nAdvance) / 2 : 0;
    // Clusters come from the text in its order (a Thai mark stays with its
    // consonant); reversed, the clusters are taken from the last.
    struct Cluster
    {
        int first;
        int count;
        double advance;
    };
    std::vector<Cluster> clusters;
    const int n = static_cast<int>(run->GetSize());
    for (int i = 0; i < n;)
    {
        double advance = run->m_charAdvances[static_cast<size_t>(i)];
        int j = i + 1;
        while (j < n && run->ContinuesCluster(j))
            advance += run->m_charAdvances[static_cast<size_t>(j++)];
        clusters.push_back({i, j - i, advance});
        i = j;
    }
    if (m_bReverse)
        std::reverse(clusters.begin(), clusters.end());
    // Spacing is a percentage of the average character width: 10 with an average of 30 adds 3. It
    // is taken out of each cluster's advance before finding the cluster's middle.
    const double spacing = static_cast<double>(m_nSpacing) * run->m_nNaturalAveWidth / 100;
    for (const Cluster& c : clusters)
    {
        Placed cluster;
        cluster.first = c.first;
        cluster.count = c.count;
        const double middle = pen + (c.advance - spacing) / 2;
        const double position =
            m_nKind == 2 ? DegreesAt(middle) : m_nStart / 100.0 + middle / std::max(1.0, full);
        const PathPoint p = PointOn(m_pBaseShape.get(), position);
        cluster.angle = p.direction;
        cluster.height = h;
        // On a path with a top shape, each cluster's height is its own gap to the top at the same
        // position; an ellipse keeps the band height.
        if (m_nKind != 2 && m_pTopShape)
        {
            const PathPoint top = PointOn(m_pTopShape.get(), position);
            cluster.height =
                static_cast<int>(std::clamp(Distance(p.x, p.y, top.x, top.y), 1.0, 1e7));
        }
        const double angle = p.direction * std::numbers::pi / 1800;
        // The point moves across the text direction by the offset as a percentage of the band
        // height. At direction 0, a band of 40 with offset 50 moves it 20 units up.
        cluster.x = p.x - std::sin(angle) * h * double(m_nOffset) / 100;
        cluster.y = p.y - std::cos(angle) * h * double(m_nOffset) / 100;
        placed.push_back(cluster);
        pen += c.advance;
    }
    return placed;
}

namespace
{
// How much wider than high the device shows a logical unit, in per cent;
// 100 on a square mapping.
int AspectPercent(const CDC* dc)
{
    const CSize window = dc->GetWindowExt();
    const CSize viewport = dc->GetViewportExt();
    // A degenerate mapping counts as square. For example, a viewport of 2:1 against a square
    // window gives 200, and the character width is then halved below.
    if (window.cx == 0 || window.cy == 0 || viewport.cy == 0)
        return 100;
    const double sx = std::abs(double(viewport.cx) / window.cx);
    const double sy = std::abs(double(viewport.cy) / window.cy);
    const double percent = sx * 100 / sy;
    return static_cast<int>(std::clamp(std::lround(percent), 1L, 100000L));
}
} // namespace

void CArrangeObj::Draw(CDC* dc, UINT flags)
{
    if (dc == nullptr)
        return;
    // Double-byte text read in a single-byte font is drawn in the stored
    // multi-byte font.
    TakeMultiByteFontForText();
    // The saved state keeps the clip and the background mode from outlasting this drawing.
    const int saved = dc->SaveDC();
    const CRect rect = GetNormalRect();
    dc->IntersectClipRect(&rect);
    const std::vector<Placed> placed = LayOut();
    // The guides show the shapes while the pen is off.
    const LOGPEN pen = m_logpen;
    // Pen style 5 is GDI's PS_NULL. With guides on, the shapes draw with style 0 (PS_SOLID)
    // instead, and the object's pen is restored afterwards.
    if (m_bGuides && m_logpen.lopnStyle == 5)
        m_logpen.lopnStyle = 0;
    // The shapes draw in the object's attributes, the base shape hollow,
    // and never as selected.
    if (m_pBaseShape)
        m_pBaseShape->CopyAttributes(this, tlattr::kAll);
    CFontObj::Draw(dc, flags);
    if (m_pTopShape)
    {
        m_pTopShape->CopyAttributes(this, tlattr::kAll);
        m_pTopShape->Draw(dc, flags & ~1u);
    }
    if (m_pBaseShape)
    {
        // Brush style 1 is GDI's BS_NULL, so the base shape is drawn unfilled.
        m_pBaseShape->m_logbrush.lbStyle = 1;
        m_pBaseShape->m_logbrush.lbHatch = m_logbrush.lbHatch;
        m_pBaseShape->Draw(dc, flags & ~1u);
    }
    m_logpen = pen;
    if (m_font.Effect == 14615)
    {
        // The framed effect frames the whole object, not each character.
        CPen framePen(PS_SOLID, 1, (flags & 0x40) ? dc->GetTextColor() : m_font.textColor);
        CPen* oldPen = dc->SelectObject(&framePen);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&rect);
        dc->SelectObject(oldPen);
        if (oldBrush != nullptr)
            dc->SelectObject(oldBrush);
    }
    dc->SetBkMode(TRANSPARENT);
    // A device that stretches one axis would stretch each character with
    // it; the characters are made narrower or wider to make up for it.
    const int aspect = (flags & 0x200) ? 100 : AspectPercent(dc);
    const int band = GetBandHeight();
    for (const Placed& cluster : placed)
    {
        // Every cluster uses widths measured at the same band height, so they keep the advances
        // the layout used. The height differs per cluster only where a top shape sets it.
        FontRecord font = RunFont(cluster.height, band);
        if (aspect != 100)
            font.lf.lfWidth = std::max<LONG>(
                1, static_cast<LONG>(static_cast<long long>(font.lf.lfWidth) * 100 / aspect));
        CTlString run(font);
        run.m_crBack = m_crBack;
        for (int k = cluster.first; k < cluster.first + cluster.count; ++k)
            run.Add(m_text.GetAt(k));
        // The escapement counts counterclockwise, so the run is given its negative.
        run.SetRotation(-cluster.angle);
        run.Measure();
        run.PlaceBaselineCentre(cluster.x, cluster.y);
        // Each character is its outline, its effect sized by the band.
        run.DrawOutlines(dc, flags, band / 30);
    }
    dc->RestoreDC(saved);
}
