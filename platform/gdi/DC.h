#pragma once
// CDC: a device context with the drawing calls of the program's code, drawn
// on Cairo (text through Pango). One implementation serves every target:
// an off-screen bitmap (memory contexts, CImageDC), a window's paint
// context (CCairoDC), a printer or PDF page (CPdfDC).
//
// As in Win32 the state lives in the handle (HDC), so two CDC objects
// attached to one handle share their selected objects, mapping and clip.
// Coordinates are logical and pass through the mapping (SetMapMode and the
// extents). GDI's pixel rules hold: a one-pixel line leaves out its end
// point, a rectangle leaves out its right and bottom edges, and a null pen
// makes a filled rectangle one pixel smaller.

#include "base/Point.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "base/String.h"
#include "gdi/DeviceCaps.h"
#include "gdi/GdiTypes.h"

#include <cairo.h>

#include <memory>

class CBitmap;
class CBrush;
class CDeviceContext;
class CFont;
class CGdiObject;
class CPalette;
class CPen;
class CRgn;

class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context like `dc` (the screen when null), holding a 1 x 1
    // monochrome bitmap until another is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Shares a context's handle (its state and target).
    BOOL Attach(HDC hdc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A CDC for a handle (as a draw-item record passes it), kept until
    // DeleteTempMap(); null for an unknown handle.
    static CDC* FromHandle(HDC hdc);
    static void DeleteTempMap();
    // Whether this context prints (printer and PDF pages; also a memory
    // context that borrows a printer's handle, as CMemoryDC does).
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

    // Objects. Each SelectObject answers the previous object (its owner, or
    // a temporary wrapper) or null when nothing was selected.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return 0; }
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    HGDIOBJ GetCurrentObject(UINT type) const;
    int SaveDC();
    BOOL RestoreDC(int savedDC);

    // Device capabilities and mapping.
    int GetDeviceCaps(int index) const;
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(SIZE* size) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(SIZE* size) const;

    // Colours and modes.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint GetBrushOrg() const;
    int SetArcDirection(int direction);
    int GetArcDirection() const;

    // Lines and curves.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    BOOL Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);

    // Shapes: outlined with the pen, filled with the brush.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT rect, POINT corner);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect);
    BOOL Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    BOOL Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);

    // Fills without the pen.
    void FillRect(LPCRECT rect, CBrush* brush);
    // FillRect for each of `count` rectangles that do not overlap (a
    // barcode's bars), in one fill where the device draws pixels.
    void FillRects(const RECT* rects, int count, CBrush* brush);
    // Sets the background colour to `color` and fills with it, as MFC does.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);

    // Pixels and raster operations.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop);
    // Pixels of a device-independent bitmap. Source coordinates count from
    // the bitmap's bottom left for a bottom-up bitmap, as in Win32.
    // Answers the number of scan lines drawn (0 on failure).
    int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                      int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                      DWORD rop);
    int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                          UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                          UINT usage);

    // Text.
    BOOL TextOut(int x, int y, const CString& text);
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text,
                    const int* widths = nullptr);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count,
                    const int* widths);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextExtentPoint32(LPCTSTR text, int count, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    int GetTextFace(int count, LPTSTR faceName) const;

    // Clipping (regions are in device units, rectangles in logical ones).
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect);
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT rect) const;

    // Paths.
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);

    // Documents (pages of a printer or PDF context).
    int StartDoc(LPCTSTR documentName);
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Draws any pending lines and answers the Cairo context of the target,
    // set to device pixels and the clip, for drawing this layer does not
    // offer (pictures with transforms); null without a handle.
    cairo_t* GetCairoContext();
    // Draws any pending lines (before reading the target's pixels).
    void Flush();

protected:
    // Makes this object the owner of a new handle.
    void AttachDevice(const std::shared_ptr<CDeviceContext>& device);

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

private:
    CDeviceContext& Device() const;
    bool Has() const { return m_device != nullptr; }

    std::shared_ptr<CDeviceContext> m_device;
};

// Win32's forms that take the handle.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
int GetDeviceCaps(HDC hdc, int index);
BOOL GdiFlush();
