// Barcodes fitted to the size their handles ask for, placed by their anchor,
// joined to the sheet's width, and named by their resource strings.

#include "barcode/BarcodeEncoder.h"
#include "objects/tests/BarcodeTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Named: the tests are built in unity batches.
namespace bcdfit_test
{
using namespace bcdtest;

std::unique_ptr<CBcdObj> FitBarcode(int protocol, const CString& data, int width = 2)
{
    return MakeBarcode(protocol, data, width, CRect(40, 40, 60, 400));
}

zxingtest::Decoded FitDecode(CBcdObj& b)
{
    return DrawAndDecode(b, 80);
}

// The length of m modules of u units with the 46-dot quiet zones.
int FitLength(unsigned m, int u)
{
    return static_cast<int>(m) * u + 2 * 46 * 4;
}

// A version-1 QR Code of "4711" whose version follows the mouse.
std::unique_ptr<CBcdObj> MouseVersionQr()
{
    auto qr = std::make_unique<CBcdObj>();
    qr->m_rect = CRect(40, 40, 100, 100);
    qr->m_settings.Protocol = 783;
    qr->m_qrCode.versionByMouse = 1;
    qr->m_qrCode.versionAuto = 0;
    qr->m_qrCode.version = 1;
    qr->SetText("4711");
    return qr;
}

// The extent of a QR Code version with its quiet zone, at a cell size.
int QrExtent(int version, int cell)
{
    return (17 + 4 * version + 4) * cell * 4;
}
} // namespace bcdfit_test

using namespace bcdfit_test;

TEST(BarcodeFit, HandlesChooseTheModuleWidthOfOneDimensionalBarcodes)
{
    auto b = FitBarcode(7, "FIT-4711");
    const auto m = b->GetModuleCounts();
    ASSERT_LT(m[0], m[1]);
    ASSERT_LT(m[1], m[2]);
    const struct
    {
        bool high;
        int along;
        int width;
        int length;
    } cases[] = {
        {false, FitLength(m[0], 4) + 1, 1, FitLength(m[0], 4)},
        {false, 100, 1, FitLength(m[0], 4)},
        {true, 100, 0, FitLength(m[1], 2)}, // the narrowest bars need a fine printer
        {false, FitLength(m[1], 4) - 1, 2, FitLength(m[1], 4)},
        {false, FitLength(m[2], 4) + 500, 3, FitLength(m[2], 4)},
    };
    for (const auto& c : cases)
    {
        TestHost host(c.high);
        const CRect before = b->GetNormalRect();
        b->MoveHandleTo(5, before.left + c.along, before.top);
        const CRect r = b->GetNormalRect();
        EXPECT_EQ(b->m_settings.Width, c.width) << c.along;
        EXPECT_EQ(r.Width(), c.length) << c.along;
        EXPECT_EQ(r.left, before.left);
        EXPECT_EQ(r.Height(), before.Height()); // a side handle keeps the bars' height
        EXPECT_EQ(FitDecode(*b).text, "FIT-4711") << c.width;
    }

    // The left handle keeps the right edge; the bottom one changes the
    // height only, never below 72.
    const CRect before = b->GetNormalRect();
    b->MoveHandleTo(4, before.right - FitLength(m[1], 4), before.top);
    EXPECT_EQ(b->GetNormalRect().right, before.right);
    EXPECT_EQ(b->m_settings.Width, 2);
    const CRect wide = b->GetNormalRect();
    b->MoveHandleTo(7, wide.left, wide.top + 10);
    EXPECT_EQ(b->GetNormalRect().Width(), wide.Width());
    EXPECT_EQ(b->GetNormalRect().Height(), 72);

    // A turned barcode takes its length from its height.
    b->SetRotation(90);
    const CRect turned = b->GetNormalRect();
    b->MoveHandleTo(7, turned.left, turned.top + FitLength(m[2], 4) + 500);
    EXPECT_EQ(b->m_settings.Width, 3);
    EXPECT_EQ(b->GetNormalRect().Height(), FitLength(m[2], 4));
    EXPECT_EQ(b->GetNormalRect().Width(), turned.Width());

    // SetRect fits as the corner handle does; its own size only moves it.
    b->SetRotation(0);
    const CRect own = b->GetNormalRect();
    b->SetRect(CRect(own.left + 7, own.top, own.right + 7, own.bottom));
    EXPECT_EQ(b->m_settings.Width, 3);
    b->SetRect(CRect(0, 0, FitLength(m[0], 4) + 3, 300));
    EXPECT_EQ(b->GetNormalRect(), CRect(0, 0, FitLength(m[0], 4), 300));
}

TEST(BarcodeFit, FixedSizeAndFailedBarcodesIgnoreTheirHandles)
{
    auto postnet = FitBarcode(9, "12345");
    auto failed = FitBarcode(0, "SN_0815");
    ASSERT_EQ(failed->GetStatus(), CBcdObj::kStatusFailed);
    for (CBcdObj* b : {postnet.get(), failed.get()})
    {
        const CRect before = b->GetNormalRect();
        EXPECT_TRUE(b->MoveHandleTo(8, before.right + 300, before.bottom + 300));
        EXPECT_EQ(b->GetNormalRect(), before);
    }
}

TEST(BarcodeFit, HandlesChooseTheCellSizeAndThePdf417Geometry)
{
    auto qr = FitBarcode(783, "CORVANE 4711");
    const CRect r = qr->GetNormalRect();
    const int modules = r.Width() / (4 * 4); // side + quiet zone at cell 4
    qr->MoveHandleTo(5, r.left + modules * 3 * 4 + 2, r.top);
    EXPECT_EQ(qr->m_qrCode.cellSize, 3);
    EXPECT_EQ(qr->GetNormalRect().Width(), modules * 12);
    EXPECT_EQ(qr->GetNormalRect().Height(), modules * 12);
    qr->MoveHandleTo(8, r.left + modules * 24, r.top + modules * 24);
    EXPECT_EQ(qr->m_qrCode.cellSize, 6);
    EXPECT_EQ(FitDecode(*qr).text, "CORVANE 4711");

    auto pdf = FitBarcode(782, "CORVANE 4711-0815");
    const int columns = pdf->GetSymbols()[0].width;
    const int rows = pdf->GetSymbols()[0].height;
    const int o = columns + 4;
    const CRect p = pdf->GetNormalRect();
    pdf->MoveHandleTo(5, p.left + 13 * o, p.top);
    EXPECT_EQ(pdf->m_pdf417.width, 12);
    pdf->MoveHandleTo(7, p.left, p.top + 12 * (2 * rows + 4) + 1);
    EXPECT_EQ(pdf->m_pdf417.aspect, 2);
    EXPECT_EQ(pdf->GetNormalRect().Width(), 12 * o);
    EXPECT_EQ(pdf->GetNormalRect().Height(), 12 * (rows * 2 + 4));
    EXPECT_EQ(FitDecode(*pdf).text, "CORVANE 4711-0815");
}

TEST(BarcodeFit, TheMousePicksTheQrVersion)
{
    auto qr = MouseVersionQr();
    ASSERT_EQ(qr->GetSymbols()[0].width, 21);
    const struct
    {
        int request;
        int version;
    } cases[] = {
        {QrExtent(4, 4) + 1, 5},
        {QrExtent(2, 4), 3},
        {10, 1},
        {QrExtent(40, 4) + 100, 40},
    };
    for (const auto& c : cases)
    {
        const CRect r = qr->GetNormalRect();
        qr->MoveHandleTo(8, r.left + c.request, r.top + c.request);
        EXPECT_EQ(qr->m_qrCode.version, c.version) << c.request;
        ASSERT_EQ(qr->GetStatus(), 783);
        EXPECT_EQ(qr->GetSymbols()[0].width, 17 + 4 * c.version);
        EXPECT_EQ(qr->GetNormalRect().Width(), QrExtent(c.version, 4));
        EXPECT_EQ(qr->GetNormalRect().TopLeft(), r.TopLeft()); // anchored top left
        EXPECT_EQ(FitDecode(*qr).text, "4711") << c.version;
    }
    // Too much data for the smallest version: the first that holds it.
    qr->SetText(std::string(100, '7').c_str());
    const CRect r = qr->GetNormalRect();
    qr->MoveHandleTo(8, r.left + 10, r.top + 10);
    EXPECT_EQ(qr->m_qrCode.version, 3);
    EXPECT_EQ(qr->GetStatus(), 783);
}

TEST(BarcodeFit, ANewLengthGrowsFromTheAnchor)
{
    const struct
    {
        BYTE anchor;
        int rotation;
    } cases[] = {{1, 0}, {3, 0}, {9, 0}, {8, 0}, {1, 90}, {6, 270}};
    for (const auto& c : cases)
    {
        auto b = FitBarcode(0, "A1");
        b->SetRotation(c.rotation);
        b->m_nAnchor = c.anchor;
        const POINT before = b->GetAnchorPoint(b->GetNormalRect());
        const CRect small = b->GetNormalRect();
        b->SetText("A1234567");
        const CRect large = b->GetNormalRect();
        EXPECT_GT(large.Width() * large.Height(), small.Width() * small.Height());
        const POINT after = b->GetAnchorPoint(large);
        EXPECT_EQ(after.x, before.x) << int(c.anchor) << " " << c.rotation;
        EXPECT_EQ(after.y, before.y) << int(c.anchor) << " " << c.rotation;
        // Anchor 3 is the top right; so is a quarter-turned symbol's start.
        if ((c.anchor == 3 && c.rotation == 0) || (c.anchor == 1 && c.rotation == 90))
        {
            EXPECT_EQ(large.right, small.right);
        }
    }
}

TEST(BarcodeFit, OnPaperTheSymbolStandsByItsAnchor)
{
    // A rectangle longer than the symbol at 300 dpi: anchor 1 prints it at
    // the left, anchor 3 at the right.
    for (const BYTE anchor : {BYTE(1), BYTE(3)})
    {
        auto b = FitBarcode(7, "ANCHOR");
        b->m_rect = CRect(0, 0, 2000, 300);
        b->m_nAnchor = anchor;
        Paper page(900, 200, 300);
        CImageDC& paper = page.dc;
        b->Draw(&paper, 0);
        paper.Flush();
        int first = -1;
        int last = -1;
        for (int x = 0; x < 900; ++x)
            if (paper.GetDevicePixel(x, 40) != kPaper)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        const int edge = 2000 * 300 / 720;
        const int quiet = 46 * 300 / 180;
        if (anchor == 1)
            EXPECT_NEAR(first, quiet, 3);
        else
            EXPECT_NEAR(last, edge - quiet, 3);
        EXPECT_EQ(zxingtest::DecodeSurface(paper.GetSurface()).text, "ANCHOR");
    }
}

TEST(BarcodeFit, AutomaticJoiningFitsTheSheet)
{
    std::string data;
    for (int i = 0; i < 40; ++i)
        data += "SN" + std::to_string(4700 + i) + ",";
    const auto joined = [&](int extent)
    {
        TestHost host(false, extent);
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(0, 0, 100, 100);
        b->m_settings.Protocol = 783;
        b->m_qrCode.jointFlag = 1;
        b->m_qrCode.jointAuto = 1;
        b->SetText(data.c_str());
        EXPECT_EQ(b->GetStatus(), 783);
        return b;
    };
    // Room enough: one symbol.
    EXPECT_EQ(joined(10000)->GetSymbols().size(), 1u);
    const int side = joined(10000)->GetSymbols()[0].height;
    // A narrow tape: as few symbols as fit across it.
    const int room = (side - 12 + 4) * 4 * 4;
    auto b = joined(room);
    ASSERT_GT(b->GetSymbols().size(), 1u);
    int largest = 0;
    for (const auto& s : b->GetSymbols())
        largest = std::max<int>(largest, s.height);
    EXPECT_LE((largest + 4) * 16, room);
    EXPECT_EQ(b->GetNormalRect().Height(), (largest + 4) * 16);
}

TEST(BarcodeFit, QueriesAndNames)
{
    const struct
    {
        int protocol;
        const char* name;
    } cases[] = {
        {0, "Code 39"},      {7, "Code 128"},
        {12, "EAN-13 + 5"},  {269, "Japan Post customer barcode"},
        {782, "PDF417"},     {783, "QR Code"},
        {784, "DataMatrix"},
    };
    for (const auto& c : cases)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_settings.Protocol = c.protocol;
        EXPECT_EQ(b->GetDescription(1), c.name);
        EXPECT_EQ(b->GetTypeName(), "Barcode");
        EXPECT_EQ(b->QueryState(12), Bcd_CheckProtocol(c.protocol));
    }
    EXPECT_NE(Bcd_CheckProtocol(7), 0);
    EXPECT_EQ(Bcd_CheckProtocol(13), 0);
}

TEST(BarcodeFit, TrackingShowsWhereTheDropPutsTheSymbol)
{
    // Tracked on one barcode, dropped on its twin: the outline drawn and
    // the rectangle given are where the drop puts the symbol, and the
    // tracked barcode is as it was.
    const struct
    {
        int protocol;
        const char* data;
        int handle;
        int dx;
        int dy;
    } cases[] = {
        {7, "TRACK-7", 5, 700, 0},        // wider bars
        {7, "TRACK-7", 4, 600, 0},        // narrower, from the left
        {7, "TRACK-7", 7, 0, -200},       // lower, but not below 72
        {783, "TRACK QR", 8, 300, 300},   // another cell size
        {782, "TRACK PDF417", 7, 0, 150}, // a taller aspect
        {784, "TRACK DM", 5, 200, 0},     // a cell size along
    };
    for (const auto& c : cases)
    {
        auto tracked = FitBarcode(c.protocol, c.data);
        auto dropped = FitBarcode(c.protocol, c.data);
        const CRect before = tracked->GetNormalRect();
        const auto settings = tracked->m_settings;
        const int cell = tracked->m_qrCode.cellSize + 10 * tracked->m_dataMatrix.cellSize;
        const int aspect = tracked->m_pdf417.aspect;
        const POINT to = tracked->GetHandlePoint(c.handle, 0);
        const int x = to.x + c.dx;
        const int y = to.y + c.dy;

        CImageDC dc(2400, 2400, kPaper);
        RECT out{};
        tracked->TrackHandle(&dc, c.handle, x, y, 0, &out);
        dropped->MoveHandleTo(c.handle, x, y);
        const CRect shown(out);
        EXPECT_EQ(shown, dropped->GetNormalRect()) << c.data << " handle " << c.handle;
        EXPECT_NE(shown, before) << c.data << " handle " << c.handle;
        dc.Flush();
        const int middle = (shown.top + shown.bottom) / 2;
        EXPECT_NE(dc.GetDevicePixel(shown.left, middle), kPaper) << c.data;
        EXPECT_NE(dc.GetDevicePixel(shown.right - 1, middle), kPaper) << c.data;

        EXPECT_EQ(tracked->GetNormalRect(), before) << c.data;
        EXPECT_EQ(tracked->m_settings.Width, settings.Width) << c.data;
        EXPECT_EQ(tracked->m_qrCode.cellSize + 10 * tracked->m_dataMatrix.cellSize, cell);
        EXPECT_EQ(tracked->m_pdf417.aspect, aspect) << c.data;
        EXPECT_EQ(tracked->GetStatus(), c.protocol) << c.data;
        EXPECT_EQ(FitDecode(*tracked).text, c.data);
        EXPECT_EQ(FitDecode(*dropped).text, c.data);
    }

    // A QR Code whose version follows the mouse is encoded again while it
    // is tracked, then put back to its own version.
    auto qr = MouseVersionQr();
    const CRect before = qr->GetNormalRect();
    RECT out{};
    qr->TrackHandle(nullptr, 8, before.left + QrExtent(4, 4) + 1, before.top + QrExtent(4, 4) + 1,
                    0, &out);
    EXPECT_EQ(CRect(out).Width(), QrExtent(5, 4));
    EXPECT_EQ(qr->m_qrCode.version, 1);
    EXPECT_EQ(qr->GetSymbols()[0].width, 21);
    EXPECT_EQ(qr->GetNormalRect(), before);
    EXPECT_EQ(FitDecode(*qr).text, "4711");
}

TEST(BarcodeFit, AWholeRectangleTakesTheNearestSymbol)
{
    // One-dimensional: the same widths as a handle; the asked height, at
    // least 72.
    auto linear = FitBarcode(7, "FIT-4711");
    const auto m = linear->GetModuleCounts();
    EXPECT_TRUE(linear->FitToRect(CRect(0, 0, FitLength(m[1], 4) - 1, 300), 0));
    EXPECT_EQ(linear->m_settings.Width, 2);
    EXPECT_EQ(linear->GetNormalRect(), CRect(0, 0, FitLength(m[1], 4), 300));
    linear->FitToRect(CRect(0, 0, FitLength(m[0], 4), 30), 0);
    EXPECT_EQ(linear->m_settings.Width, 1);
    EXPECT_EQ(linear->GetNormalRect(), CRect(0, 0, FitLength(m[0], 4), 72));
    EXPECT_EQ(FitDecode(*linear).text, "FIT-4711");

    // PDF417: the nearest module width (ties upward) and aspect, where a
    // handle takes the largest that does not pass the request.
    auto pdf = FitBarcode(782, "CORVANE 4711-0815");
    const int rows = pdf->GetSymbols()[0].height;
    const int o = pdf->GetSymbols()[0].width + 4;
    const struct
    {
        int along;
        int across; // in halves of a module width of 12
        int width;
        int aspect;
    } cases[] = {
        {11 * o, 3 * rows + 8, 12, 2},    // a handle: 8 and 1
        {10 * o - 1, 3 * rows + 7, 8, 1}, // below the half-way points
        {14 * o, 7 * rows + 8, 16, 4},
        {13 * o, 5 * rows + 8, 12, 3},
    };
    for (const auto& c : cases)
    {
        // The across request is measured in the width chosen along.
        const int across = (c.across * c.width + 1) / 2;
        pdf->FitToRect(CRect(100, 100, 100 + c.along, 100 + across), 0);
        EXPECT_EQ(pdf->m_pdf417.width, c.width) << c.along;
        EXPECT_EQ(pdf->m_pdf417.aspect, c.aspect) << c.along;
        EXPECT_EQ(pdf->GetNormalRect(),
                  CRect(100, 100, 100 + c.width * o, 100 + c.width * (rows * c.aspect + 4)));
        EXPECT_EQ(FitDecode(*pdf).text, "CORVANE 4711-0815");
    }

    // QR Code: the cell size whose extent lies nearest, even when the
    // version follows the mouse; the asked rectangle's handle stays.
    auto qr = FitBarcode(783, "CORVANE 4711");
    qr->m_qrCode.versionByMouse = 1;
    qr->m_qrCode.versionAuto = 0;
    const int side = qr->GetSymbols()[0].width + 4;
    const int version = qr->m_qrCode.version;
    const CRect asked(200, 200, 200 + side * 3 * 4 + 5, 200 + side * 3 * 4 - 5);
    const struct
    {
        int anchor;
        POINT kept;
    } anchors[] = {{0, {200, 200}}, {8, {asked.right, asked.bottom}}, {9, asked.CenterPoint()}};
    for (const auto& a : anchors)
    {
        qr->FitToRect(asked, 0, a.anchor);
        EXPECT_EQ(qr->m_qrCode.cellSize, 3);
        EXPECT_EQ(qr->m_qrCode.version, version);
        const CRect r = qr->GetNormalRect();
        EXPECT_EQ(r.Size(), CSize(side * 12, side * 12));
        const POINT at = a.anchor == 8   ? r.BottomRight()
                         : a.anchor == 9 ? r.CenterPoint()
                                         : r.TopLeft();
        EXPECT_NEAR(at.x, a.kept.x, 1) << a.anchor;
        EXPECT_NEAR(at.y, a.kept.y, 1) << a.anchor;
        EXPECT_EQ(FitDecode(*qr).text, "CORVANE 4711");
    }

    // A barcode whose data was refused, or that waits for its merge value,
    // takes the size of its symbol too (only a dragged handle leaves it as
    // it is); POSTNET its own size.
    for (const bool merge : {false, true})
    {
        auto waiting = FitBarcode(7, "FIT-4711");
        const auto counts = waiting->GetModuleCounts();
        if (merge)
            waiting->SetMergeField(1);
        else
            waiting->SetText("FIT-\xD8");
        ASSERT_EQ(waiting->GetStatus(),
                  merge ? CBcdObj::kStatusEmptyMerge : CBcdObj::kStatusFailed);
        waiting->FitToRect(CRect(10, 10, 10 + FitLength(counts[0], 4), 40), 0);
        EXPECT_EQ(waiting->m_settings.Width, 1) << merge;
        EXPECT_EQ(waiting->GetNormalRect(), CRect(10, 10, 10 + FitLength(counts[0], 4), 82))
            << merge;
    }
    auto postnet = FitBarcode(9, "12345");
    const CSize own = postnet->GetNormalRect().Size();
    postnet->FitToRect(CRect(10, 10, 5000, 900), 0);
    EXPECT_EQ(postnet->GetNormalRect(), CRect(CPoint(10, 10), own));
}

// A whole rectangle picks the QR cell size whose extent one side reaches
// (from the half-way point below it to the one above) while the other lies
// between the neighbours' extents; a rectangle well past the largest takes
// 6, and one that fits none keeps the cell size.
TEST(BarcodeFit, AWholeRectanglePicksTheCellSizeByBothSides)
{
    auto qr = FitBarcode(783, "CORVANE 4711");
    const int m = qr->GetSymbols()[0].width + 4;
    ASSERT_EQ(m, 25); // extents of 100 units a cell size
    const struct
    {
        int x;
        int y;
        int cell;
    } cases[] = {
        {300, 250, 3}, {200, 120, 2},   {110, 110, 4}, // below the half-way point of 2
        {530, 700, 6}, {1000, 1000, 6}, {420, 180, 4},
    };
    for (const auto& c : cases)
    {
        qr->m_qrCode.cellSize = 4;
        qr->FitToRect(CRect(0, 0, c.x, c.y), 0);
        EXPECT_EQ(qr->m_qrCode.cellSize, c.cell) << c.x << " x " << c.y;
        EXPECT_EQ(qr->GetNormalRect().Size(), CSize(m * c.cell * 4, m * c.cell * 4));
    }
}

// SetRect fits as the corner handle; a barcode without a symbol keeps its
// size, and a rectangle of the symbol's own size (an undone move) only
// moves it, even where the corner would pick the next QR version.
TEST(BarcodeFit, SetRectFitsAsTheCornerAndItsOwnSizeOnlyMoves)
{
    auto failed = FitBarcode(0, "SN_0815");
    ASSERT_EQ(failed->GetStatus(), CBcdObj::kStatusFailed);
    const CSize size = failed->GetNormalRect().Size();
    failed->SetRect(CRect(10, 10, 500, 90));
    EXPECT_EQ(failed->GetNormalRect(), CRect(CPoint(10, 10), size));

    auto qr = MouseVersionQr();
    const CRect own = qr->GetNormalRect();
    ASSERT_EQ(own.Width(), QrExtent(1, 4));
    EXPECT_TRUE(qr->SetRect(CRect(own.left + 100, own.top + 50, own.right + 100, own.bottom + 50)));
    EXPECT_EQ(qr->m_qrCode.version, 1);
    EXPECT_EQ(qr->GetNormalRect().Size(), own.Size());
    EXPECT_EQ(qr->GetNormalRect().TopLeft(), CPoint(own.left + 100, own.top + 50));
    qr->SetRect(CRect(0, 0, QrExtent(4, 4) + 1, QrExtent(4, 4) + 1));
    EXPECT_EQ(qr->m_qrCode.version, 5);
    EXPECT_EQ(qr->GetNormalRect(), CRect(0, 0, QrExtent(5, 4), QrExtent(5, 4)));
    EXPECT_EQ(FitDecode(*qr).text, "4711");
}
