#pragma once
// What the barcode object tests share: a barcode with the usual settings,
// the label's printer as a barcode host, a screen canvas and a page of a
// printer, and reading a drawn barcode back with zxing.

#include "barcode/testing/ZxingDecode.h"
#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"

#include <memory>

namespace bcdtest
{
constexpr COLORREF kPaper = RGB(255, 255, 255);

// The label's printer while it lives: whether it prints barcodes, whether
// it is of high resolution and the sheet's printable extent.
struct TestHost : IBarcodeHost
{
    explicit TestHost(bool high = false, int extent = 0, bool prints = true)
        : high(high), extent(extent), prints(prints)
    {
        CBcdObj::SetHost(this);
    }
    ~TestHost() override { CBcdObj::SetHost(nullptr); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;
    bool PrintsBarcodes() const override { return prints; }
    bool IsHighResolution() const override { return high; }
    int GetPrintableExtent() const override { return extent; }
    bool high;
    int extent;
    bool prints;
};

struct NoBarcodePrinter : TestHost
{
    NoBarcodePrinter() : TestHost(false, 0, false) {}
};

// Human-readable characters, margins and automatic length; the encoding
// fits the rectangle to the symbol from its top left.
inline std::unique_ptr<CBcdObj> MakeBarcode(int protocol, const CString& data, int width,
                                            const CRect& rect)
{
    auto b = std::make_unique<CBcdObj>();
    b->m_rect = rect;
    b->m_settings.Protocol = protocol;
    b->m_settings.Width = width;
    b->m_settings.Char = 1;
    b->m_settings.Margin = 1;
    b->m_settings.LengthAuto = 1;
    b->SetText(data);
    return b;
}

// Barcodes drawn as on the screen: one label unit a pixel.
struct Canvas
{
    CImageDC dc;
    Canvas(int w, int h) : dc(w, h, kPaper) { dc.SetTextColor(0); }
    zxingtest::Decoded Decode()
    {
        dc.Flush();
        return zxingtest::DecodeSurface(dc.GetSurface());
    }
    bool Ink(int x, int y)
    {
        dc.Flush();
        return dc.GetDevicePixel(x, y) != kPaper;
    }
};

// A printer's page of `dpi` with the label's units mapped onto it.
struct Paper
{
    CImageDC dc;
    Paper(int w, int h, int dpi) : dc(w, h, kPaper, dpi)
    {
        dc.m_bPrinting = TRUE;
        dc.SetTextColor(0);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(720, 720);
        dc.SetViewportExt(dpi, dpi);
    }
    zxingtest::Decoded Decode()
    {
        dc.Flush();
        return zxingtest::DecodeSurface(dc.GetSurface());
    }
};

// Drawn on the screen with `margin` pixels of paper right of and below it.
inline zxingtest::Decoded DrawAndDecode(CBcdObj& b, int margin = 60)
{
    const CRect r = b.GetNormalRect();
    Canvas canvas(r.right + margin, r.bottom + margin);
    b.Draw(&canvas.dc, 0);
    return canvas.Decode();
}
} // namespace bcdtest
