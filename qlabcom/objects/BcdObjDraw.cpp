#include "barcode/BarcodeBlock.h"
#include "barcode/BarcodeEncoder.h"
#include "barcode/PostalBarcode.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/BcdObj.h"
#include "objects/BcdResolution.h"
#include "objects/BcdStrings.h"
#include "objects/LogicalCairo.h"
#include "text/GlyphCoverage.h"
#include "text/LabelFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Named, not anonymous: the library is built in unity batches.
namespace bcddraw
{
// The symbol's own axes (along the bars' sequence, across the bars) laid
// into the device rectangle by the object's rotation (clockwise).
struct Frame
{
    CRect r;
    int rotation = 0;

    bool Turned() const { return rotation == 90 || rotation == 270; }
    int Along() const { return Turned() ? r.Height() : r.Width(); }
    int Across() const { return Turned() ? r.Width() : r.Height(); }

    CRect Box(int a, int c, int la, int lc) const
    {
        switch (rotation)
        {
        case 90:
            return CRect(r.right - c - lc, r.top + a, r.right - c, r.top + a + la);
        case 180:
            return CRect(r.right - a - la, r.bottom - c - lc, r.right - a, r.bottom - c);
        case 270:
            return CRect(r.left + c, r.bottom - a - la, r.left + c + lc, r.bottom - a);
        default:
            return CRect(r.left + a, r.top + c, r.left + a + la, r.top + c + lc);
        }
    }

    POINT Point(int a, int c) const
    {
        switch (rotation)
        {
        case 90:
            return {r.right - c, r.top + a};
        case 180:
            return {r.right - a, r.bottom - c};
        case 270:
            return {r.left + c, r.bottom - a};
        default:
            return {r.left + a, r.top + c};
        }
    }
};

// One run of bars with the selected brush: the copy of the brush a PATCOPY
// blit makes, by the drawing layer's fill, which is many times quicker
// than its general raster-operation path.
void Fill(CDC* dc, const CRect& box)
{
    if (box.Width() > 0 && box.Height() > 0)
        dc->FillRect(&box, dc->GetCurrentBrush());
}

// The bars of one symbol, gathered so that the device fills them at once
// with the selected brush; empty boxes are left out as Fill leaves them.
class BarFills
{
public:
    void Add(const CRect& box)
    {
        if (box.Width() > 0 && box.Height() > 0)
            m_boxes.push_back(box);
    }
    void Draw(CDC* dc)
    {
        if (!m_boxes.empty())
            dc->FillRects(m_boxes.data(), static_cast<int>(m_boxes.size()), dc->GetCurrentBrush());
        m_boxes.clear();
    }

private:
    std::vector<RECT> m_boxes;
};

// Whether the context draws onto pixels (not a vector page).
bool DrawsPixels(CDC* dc)
{
    cairo_t* cr = dc->GetCairoContext();
    return cr != nullptr &&
           cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
}

// Dark modules from..to-1 of a row, the same since `firstRow`.
struct DarkRun
{
    int from;
    int to;
    int firstRow;
};

int Trunc(double v)
{
    return static_cast<int>(v);
}

// First-group start, character pitch and second-group start by width code,
// in modules counted from the start of the left quiet zone (46 modules).
struct GroupRow
{
    int first;
    int pitch;
    int second;
};

const GroupRow* GroupTable(int protocol)
{
    static constexpr GroupRow kUpcA[3] = {{68, 14, 146}, {82, 21, 199}, {92, 30, 248}};
    static constexpr GroupRow kUpcE[3] = {{54, 14, 0}, {61, 21, 0}, {68, 28, 0}};
    static constexpr GroupRow kEan13[3] = {{54, 14, 146}, {61, 21, 199}, {65, 29, 250}};
    static constexpr GroupRow kEan8[3] = {{54, 14, 118}, {59, 22, 156}, {63, 31, 192}};
    switch (protocol)
    {
    case 2:
        return kUpcA;
    case 3:
        return kUpcE;
    case 5:
        return kEan8;
    default:
        return kEan13;
    }
}

// Drawing straight onto the printer's context, band by band.
constexpr UINT kDirectDrawing = 0x200;

// The advance of "0": the pitch of the human-readable characters.
int CharacterPitch(const CLabelFont& font, int height)
{
    const auto& zero = font.ShapeCharacter(U'0');
    return zero.empty() ? height / 2 : static_cast<int>(zero[0].advanceX);
}

} // namespace bcddraw

using namespace bcddraw;
using bcdres::IsGroupProtocol;

BOOL CBcdObj::CreateOcrFont(std::shared_ptr<CLabelFont>& font, int height, BOOL rotated,
                            int width) const
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = rotated && m_nRotation != 0 ? (360 - m_nRotation) * 10 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", rotated ? "HN-OCRB" : "TL OCR-B");
    font = CLabelFont::Create(lf);
    return font != nullptr;
}

void CBcdObj::Draw(CDC* dc, UINT flags)
{
    CRect rect = GetNormalRect();
    const int width = m_settings.Width;
    double sx = 4.0;
    double sy = 4.0;
    int u = bcdres::ModuleSize(bcdres::kScreenClass, width);
    m_nDrawCode = bcdres::WidthCode(bcdres::kScreenClass, width);
    int saved = 0;
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    if (dc->IsPrinting())
    {
        const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
        const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
        const int c = bcdres::ClassFor(turned ? dpiY : dpiX, m_settings.MiniBarcode != 0);
        if (c >= 0)
        {
            m_nDrawCode = bcdres::WidthCode(c, width);
            u = bcdres::ModuleSize(c, width);
            sx = std::max(1.0, dpiX / 180.0);
            sy = std::max(1.0, dpiY / 180.0);
            // Bars are laid out in whole device pixels.
            saved = dc->SaveDC();
            dc->LPtoDP(&rect);
            rect = CRect(Normalized(rect));
            dc->SetMapMode(MM_TEXT);
            dc->SetWindowOrg(0, 0);
            dc->SetViewportOrg(0, 0);
        }
    }

    CBrush ink(dc->GetTextColor());
    CBrush* old = dc->SelectObject(&ink);
    auto* panel = dynamic_cast<CBcdPanel*>(GetPanel());
    const int protocol = m_settings.Protocol;
    if (IsBound() && !(flags & 0x10))
    {
        dc->DrawText(m_strFieldText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    else if (!IsDrawable() || !IsBarcodeSupported() || panel == nullptr ||
             !panel->IsProtocolSupported(protocol))
    {
        // On paper a failed barcode prints nothing unless asked to show it.
        if (!(dc->IsPrinting() && m_settings.ErrCorrect == 0))
            DrawErrorBox(dc, rect,
                         bcdstrings::Load(m_nStatus == kStatusCheckMismatch
                                              ? bcdstrings::kCheckDigitError
                                              : bcdstrings::kBarcodeError));
    }
    else
    {
        CBrush back(dc->GetBkColor());
        dc->SelectObject(&back);
        Fill(dc, rect);
        dc->SelectObject(&ink);
        if (protocol == kPostal)
            DrawPostal(dc, rect, sx, sy);
        else if (protocol == kPdf417 || protocol == kQrCode || protocol == kDataMatrix)
            DrawMatrix(dc, rect, sx, sy);
        else
            DrawBars(dc, flags, rect, u, sx, sy);
    }
    dc->SelectObject(old);
    if (saved)
        dc->RestoreDC(saved);
    CTlObj::Draw(dc, flags);
}

void CBcdObj::DrawErrorBox(CDC* dc, const CRect& rect, const CString& text)
{
    CBrush hatch(HS_FDIAGONAL, dc->GetTextColor());
    CBrush* old = dc->SelectObject(&hatch);
    Fill(dc, rect);
    dc->SelectObject(old);
    CRect box = rect;
    dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CBcdObj::DrawBars(CDC* dc, UINT flags, const CRect& area, int u, double sx, double sy)
{
    using namespace bcdblock;
    const int p = m_settings.Protocol;
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const double sl = turned ? sy : sx;
    const double sh = turned ? sx : sy;
    uint8_t* block = m_block.data();
    SetWord(block, kWidthCode, static_cast<uint16_t>(m_nDrawCode));
    SetWord(block, kProtocol, static_cast<uint16_t>(p));
    if (!Bcd_GetBarcode(block))
        return;
    const int modules = GetWord(block, kModules);
    // On paper the symbol is as long as the printer's modules make it,
    // placed in the rectangle by the anchor.
    const CRect rect = dc->IsPrinting() ? PlaceByAnchor(area, SymbolLength(modules, u, sl)) : area;
    const Frame frame{rect, m_nRotation};
    const bool group = IsGroupProtocol(p);
    const int quietCount = (m_settings.Margin != 0 || (m_settings.Char != 0 && group)) ? 46 : 1;
    const int q = Trunc(quietCount * sl);
    const int t = Trunc(1 * sh);
    int height = frame.Across();
    if (p == 9)
        height = Trunc(14 * sh);
    else if (group)
        height -= 2 * t + Trunc(11 * sh);
    else
        height -= 2 * t;
    const bool text = m_settings.Char == 1 && p != 9 && frame.Across() >= Trunc(48 * sh);
    if (text)
    {
        height -= Trunc(21 * sh);
        if (group)
            height += Trunc(11 * sh);
    }

    const int step = p == 9 ? Trunc(4 * sl) : u;
    const int bytes = (modules + 7) / 8;
    // The add-on's bars make room for its text above them.
    const int addOnFrom =
        (text && (p == 11 || p == 12)) ? (modules / 8) / (p == 11 ? 14 : 17) * 12 : INT_MAX;

    BarFills bars;
    const auto drawPass = [&](int across, int h)
    {
        int runStart = -1;
        for (int k = 0; k < bytes; ++k)
            for (int i = 0; i < 8; ++i)
            {
                const int m = k * 8 + i;
                const bool bar = m < modules && ((block[kPattern + k] >> i) & 1);
                if (bar && runStart < 0)
                    runStart = m;
                if (!bar && runStart >= 0)
                {
                    const int shorten = (runStart / 8 > addOnFrom) ? Trunc(21 * sh) : 0;
                    bars.Add(frame.Box(q + runStart * step, across + shorten, (m - runStart) * step,
                                       h - shorten));
                    runStart = -1;
                }
            }
        if (runStart >= 0)
        {
            const int shorten = (runStart / 8 > addOnFrom) ? Trunc(21 * sh) : 0;
            bars.Add(frame.Box(q + runStart * step, across + shorten, (modules - runStart) * step,
                               h - shorten));
        }
        bars.Draw(dc);
    };
    drawPass(t, height);
    if (p == 9 || group)
    {
        SetWord(block, kProtocol, static_cast<uint16_t>(p | kSecondPass));
        const bool ok = Bcd_GetBarcode(block) != 0;
        SetWord(block, kProtocol, static_cast<uint16_t>(p));
        if (ok)
            drawPass(t + height, Trunc((p == 9 ? 9 : 11) * sh));
        // Back to the first pass's text for the characters.
        Bcd_GetBarcode(block);
    }
    if (text)
        DrawHumanReadable(dc, flags, rect, u, sl, sh, quietCount, t + height, modules * step);
}

void CBcdObj::DrawHumanReadable(CDC* dc, UINT flags, const CRect& rect, int u, double sl, double sh,
                                int quiet, int textTop, int barLength)
{
    using namespace bcdblock;
    const int p = m_settings.Protocol;
    std::string text;
    if (p == 8)
    {
        // The data itself, as the bars encode it: a bound barcode's merge
        // value.
        const CString& data = EncodedData();
        text.assign(data.GetString(), static_cast<size_t>(data.GetLength()));
    }
    else
        text.assign(reinterpret_cast<const char*>(m_block.data() + kText),
                    GetWord(m_block.data(), kTextLength));
    auto* panel = dynamic_cast<CBcdPanel*>(GetPanel());
    if (panel && panel->m_bRemoveControlCodes)
        std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) >= 127; });
    if (p == 7 || p == 8)
        for (char& c : text)
            if (static_cast<unsigned char>(c) > 0x7E)
                c = 0x01;
    if (text.empty())
        return;

    const int size = m_settings.Width == 0 ? 16 : 22;
    const int height = Trunc(size * sh);
    std::shared_ptr<CLabelFont> font;
    if (!CreateOcrFont(font, height, TRUE, 0))
        return;
    int pitch = CharacterPitch(*font, height);
    if (sl != sh && dc->GetMapMode() == MM_TEXT)
    {
        // A printer of unequal resolutions: the printer's own measure of
        // "0" keeps the face's shape on paper, so it is the square-pixel
        // width times sl/sh. The characters are then made again with an
        // explicit width: that measure times sh/sl (square in the
        // printer's pixels), or, drawn directly, the height's own size.
        pitch = Trunc(pitch * sl / sh);
        const int width = (flags & kDirectDrawing) ? height : Trunc(pitch * sh / sl);
        std::shared_ptr<CLabelFont> wide;
        if (width > 0 && CreateOcrFont(wide, height, TRUE, width))
            font = std::move(wide);
    }
    const int ascent = font->GetMetrics().ascent;
    const Frame frame{rect, m_nRotation};
    const int q = Trunc(quiet * sl);

    cairo_t* cr = dc->GetCairoContext();
    if (cr == nullptr)
        return;
    cairo_save(cr);
    TransformToLogical(dc, cr);
    const COLORREF colour = dc->GetTextColor();
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                         GetBValue(colour) / 255.0);
    // A vector page keeps the characters as text in the face, as it keeps
    // a text object's: their outlines written out cost most of a printed
    // label. Pixels take the outlines, each character's coverage kept by
    // the font for its place on the pixels: a label run puts the same
    // characters at the same places label after label, and filling their
    // curves anew was most of drawing a barcode.
    const bool asText = cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE &&
                        !font->IsSyntheticBold() && !font->IsSyntheticItalic();
    const bool kept = !asText && CGlyphCoverage::Suits(cr);
    const auto put = [&](char c, int along, int baseline)
    {
        const POINT at = frame.Point(along, baseline);
        const auto& glyphs = font->ShapeCharacter(static_cast<unsigned char>(c));
        if (asText)
            font->ShowGlyphs(cr, glyphs, at.x, at.y, std::string(1, c), true);
        else if (kept)
            font->FillGlyphs(cr, glyphs, at.x, at.y);
        else
            font->AppendPath(cr, glyphs, at.x, at.y);
    };

    const int n = static_cast<int>(text.size());
    const int baseline = textTop + ascent;
    if (IsGroupProtocol(p))
    {
        const int code = std::clamp(m_nDrawCode, 0, 2);
        const GroupRow row = GroupTable(p)[code];
        const auto at = [&](int value) { return q + (value - 46) * u; };
        const int charPitch = row.pitch * u;
        const auto group = [&](int from, int to, int start)
        {
            for (int i = from; i <= to && i < n; ++i)
                put(text[static_cast<size_t>(i)], at(start) + (i - from) * charPitch, baseline);
        };
        const int outsideLeft = q - charPitch - 2 * u;
        switch (p)
        {
        case 2:
            put(text[0], outsideLeft, baseline);
            group(1, 5, row.first);
            group(6, 10, row.second);
            if (n > 11)
                put(text[11], at(code == 0 ? 244 : code == 1 ? 348 : 452), baseline);
            break;
        case 3:
            put(text[0], outsideLeft, baseline);
            group(1, 6, row.first);
            if (n > 7)
                put(text[7], at(code == 0 ? 152 : code == 1 ? 207 : 264), baseline);
            break;
        case 5:
            group(0, 3, row.first);
            group(4, 7, row.second);
            break;
        default: // 4, 11, 12
            put(text[0], outsideLeft, baseline);
            group(1, 6, row.first);
            group(7, 12, row.second);
            if (p != 4)
            {
                // The add-on's digits stand above its shortened bars.
                int along = at(code == 0 ? 264 : code == 1 ? 376 : 485);
                for (int i = 13; i < n; ++i)
                {
                    put(text[static_cast<size_t>(i)], along, Trunc(1 * sh) + ascent);
                    along += charPitch + (code + 2) * 2;
                }
            }
            break;
        }
    }
    else
    {
        const int textWidth = n * pitch;
        int start = q + (barLength - textWidth) / 2;
        int extra = 0;
        const int align = m_settings.Align;
        const bool fits = textWidth < barLength && !(align == 3 && n == 1);
        if (fits && align == 1)
            start = q;
        else if (fits && align == 2)
            start = q + barLength - textWidth;
        else if (fits && align == 3)
        {
            start = q;
            extra = (barLength - textWidth) / (n - 1);
        }
        for (int i = 0; i < n; ++i)
            put(text[static_cast<size_t>(i)], start + i * (pitch + extra), baseline);
    }
    if (kept)
        font->FlushGlyphs(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CBcdObj::DrawPostal(CDC* dc, const CRect& area, double sx, double sy)
{
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const double sl = turned ? sy : sx;
    const double sh = turned ? sx : sy;
    const int w = Trunc(4 * sl + 0.3);
    const int start = Trunc(16 * sl);
    const int count = static_cast<int>(m_postalBars.size());
    const CRect rect =
        dc->IsPrinting() && count > 0 ? PlaceByAnchor(area, (2 * count - 1) * w + 2 * start) : area;
    const Frame frame{rect, m_nRotation};
    BarFills bars;
    for (size_t i = 0; i < m_postalBars.size(); ++i)
    {
        int from = 0;
        int length = 0;
        switch (m_postalBars[i])
        {
        case postal::kLong:
            from = 16;
            length = 25;
            break;
        case postal::kUpper:
            from = 16;
            length = 17;
            break;
        case postal::kLower:
            from = 24;
            length = 17;
            break;
        default:
            from = 24;
            length = 9;
            break;
        }
        bars.Add(frame.Box(start + static_cast<int>(i) * 2 * w, Trunc(from * sh), w,
                           Trunc(length * sh)));
    }
    bars.Draw(dc);
}

void CBcdObj::DrawMatrix(CDC* dc, const CRect& area, double sx, double sy)
{
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const double sl = turned ? sy : sx;
    const double sh = turned ? sx : sy;
    const int p = m_settings.Protocol;
    int cellA = 0;
    int cellC = 0;
    int quietA = 0;
    int quietC = 0;
    int gap = 0;
    bool vertical = false;
    if (p == kPdf417)
    {
        const int w = m_pdf417.width;
        cellA = std::max(2, Trunc(w * sl * 0.25 + 0.3));
        cellC = std::max(2, Trunc(std::max(1, m_pdf417.aspect) * w * sh * 0.25 + 0.3));
        quietA = 2 * cellA;
        quietC = Trunc(w * sh * 0.5);
        gap = std::max(2, Trunc(m_pdf417.jointSpace * w * sl * 0.25));
        vertical = m_pdf417.jointVertical != 0;
    }
    else
    {
        const bool qr = p == kQrCode;
        const int cell = qr ? m_qrCode.cellSize : m_dataMatrix.cellSize;
        cellA = std::max(2, Trunc(cell * sl + 0.3));
        cellC = std::max(2, Trunc(cell * sh + 0.3));
        quietA = 2 * cellA;
        quietC = 2 * cellC;
        gap = std::max(2, (qr ? m_qrCode.jointSpace : m_dataMatrix.jointSpace) * cellA);
        vertical = (qr ? m_qrCode.jointVertical : m_dataMatrix.jointVertical) != 0;
    }
    // On paper the symbols take the printer's cells, placed in the
    // rectangle by the anchor.
    CRect rect = area;
    if (dc->IsPrinting())
    {
        const CSize m = MatrixModules();
        const int count = static_cast<int>(m_symbols.size());
        const int joins = std::max(0, count - 1) * gap;
        const int space = p == kPdf417   ? m_pdf417.jointSpace
                          : p == kQrCode ? m_qrCode.jointSpace
                                         : m_dataMatrix.jointSpace;
        // The modules without the joins' module count, which the gap
        // replaces at device size.
        const int spaceModules = std::max(0, count - 1) * space;
        const int modulesA = vertical ? m.cx : m.cx - spaceModules;
        const int modulesC = vertical ? m.cy - spaceModules : m.cy;
        int along = modulesA * cellA + (vertical ? 0 : joins);
        int across = modulesC * cellC + (vertical ? joins : 0);
        if (p == kPdf417)
        {
            along += 2 * quietA;
            across += 2 * quietC;
        }
        rect = PlaceByAnchor(area, along, across);
    }
    const Frame frame{rect, m_nRotation};
    int a0 = quietA;
    int c0 = quietC;
    BarFills modules;
    const bool merge = DrawsPixels(dc);
    for (const auto& s : m_symbols)
    {
        // A run of dark modules repeated in the rows below it is one box
        // as tall as the rows: the same pixels in fewer boxes. A vector
        // page keeps a box for each row's run, as it always had.
        std::vector<DarkRun> open;
        std::vector<DarkRun> row;
        const auto close = [&](const DarkRun& run, int y)
        {
            modules.Add(frame.Box(a0 + run.from * cellA, c0 + run.firstRow * cellC,
                                  (run.to - run.from) * cellA, (y - run.firstRow) * cellC));
        };
        for (int y = 0; y < s.height; ++y)
        {
            row.clear();
            const uint8_t* cells = s.matrix.data() + static_cast<size_t>(y) * s.width;
            size_t kept = 0;
            int x = 0;
            while (x < s.width)
            {
                if (!cells[x])
                {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < s.width && cells[end])
                    ++end;
                // Runs of a row come left to right, as the open ones do.
                while (kept < open.size() && open[kept].from < x)
                    close(open[kept++], y);
                if (merge && kept < open.size() && open[kept].from == x && open[kept].to == end)
                    row.push_back(open[kept++]);
                else
                    row.push_back({x, end, y});
                x = end;
            }
            while (kept < open.size())
                close(open[kept++], y);
            std::swap(open, row);
        }
        for (const DarkRun& run : open)
            close(run, s.height);
        if (vertical)
            c0 += s.height * cellC + gap;
        else
            a0 += s.width * cellA + gap;
    }
    modules.Draw(dc);
}
