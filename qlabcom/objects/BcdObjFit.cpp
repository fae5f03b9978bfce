#include "objects/BcdObj.h"

#include "objects/BcdResolution.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace bcdfit
{
constexpr int kScreen = bcdres::kScreenClass;

// A handle's place on a rectangle in halves (0, 1, 2) across x and y.
struct Halves
{
    int x;
    int y;
};

Halves HandleHalves(int handle)
{
    switch (handle)
    {
    case 2:
        return {1, 0};
    case 3:
        return {2, 0};
    case 4:
        return {0, 1};
    case 5:
        return {2, 1};
    case 6:
        return {0, 2};
    case 7:
        return {1, 2};
    case 8:
        return {2, 2};
    case 9:
        return {1, 1};
    default:
        return {0, 0};
    }
}

// The symbol's own halves (along, across) onto the object's x and y.
Halves Turn(Halves h, int rotation)
{
    switch (rotation)
    {
    case 90:
        return {2 - h.y, h.x};
    case 180:
        return {2 - h.x, 2 - h.y};
    case 270:
        return {h.y, 2 - h.x};
    default:
        return h;
    }
}

bool MovesX(int handle)
{
    return handle != 2 && handle != 7;
}

bool MovesY(int handle)
{
    return handle != 4 && handle != 5;
}

// The QR Code's published side of a version, by model (0, 1: QR Code; 2:
// Micro QR M1 to M4).
int QrSide(int model, int version)
{
    return model == 2 ? 9 + 2 * version : 17 + 4 * version;
}

int QrLargestVersion(int model)
{
    return model == 0 ? 14 : model == 2 ? 4 : 40;
}

// PDF417 thresholds, by what asks for the size. The module width W is the
// first whose length `width[i]`·o the along request falls short of (6, 8,
// 12, else 16); the aspect the first i for which twice the across request
// falls short of W·(`aspect[i]`·R + 8 + twice the joins) (1, 2, 3, else 4).
// A handle takes the largest width that does not pass the request; a
// whole rectangle the width whose length lies nearest, ties upward.
struct Pdf417Thresholds
{
    int width[3];
    int aspect[3];
};

constexpr Pdf417Thresholds kPdf417ByHandle{{8, 12, 16}, {4, 6, 8}};
constexpr Pdf417Thresholds kPdf417ByRect{{7, 10, 14}, {3, 5, 7}};
} // namespace bcdfit

using namespace bcdfit;

POINT CBcdObj::GetAnchorPoint(const CRect& rect) const
{
    const CRect r(Normalized(rect));
    const Halves h = Turn(HandleHalves(m_nAnchor), m_nRotation);
    // In 64 bits: a damaged record's rectangle may span more than an int.
    const long long width = static_cast<long long>(r.right) - r.left;
    const long long height = static_cast<long long>(r.bottom) - r.top;
    return {static_cast<LONG>(r.left + width * h.x / 2),
            static_cast<LONG>(r.top + height * h.y / 2)};
}

CRect CBcdObj::PlaceByAnchor(const CRect& rect, int along, int across) const
{
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const int width = turned ? across : along;
    const int height = turned ? along : across;
    const Halves h = Turn(HandleHalves(m_nAnchor), m_nRotation);
    CRect placed = rect;
    if (width >= 0)
    {
        placed.left = rect.left + (rect.Width() - width) * h.x / 2;
        placed.right = placed.left + width;
    }
    if (height >= 0)
    {
        placed.top = rect.top + (rect.Height() - height) * h.y / 2;
        placed.bottom = placed.top + height;
    }
    return placed;
}

void CBcdObj::KeepAnchor(const CRect& before)
{
    const POINT was = GetAnchorPoint(before);
    const POINT now = GetAnchorPoint(GetNormalRect());
    const long long dx = static_cast<long long>(was.x) - now.x;
    const long long dy = static_cast<long long>(was.y) - now.y;
    // A move that would carry an edge beyond the coordinates is not made.
    const auto fits = [](long long edge, long long by)
    {
        const long long moved = edge + by;
        return moved >= std::numeric_limits<LONG>::min() &&
               moved <= std::numeric_limits<LONG>::max();
    };
    if (!fits(m_rect.left, dx) || !fits(m_rect.right, dx) || !fits(m_rect.top, dy) ||
        !fits(m_rect.bottom, dy))
        return;
    m_rect.OffsetRect(static_cast<int>(dx), static_cast<int>(dy));
}

BOOL CBcdObj::SetRotation(int degrees)
{
    const BOOL turned = CTlObj::SetRotation(degrees);
    m_rect = Normalized(m_rect);
    return turned;
}

bool CBcdObj::FollowsHandles() const
{
    const int p = m_settings.Protocol;
    return m_nStatus != kStatusFailed && m_nStatus != kStatusEmptyMerge && p != 9 && p != kPostal;
}

BOOL CBcdObj::MoveHandleTo(int handle, int x, int y)
{
    if (!FollowsHandles())
        return TRUE;
    const CRect now = GetNormalRect();
    const bool left = handle == 1 || handle == 4 || handle == 6;
    const bool top = handle == 1 || handle == 2 || handle == 3;
    const int width = !MovesX(handle) ? now.Width() : std::abs(left ? now.right - x : x - now.left);
    const int height =
        !MovesY(handle) ? now.Height() : std::abs(top ? now.bottom - y : y - now.top);
    const CSize fitted = FitSize(handle, CSize(width, height));
    CRect r = now;
    if (left)
        r.left = r.right - fitted.cx;
    else
        r.right = r.left + fitted.cx;
    if (top)
        r.top = r.bottom - fitted.cy;
    else
        r.bottom = r.top + fitted.cy;
    return CTlObj::SetRect(r);
}

BOOL CBcdObj::SetRect(const RECT& rect)
{
    const CRect asked(Normalized(rect));
    const CRect now = GetNormalRect();
    // A rectangle of the symbol's own size only moves it (an undone move):
    // fitted again by the corner's thresholds, a QR Code whose version
    // follows the mouse would take the next version, whose extent starts at
    // its own, and the narrowest bars off a fine printer the next width.
    if (asked.Size() == now.Size())
        return CTlObj::SetRect(asked);
    // As the corner handle: a barcode without a symbol and the fixed-size
    // symbols keep their size.
    const CSize fitted = FollowsHandles() ? FitSize(8, asked.Size()) : now.Size();
    return CTlObj::SetRect(
        CRect(asked.left, asked.top, asked.left + fitted.cx, asked.top + fitted.cy));
}

CBcdObj::FitState CBcdObj::SaveFitState() const
{
    return {m_rect,    m_settings,     m_pdf417,  m_qrCode,     m_dataMatrix,
            m_symbols, m_moduleCounts, m_nStatus, m_nWidthCode, m_block};
}

void CBcdObj::RestoreFitState(FitState state)
{
    m_rect = state.rect;
    m_settings = state.settings;
    m_pdf417 = state.pdf417;
    m_qrCode = state.qrCode;
    m_dataMatrix = state.dataMatrix;
    m_symbols = std::move(state.symbols);
    m_moduleCounts = state.moduleCounts;
    m_nStatus = state.status;
    m_nWidthCode = state.widthCode;
    m_block = std::move(state.block);
}

void CBcdObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // The drop fits the symbol to the handle, which may pick another module
    // width, cell size or QR version: the feedback shows that very fit, on
    // a barcode put back as it was afterwards.
    FitState saved = SaveFitState();
    MoveHandleTo(handle, x, y);
    const CRect fitted = GetNormalRect();
    RestoreFitState(std::move(saved));
    if (dc != nullptr)
        DrawShape(dc, fitted);
    if (out != nullptr)
        *out = fitted;
}

BOOL CBcdObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    // In every state, a barcode without a symbol too: only a dragged
    // handle leaves such a barcode as it is.
    const CRect asked(Normalized(rect));
    const CSize fitted = FitSize(8, asked.Size(), FitRule::Rect);
    // Placed at the asked rectangle's handle (its top left without one).
    const Halves h = HandleHalves(anchorHandle == 0 ? 1 : anchorHandle);
    const int left = asked.left + (asked.Width() - fitted.cx) * h.x / 2;
    const int top = asked.top + (asked.Height() - fitted.cy) * h.y / 2;
    return CTlObj::SetRect(CRect(left, top, left + fitted.cx, top + fitted.cy));
}

CSize CBcdObj::FitSize(int handle, CSize request, FitRule rule)
{
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const CSize along(turned ? request.cy : request.cx, turned ? request.cx : request.cy);
    const bool alongFree = turned ? MovesY(handle) : MovesX(handle);
    const bool acrossFree = turned ? MovesX(handle) : MovesY(handle);
    CSize fitted;
    const int p = m_settings.Protocol;
    if (p == kQrCode && rule == FitRule::Handle && m_qrCode.versionByMouse && !m_qrCode.versionAuto)
    {
        const CRect before = GetNormalRect();
        if (FitQrVersion(handle, along))
        {
            // The symbol took its new version's size; its anchor stays.
            KeepAnchor(before);
            const CRect r = GetNormalRect();
            return r.Size();
        }
        fitted = FitMatrix(along, alongFree, acrossFree);
    }
    else if (p == kPdf417)
        fitted = FitPdf417(along, alongFree, acrossFree,
                           rule == FitRule::Handle ? kPdf417ByHandle : kPdf417ByRect);
    else if (p == kQrCode || p == kDataMatrix)
        fitted = FitMatrix(along, alongFree, acrossFree);
    else
        fitted = FitLinear(along, alongFree, acrossFree);
    return turned ? CSize(fitted.cy, fitted.cx) : fitted;
}

CSize CBcdObj::FitLinear(CSize request, bool alongFree, bool acrossFree)
{
    const int p = m_settings.Protocol;
    const CRect now = GetNormalRect();
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const int across = turned ? now.Width() : now.Height();
    const auto length = [&](unsigned modules, int u) { return SymbolLength(modules, u, 4.0); };
    const unsigned m0 = m_moduleCounts[0];
    const unsigned m1 = m_moduleCounts[1];
    const unsigned m2 = m_moduleCounts[2];
    if (p == kPostal)
        return CSize(static_cast<int>(m_postalBars.size()) * 32 + 112, 228);
    if (p == 9)
        return CSize(length(m_moduleCounts[static_cast<size_t>(m_nWidthCode)], 4), 100);
    if (alongFree)
    {
        const IBarcodeHost* host = GetHost();
        const bool highResolution = host != nullptr && host->IsHighResolution();
        const int a = request.cx;
        int w = 3;
        if (highResolution && a < length((m1 + 2 * m0) / 2, 2))
            w = 0;
        else if (a < length((m0 + m1) / 2, 4))
            w = 1;
        else if (a < length((m1 + m2) / 2, 4))
            w = 2;
        m_settings.Width = w;
        m_nWidthCode = bcdres::WidthCode(kScreen, w);
    }
    const int along = length(m_moduleCounts[static_cast<size_t>(m_nWidthCode)],
                             bcdres::ModuleSize(kScreen, m_settings.Width));
    return CSize(along, acrossFree ? std::max(72, static_cast<int>(request.cy)) : across);
}

CSize CBcdObj::Pdf417Extent(int width, int aspect) const
{
    const CSize m = MatrixModules();
    const bool vertical = m_pdf417.jointVertical != 0;
    const int count = static_cast<int>(m_symbols.size());
    const int joins = std::max(0, count - 1) * m_pdf417.jointSpace;
    // The across count holds the rows; joins come in whole, not by aspect.
    const int rows = vertical ? m.cy - joins : m.cy;
    // In 64 bits, and held just past the largest symbol: the sizes of a
    // damaged record may be anything.
    const auto held = [](long long extent)
    { return static_cast<LONG>(std::clamp(extent, -kMaxSymbolExtent - 1, kMaxSymbolExtent + 1)); };
    return CSize(held(static_cast<long long>(width) * (m.cx + 4)),
                 held(static_cast<long long>(width) *
                      (static_cast<long long>(rows) * aspect + 4 + (vertical ? joins : 0))));
}

CSize CBcdObj::FitPdf417(CSize request, bool alongFree, bool acrossFree,
                         const Pdf417Thresholds& limits)
{
    const CSize m = MatrixModules();
    const bool vertical = m_pdf417.jointVertical != 0;
    const int count = static_cast<int>(m_symbols.size());
    const int joins = std::max(0, count - 1) * m_pdf417.jointSpace;
    const int o = m.cx + 4;
    if (alongFree)
    {
        const IBarcodeHost* host = GetHost();
        const bool highResolution = host != nullptr && host->IsHighResolution();
        const int a = request.cx;
        const int* w = limits.width;
        m_pdf417.width = (highResolution && a < w[0] * o) ? 6
                         : a < w[1] * o                   ? 8
                         : a < w[2] * o                   ? 12
                                                          : 16;
    }
    if (acrossFree)
    {
        const int W = m_pdf417.width;
        const int rows = vertical ? m.cy - joins : m.cy;
        const int extra = vertical ? joins : 0;
        const int c = 2 * request.cy;
        int aspect = 4;
        for (int i = 2; i >= 0; --i)
            if (c < W * (limits.aspect[i] * rows + 8 + 2 * extra))
                aspect = i + 1;
        m_pdf417.aspect = aspect;
    }
    return Pdf417Extent(m_pdf417.width, m_pdf417.aspect);
}

CSize CBcdObj::MatrixModules() const
{
    int sumW = 0;
    int sumH = 0;
    int maxW = 0;
    int maxH = 0;
    for (const auto& s : m_symbols)
    {
        sumW += s.width;
        sumH += s.height;
        maxW = std::max<int>(maxW, s.width);
        maxH = std::max<int>(maxH, s.height);
    }
    const int p = m_settings.Protocol;
    const bool vertical = (p == kPdf417   ? m_pdf417.jointVertical
                           : p == kQrCode ? m_qrCode.jointVertical
                                          : m_dataMatrix.jointVertical) != 0;
    const int space = p == kPdf417   ? m_pdf417.jointSpace
                      : p == kQrCode ? m_qrCode.jointSpace
                                     : m_dataMatrix.jointSpace;
    const int joins = std::max(0, static_cast<int>(m_symbols.size()) - 1) * space;
    if (p == kPdf417)
        return vertical ? CSize(maxW, sumH + joins) : CSize(sumW + joins, maxH);
    return vertical ? CSize(maxW + 4, sumH + joins + 4) : CSize(sumW + joins + 4, maxH + 4);
}

CSize CBcdObj::FitMatrix(CSize request, bool alongFree, bool acrossFree)
{
    const CSize m = MatrixModules();
    int& cell = m_settings.Protocol == kQrCode ? m_qrCode.cellSize : m_dataMatrix.cellSize;
    const auto extent = [](int modules, int k) { return modules * k * 4; };
    // The cell whose extent lies nearest the request on one axis (half-way
    // points between neighbours), 2 below and 6 above.
    const auto nearest = [&](int modules, int asked)
    {
        for (int k = 2; k <= 5; ++k)
            if (asked < (extent(modules, k) + extent(modules, k + 1)) / 2)
                return k;
        return 6;
    };
    if (alongFree && acrossFree)
    {
        // Both axes: one must lie from the half-way point below the cell's
        // extent up to the one above it, the other between the neighbours'
        // extents; none fitting, a request well past the largest takes 6.
        const auto half = [&](int modules, int k)
        { return (extent(modules, k - 1) + extent(modules, k)) / 2; };
        const auto at = [&](int modules, int asked, int k)
        { return asked >= half(modules, k) && asked < half(modules, k + 1); };
        const auto within = [&](int modules, int asked, int k)
        { return asked > extent(modules, k - 1) && asked < extent(modules, k + 1); };
        int chosen = 0;
        for (int k = 2; k <= 5 && chosen == 0; ++k)
            if ((at(m.cx, request.cx, k) && within(m.cy, request.cy, k)) ||
                (at(m.cy, request.cy, k) && within(m.cx, request.cx, k)))
                chosen = k;
        if (chosen == 0 && 2 * request.cx >= 24 * m.cx + 101 && 2 * request.cy >= 24 * m.cy + 101)
            chosen = 6;
        if (chosen != 0)
            cell = chosen;
    }
    else if (alongFree)
        cell = nearest(m.cx, request.cx);
    else if (acrossFree)
        cell = nearest(m.cy, request.cy);
    return CSize(extent(m.cx, cell), extent(m.cy, cell));
}

bool CBcdObj::FitQrVersion(int handle, CSize request)
{
    const QrCodeParams& q = m_qrCode;
    const int count = std::max<int>(1, static_cast<int>(m_symbols.size()));
    const int joins = (count - 1) * q.jointSpace;
    const bool turned = m_nRotation == 90 || m_nRotation == 270;
    const bool alongFree = turned ? MovesY(handle) : MovesX(handle);
    const bool acrossFree = turned ? MovesX(handle) : MovesY(handle);
    const int asked = alongFree && acrossFree ? std::max(request.cx, request.cy)
                      : alongFree             ? request.cx
                                              : request.cy;
    const auto extent = [&](int version)
    { return (QrSide(q.model, version) + 4 + joins) * q.cellSize * 4; };
    const int largest = QrLargestVersion(q.model);
    // A failed encoding leaves status 207 and the rectangle as it was.
    for (int v = largest; v >= 2; --v)
        if (extent(v - 1) <= asked && asked < extent(v))
        {
            EncodeQrVersion(v);
            return true;
        }
    if (asked >= extent(largest))
    {
        EncodeQrVersion(largest);
        return true;
    }
    // Smaller than the smallest: the smallest version that holds the data.
    for (int v = 1; v <= largest && !EncodeQrVersion(v); ++v)
    {
    }
    return true;
}

bool CBcdObj::EncodeQrVersion(int version)
{
    m_qrCode.version = version;
    const CString data = EncodedData();
    if (IsBound() && data.IsEmpty())
    {
        m_nStatus = kStatusEmptyMerge;
        return false;
    }
    m_symbols.clear();
    if (EncodeTwoDimensional(data))
    {
        m_nStatus = kQrCode;
        return true;
    }
    m_nStatus = kStatusRefitFailed;
    return false;
}
