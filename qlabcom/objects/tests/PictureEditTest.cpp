// The picture objects' editing side: crop handles, the picture commands,
// paste, merge filling and the state queries the editor asks.

#include "base/MemFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "image/DibBuffer.h"
#include "image/testing/TestPictures.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A 40 x 40 picture of four vertical stripes, each 10 pixels wide: red,
// green, blue, yellow from the left.
ImageBuffer Stripes()
{
    CDib dib;
    dib.Create(40, 40, 24);
    const COLORREF colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            dib.SetPixel(x, y, colours[x / 10]);
    return dib::FromDib(dib);
}

ImageBuffer Monochrome()
{
    CDib dib;
    dib.Create(8, 8, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    return dib::FromDib(dib);
}

// A bitmap object showing the stripes whole over (0, 0, 400, 400): ten
// label units a pixel.
void ShowStripes(CBitmapObj& bitmap)
{
    bitmap.SetPicture(Stripes());
    bitmap.m_rect = CRect(0, 0, 400, 400);
    bitmap.m_pictureRect = bitmap.m_rect;
    bitmap.m_cropRect = CRect(0, 0, 40, 40);
}
} // namespace

namespace
{
// A document whose one merge field holds a file path in its current record.
class MergeDocument : public ILabelDocument
{
public:
    int GetMergeFieldCount() const override { return 1; }
    CString GetMergeFieldText(int field, BOOL names) const override
    {
        return field != 0 ? CString() : names ? CString("Photo") : m_path;
    }
    void UpdateObjectViews(CTlObj* object, int) override { m_updated.push_back(object); }
    CString m_path;
    std::vector<CTlObj*> m_updated;
};
} // namespace

TEST(BitmapCrop, HandlesMoveTheWindowWithinThePicture)
{
    const struct
    {
        int handle, x, y;
        CRect window; // the object rectangle afterwards
        CRect crop;   // in picture pixels
    } cases[] = {
        {4, 150, 0, {150, 100, 300, 300}, {15, 10, 30, 30}},
        {4, -80, 0, {0, 100, 300, 300}, {0, 10, 30, 30}},    // stops at the picture's edge
        {4, 290, 0, {250, 100, 300, 300}, {25, 10, 30, 30}}, // keeps 50 units
        {5, 999, 0, {100, 100, 400, 300}, {10, 10, 40, 30}},
        {2, 0, 333, {100, 250, 300, 300}, {10, 25, 30, 30}},
        {7, 0, 120, {100, 100, 300, 150}, {10, 10, 30, 15}},
        {1, 40, 60, {40, 60, 300, 300}, {4, 6, 30, 30}},
        {8, 500, -20, {100, 100, 400, 150}, {10, 10, 40, 15}},
        {3, 355, 5, {100, 5, 355, 300}, {10, 1, 36, 30}}, // 0.5 px rounds up
        {6, 260, 460, {250, 100, 300, 400}, {25, 10, 30, 40}},
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        ShowStripes(bitmap);
        bitmap.m_bClipping = 1;
        bitmap.m_rect = CRect(100, 100, 300, 300);
        bitmap.m_cropRect = CRect(10, 10, 30, 30);
        bitmap.SetStateByte(CBitmapObj::kCropMode);
        RECT tracked{};
        bitmap.TrackHandle(nullptr, c.handle, c.x, c.y, CBitmapObj::kCropMode, &tracked);
        EXPECT_EQ(CRect(tracked), c.window) << "handle " << c.handle;
        EXPECT_EQ(bitmap.m_rect, CRect(100, 100, 300, 300)) << "tracking changes nothing";

        EXPECT_TRUE(bitmap.MoveHandleTo(c.handle, c.x, c.y)) << "handle " << c.handle;
        EXPECT_EQ(bitmap.m_rect, c.window) << "handle " << c.handle;
        EXPECT_EQ(bitmap.m_cropRect, c.crop) << "handle " << c.handle;
        EXPECT_EQ(bitmap.m_pictureRect, CRect(0, 0, 400, 400)) << "the picture stays";
    }
}

TEST(BitmapCrop, CropModeStartsClippingAndDrawsTheWindow)
{
    CBitmapObj bitmap;
    ShowStripes(bitmap);
    bitmap.SetStateByte(CBitmapObj::kCropMode);
    // Every handle shows the crop cursor.
    for (int handle = 1; handle <= 9; ++handle)
        EXPECT_EQ(bitmap.GetHandleCursor(handle), HandleCursor::Crop) << handle;
    // Dragging the left edge to the third stripe shows blue and yellow only,
    // where they were on the label.
    ASSERT_TRUE(bitmap.MoveHandleTo(4, 200, 0));
    EXPECT_EQ(bitmap.m_bClipping, 1);
    EXPECT_EQ(bitmap.m_cropRect, CRect(20, 0, 40, 40));
    CImageDC dc(40, 40, RGB(255, 255, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(400, 400);
    dc.SetViewportExt(40, 40);
    bitmap.Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(5, 20), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetDevicePixel(25, 20), kBlue);
    EXPECT_EQ(dc.GetDevicePixel(35, 20), kYellow);

    // Out of crop mode a handle resizes, with the sizing cursors: the
    // picture follows the window.
    bitmap.SetStateByte(0);
    EXPECT_EQ(bitmap.GetHandleCursor(5), HandleCursor::SizeWe);
    EXPECT_EQ(bitmap.GetHandleCursor(1), HandleCursor::SizeNwse);
    ASSERT_TRUE(bitmap.MoveHandleTo(5, 300, 0));
    EXPECT_EQ(bitmap.m_cropRect, CRect(20, 0, 40, 40));
    // The picture's left edge, 100 units before the window, is rounded by
    // adding a half and dropping the fraction: -99.5 becomes -99.
    EXPECT_EQ(bitmap.m_pictureRect, CRect(101, 0, 300, 400));

    // The centre handle is no crop handle.
    bitmap.SetStateByte(CBitmapObj::kCropMode);
    EXPECT_FALSE(bitmap.MoveHandleTo(9, 0, 0));
}

// Each edge is mapped and rounded by adding a half and dropping the
// fraction, toward zero on either side of the reference.
TEST(BitmapCrop, CropMappingAddsAHalfAndTruncates)
{
    const struct
    {
        int x;       // in the reference's units; the reference is 0..10
        int shownAt; // mapped onto 0..(shown width)
        int width;
        int want;
    } cases[] = {
        {-4, 0, 82, -32},   // -32.8 + 0.5 = -32.3
        {-10, 0, 100, -99}, // -100 + 0.5
        {4, 0, 82, 33},     // 32.8 + 0.5
        {5, 0, 65, 33},     // 32.5 + 0.5
        {-4, 1000, 82, 968},
    };
    for (const auto& c : cases)
    {
        const CRect mapped =
            CImageObj::CropMap(CRect(0, 0, 10, 10), CRect(c.shownAt, 0, c.shownAt + c.width, 10),
                               CRect(c.x, 0, 10, 10));
        EXPECT_EQ(mapped.left, c.want) << c.x << " onto " << c.width;
    }
    // A reference without width or height gives the shown rectangle.
    EXPECT_EQ(CImageObj::CropMap(CRect(5, 0, 5, 10), CRect(1, 2, 3, 4), CRect(0, 0, 1, 1)),
              CRect(1, 2, 3, 4));
}

TEST(BitmapCrop, OnlyBitmapsCrop)
{
    // Without a bitmap picture crop mode is an ordinary resize.
    CBitmapObj empty;
    empty.m_rect = CRect(0, 0, 400, 400);
    empty.SetStateByte(CBitmapObj::kCropMode);
    EXPECT_EQ(empty.GetHandleCursor(5), HandleCursor::SizeWe);
    ASSERT_TRUE(empty.MoveHandleTo(5, 600, 0));
    EXPECT_EQ(empty.m_rect, CRect(0, 0, 600, 400));
    EXPECT_EQ(empty.m_bClipping, 0);
    // Nor does a metafile: it keeps the sizing cursors.
    CBitmapObj metafile;
    metafile.SetPicture(testpictures::RedWmf());
    metafile.SetStateByte(CBitmapObj::kCropMode);
    EXPECT_EQ(metafile.GetHandleCursor(8), HandleCursor::SizeNwse);
}

namespace
{
struct CommandCase
{
    const char* what;
    UINT id;
    int brightness, contrast, effect; // before
    BOOL enabled, done;
    int brightnessAfter, contrastAfter, effectAfter;
};
} // namespace

TEST(BitmapCommands, StepAndChooseEffects)
{
    const CommandCase cases[] = {
        {"brighter", 36200, 50, 50, 36211, TRUE, TRUE, 55, 50, 36211},
        {"brightest", 36200, 100, 50, 36211, FALSE, FALSE, 100, 50, 36211},
        {"brighter to the top", 36200, 98, 50, 36213, TRUE, TRUE, 100, 50, 36213},
        {"darker", 36201, 3, 50, 36211, TRUE, TRUE, 0, 50, 36211},
        {"darkest", 36201, 0, 50, 36211, FALSE, FALSE, 0, 50, 36211},
        {"more contrast", 36202, 50, 95, 36211, TRUE, TRUE, 50, 100, 36211},
        {"less contrast", 36203, 50, 0, 36211, FALSE, FALSE, 50, 0, 36211},
        {"no steps under monochrome", 36200, 50, 50, 36212, FALSE, TRUE, 55, 50, 36212},
        {"no steps under photo", 36202, 50, 50, 36217, FALSE, TRUE, 50, 55, 36217},
        {"faded", 36216, 20, 80, 36211, TRUE, TRUE, 95, 10, 36216},
        {"grey resets", 36213, 95, 10, 36216, TRUE, TRUE, 50, 50, 36213},
        {"negative", 36215, 70, 30, 36211, TRUE, TRUE, 50, 50, 36215},
        {"photo", 36217, 50, 50, 36211, TRUE, TRUE, 50, 50, 36217},
        {"monochrome", 36212, 40, 40, 36211, TRUE, TRUE, 50, 50, 36212},
        {"not a picture command", 36205, 50, 50, 36211, FALSE, FALSE, 50, 50, 36211},
    };
    for (const CommandCase& c : cases)
    {
        CBitmapObj bitmap;
        ShowStripes(bitmap);
        bitmap.m_nBrightness = c.brightness;
        bitmap.m_nContrast = c.contrast;
        bitmap.m_nEffect = c.effect;
        bitmap.m_bTransparent = 1;
        bitmap.m_nPhotoIndex = 7;
        EXPECT_EQ(bitmap.IsCommandEnabled(c.id), c.enabled) << c.what;
        int undoSteps = 0;
        EXPECT_EQ(bitmap.DoCommand(c.id, [&] { ++undoSteps; }), c.done) << c.what;
        EXPECT_EQ(undoSteps, c.done ? 1 : 0) << c.what;
        EXPECT_EQ(bitmap.m_nBrightness, c.brightnessAfter) << c.what;
        EXPECT_EQ(bitmap.m_nContrast, c.contrastAfter) << c.what;
        EXPECT_EQ(bitmap.m_nEffect, c.effectAfter) << c.what;
        EXPECT_EQ(bitmap.m_nPhotoIndex, 7) << c.what;
        // An effect command takes the transparent colour away; a step keeps it.
        const bool effect = c.done && c.id >= 36211;
        EXPECT_EQ(bitmap.m_bTransparent, effect ? 0 : 1) << c.what;
    }
}

TEST(BitmapCommands, AvailabilityFollowsThePicture)
{
    // The effect the object has is checked in the menu.
    CBitmapObj bitmap;
    ShowStripes(bitmap);
    bitmap.m_nEffect = 36214;
    for (UINT id = 36211; id <= 36217; ++id)
    {
        BOOL checked = TRUE;
        EXPECT_TRUE(bitmap.IsCommandEnabled(id, &checked)) << id;
        EXPECT_EQ(checked, id == 36214 ? TRUE : FALSE) << id;
    }

    // A single-colour picture takes only normal and negative.
    CBitmapObj mono;
    mono.SetPicture(Monochrome());
    mono.m_nBrightness = 70;
    for (UINT id : {36200u, 36201u, 36202u, 36203u, 36212u, 36213u, 36214u, 36216u, 36217u})
        EXPECT_FALSE(mono.DoCommand(id)) << id;
    EXPECT_TRUE(mono.IsCommandEnabled(36213)); // offered, as the menu shows it, but refused
    EXPECT_TRUE(mono.DoCommand(36215));
    EXPECT_EQ(mono.m_nEffect, 36215);
    EXPECT_EQ(mono.m_nBrightness, 50);

    // No picture, a metafile, a bound picture or a plain image object: the
    // menu offers nothing. A bound picture still takes a command from
    // automation.
    CBitmapObj none;
    CBitmapObj metafile;
    ImageBuffer emf(108, 0);
    emf[0] = 1;
    metafile.SetPicture(emf);
    CBitmapObj bound;
    ShowStripes(bound);
    bound.m_nMergeField = 1;
    CImageObj plain;
    for (CImageObj* object : std::initializer_list<CImageObj*>{&none, &metafile, &bound, &plain})
        for (UINT id : {36200u, 36203u, 36204u, 36211u, 36217u})
            EXPECT_FALSE(object->IsCommandEnabled(id)) << id;
    EXPECT_FALSE(none.DoCommand(36213));
    EXPECT_FALSE(metafile.DoCommand(36213));
    EXPECT_FALSE(plain.DoCommand(36213));
    EXPECT_TRUE(bound.DoCommand(36213));
}

TEST(BitmapCommands, TheEffectIsDrawn)
{
    // The cache made for the old effect is not drawn after a command, and
    // the views are told to redraw.
    MergeDocument document;
    CBitmapObj bitmap;
    bitmap.SetDocument(&document);
    ShowStripes(bitmap);
    bitmap.m_rect = bitmap.m_pictureRect = CRect(0, 0, 40, 40);
    ASSERT_TRUE(bitmap.DoCommand(36215));
    {
        CImageDC dc(40, 40, RGB(255, 255, 255));
        bitmap.Draw(&dc, 0);
        dc.Flush();
        EXPECT_EQ(dc.GetDevicePixel(5, 5), RGB(10, 255, 255));
    }
    ASSERT_TRUE(bitmap.DoCommand(36211));
    CImageDC dc(40, 40, RGB(255, 255, 255));
    bitmap.Draw(&dc, 0);
    dc.Flush();
    EXPECT_EQ(dc.GetDevicePixel(5, 5), kRed);
    EXPECT_EQ(document.m_updated.size(), 2u);
    bitmap.m_nBrightness = 100;
    EXPECT_FALSE(bitmap.DoCommand(36200)); // nothing changes, nothing redraws
    EXPECT_EQ(document.m_updated.size(), 2u);
}

TEST(BitmapQueries, AnswerByPicture)
{
    CBitmapObj none;
    none.m_rect = CRect(0, 0, 4, 100);
    CBitmapObj bitmap;
    ShowStripes(bitmap);
    CBitmapObj mono;
    mono.SetPicture(Monochrome());
    mono.m_rect = CRect(0, 0, 100, 100);
    CBitmapObj bound;
    bound.m_rect = CRect(0, 0, 100, 100);
    bound.m_nMergeField = 2;

    EXPECT_EQ(none.QueryState(16), 1); // too small to see, and empty
    EXPECT_EQ(bitmap.QueryState(16), 0);
    EXPECT_EQ(bound.QueryState(16), 0);
    EXPECT_EQ(none.QueryState(23), 2);
    EXPECT_EQ(bound.QueryState(23), 0); // its picture comes with the merge
    EXPECT_EQ(bitmap.QueryState(23), 0);
    EXPECT_EQ(none.QueryState(18, 1), 0);
    EXPECT_EQ(bitmap.QueryState(18, 0), 1);
    EXPECT_EQ(bitmap.QueryState(18, 1), 1);
    EXPECT_EQ(mono.QueryState(18, 1), 0);
    bitmap.m_nEffect = 36217;
    EXPECT_EQ(bitmap.QueryState(18, 1), 2);
    EXPECT_EQ(bitmap.QueryState(3), 1);
    EXPECT_EQ(bitmap.QueryState(14), 1024);
    EXPECT_EQ(bitmap.QueryState(22), 85);
    EXPECT_EQ(bitmap.QueryState(30, 0x400), 2);
    EXPECT_EQ(bitmap.QueryState(30, 0x3FF), 0);
}

TEST(BitmapQueries, NaturalSizeRectangleAtTheTopLeft)
{
    // Without a printer a bitmap without its own resolution counts 360
    // dots an inch: 40 pixels are 80 label units.
    CBitmapObj bitmap;
    ShowStripes(bitmap);
    bitmap.m_rect = CRect(500, 300, 100, 100); // dragged up and left
    CRect natural;
    EXPECT_EQ(bitmap.QueryState(5, 0, &natural), 1);
    EXPECT_EQ(natural, CRect(100, 100, 180, 180));

    // Clipped, the shown part takes its natural size.
    bitmap.m_bClipping = 1;
    bitmap.m_cropRect = CRect(30, 20, 10, 0); // stored reversed
    EXPECT_EQ(bitmap.QueryState(5, 0, &natural), 1);
    EXPECT_EQ(natural, CRect(100, 100, 140, 140));

    // A metafile takes its extent.
    CBitmapObj metafile;
    metafile.SetPicture(testpictures::RedWmf());
    metafile.m_rect = CRect(10, 20, 30, 40);
    const SIZE extent = dib::PictureExtent(metafile.GetPicture());
    EXPECT_EQ(metafile.QueryState(5, 0, &natural), 1);
    EXPECT_EQ(natural, CRect(10, 20, 10 + extent.cx, 20 + extent.cy));

    // No picture, no natural size: the rectangle is left alone.
    CBitmapObj none;
    none.m_rect = CRect(0, 0, 10, 10);
    natural = CRect(1, 2, 3, 4);
    EXPECT_EQ(none.QueryState(5, 0, &natural), 0);
    EXPECT_EQ(natural, CRect(1, 2, 3, 4));
}

TEST(BitmapQueries, PasteTargetsAreEmptyUnboundPictures)
{
    CBitmapObj empty;
    CBitmapObj named;
    named.m_strFileName = "C:\\Pictures\\Logo.BMP";
    CBitmapObj full;
    ShowStripes(full);
    CBitmapObj bound;
    bound.m_nMergeField = 1;
    const CString same("/tmp/logo.bmp");
    const CString other("/tmp/logo.png");
    const struct
    {
        const char* what;
        CBitmapObj& object;
        int format;
        bool any;
        const CString* path;
        int answer;
    } cases[] = {
        {"any format", empty, 0, false, nullptr, 1},
        {"a DIB", empty, 8, false, nullptr, 1},
        {"an enhanced metafile", empty, 14, false, nullptr, 1},
        {"a metafile picture", empty, 3, false, nullptr, 1},
        {"a device bitmap", empty, 2, false, nullptr, 1},
        {"text", empty, 1, false, nullptr, 0},
        {"a named one, asked for any", named, 8, true, nullptr, 1},
        {"a named one, its own file", named, 8, false, &same, 2},
        {"a named one, another file", named, 8, false, &other, 0},
        {"a named one, no file", named, 8, false, nullptr, 0},
        {"one with its picture", full, 0, true, nullptr, 0},
        {"one bound to a field", bound, 0, true, nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object.PasteMatch(c.format, c.any, c.path), c.answer) << c.what;

    // Through the query: the third argument in, the answer out.
    int third = 1;
    EXPECT_EQ(named.QueryState(27, 8, &third), 1);
    EXPECT_EQ(third, 1);
    third = 0;
    EXPECT_EQ(named.QueryState(27, 8, &third), 0);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(empty.QueryState(27, 14, nullptr), 1);
}

namespace
{
// The bytes handed to a paste, as the clipboard would give them.
struct Pasted
{
    std::vector<BYTE> bytes;
    CMemFile file;
    explicit Pasted(std::vector<BYTE> data) : bytes(std::move(data))
    {
        file.Attach(bytes.data(), static_cast<UINT>(bytes.size()));
    }
};

// A Windows metafile of its header alone (9 words), and an enhanced one
// whose header states its own size.
std::vector<BYTE> WindowsMetafileBits()
{
    return {1, 0, 9, 0, 0, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<BYTE> EnhancedMetafile()
{
    std::vector<BYTE> emf(108, 0);
    emf[0] = 1;
    emf[4] = 108;
    emf[48] = 108;
    return emf;
}

std::vector<BYTE> Packed(const ImageBuffer& file)
{
    return std::vector<BYTE>(file.begin() + 14, file.end());
}

int PlaceableBottom(const ImageBuffer& picture)
{
    return static_cast<short>(picture[12] | picture[13] << 8);
}
} // namespace

TEST(BitmapPaste, TakesEachFormatOrChangesNothing)
{
    const ImageBuffer stripes = Stripes();
    struct
    {
        const char* what;
        int kind;
        std::vector<BYTE> bytes;
        dib::PictureKind result; // kNone: refused
    } cases[] = {
        {"packed bitmap", 8, Packed(stripes), dib::kBitmap},
        {"packed bitmap by content", 0, Packed(stripes), dib::kBitmap},
        {"bitmap file by content", 0, stripes, dib::kBitmap},
        {"enhanced metafile", 14, EnhancedMetafile(), dib::kEnhanced},
        {"metafile picture", 3, WindowsMetafileBits(), dib::kPlaceable},
        {"empty", 8, {}, dib::kNone},
        {"header only", 8,
         [&]
         {
             std::vector<BYTE> p = Packed(stripes);
             p.resize(40);
             return p;
         }(),
         dib::kNone},
        {"32-bit packed bitmap", 8,
         [&]
         {
             std::vector<BYTE> p = Packed(stripes);
             p[14] = 32;
             return p;
         }(),
         dib::kNone},
        {"an enhanced metafile named as a bitmap", 8, EnhancedMetafile(), dib::kNone},
        {"a bitmap named as an enhanced metafile", 14, stripes, dib::kNone},
        {"metafile larger than its data", 3,
         []
         {
             std::vector<BYTE> m = WindowsMetafileBits();
             m[6] = 200;
             return m;
         }(),
         dib::kNone},
        {"garbage", 0, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, dib::kNone},
        {"a device bitmap", 2, stripes, dib::kNone},
    };
    for (auto& c : cases)
    {
        CBitmapObj bitmap;
        bitmap.SetPicture(Monochrome());
        bitmap.m_strFileName = "photo.jpg";
        bitmap.m_rect = CRect(0, 0, 300, 200);
        bitmap.m_logpen.lopnStyle = 0;
        bitmap.m_logpen.lopnWidth = {7, 7};
        const std::vector<BYTE> before = bitmap.GetBlob();
        Pasted pasted(c.bytes);
        EXPECT_EQ(bitmap.ReplaceData(&pasted.file, c.kind, nullptr), c.result != dib::kNone)
            << c.what;
        if (c.result == dib::kNone)
        {
            EXPECT_EQ(bitmap.GetBlob(), before) << c.what;
            EXPECT_EQ(bitmap.m_logpen.lopnStyle, 0u) << c.what;
            continue;
        }
        EXPECT_EQ(dib::KindOf(bitmap.GetPicture()), c.result) << c.what;
        EXPECT_TRUE(bitmap.GetJpegData().empty()) << c.what;
        EXPECT_EQ(bitmap.m_logpen.lopnStyle, 5u) << c.what;
        EXPECT_EQ(bitmap.m_logpen.lopnWidth.x, 0) << c.what;
        EXPECT_EQ(bitmap.m_pictureRect, CRect(0, 0, 300, 200)) << c.what;
        const SIZE extent = dib::PictureExtent(bitmap.GetPicture());
        EXPECT_EQ(bitmap.m_cropRect, CRect(0, 0, extent.cx, extent.cy)) << c.what;
    }
}

TEST(BitmapPaste, MetafileExtentsAndClearing)
{
    // The placeable header takes the extents' proportion at 3000 wide, held
    // to what its 16-bit fields can say.
    const struct
    {
        LONG x, y;
        int bottom;
    } extents[] = {{2000, 1000, 1500}, {-400, 1200, 9000}, {0, 500, 3000}, {1, 100000, 32767}};
    for (const auto& e : extents)
    {
        CBitmapObj bitmap;
        Pasted pasted(WindowsMetafileBits());
        BYTE data[8];
        for (int i = 0; i < 4; ++i)
        {
            data[i] = static_cast<BYTE>(static_cast<DWORD>(e.x) >> (8 * i));
            data[4 + i] = static_cast<BYTE>(static_cast<DWORD>(e.y) >> (8 * i));
        }
        ASSERT_TRUE(bitmap.ReplaceData(&pasted.file, 3, data));
        EXPECT_EQ(PlaceableBottom(bitmap.GetPicture()), e.bottom) << e.x << " x " << e.y;
    }

    // A metafile cannot be turned or cropped: the object stops doing so.
    CBitmapObj turned;
    turned.SetPicture(Stripes());
    turned.m_rect = CRect(0, 0, 100, 100);
    turned.m_nRotation = 90;
    turned.m_bClipping = 1;
    Pasted emf(EnhancedMetafile());
    ASSERT_TRUE(turned.ReplaceData(&emf.file, 0, nullptr));
    EXPECT_EQ(turned.m_nRotation, 0);
    EXPECT_EQ(turned.m_bClipping, 0);
    // A bitmap pasted into a turned object is turned with it.
    turned.m_nRotation = 90;
    CDib wide;
    wide.Create(4, 2, 24);
    Pasted bitmap(dib::FromDib(wide));
    ASSERT_TRUE(turned.ReplaceData(&bitmap.file, 0, nullptr));
    EXPECT_EQ(dib::PictureExtent(turned.GetPicture()).cx, 2);

    // No data: the picture and its file name go.
    turned.m_strFileName = "x.bmp";
    EXPECT_TRUE(turned.ReplaceData(nullptr, 0, nullptr));
    EXPECT_TRUE(turned.GetPicture().empty());
    EXPECT_TRUE(turned.GetBlob().empty());
    EXPECT_TRUE(turned.m_strFileName.IsEmpty());
}

TEST(BitmapMerge, EachRecordBringsItsOwnPicture)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvane-pictedit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.bmp");
    const auto write = [&](const char* name, const ImageBuffer& bytes)
    {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return CString((dir / name).string().c_str());
    };
    const CString first = write("first.bmp", Stripes());
    const CString damaged = write("damaged.bmp", {'B', 'M', 1, 2, 3});

    MergeDocument document;
    CBitmapObj bitmap;
    bitmap.SetDocument(&document);
    bitmap.m_nMergeField = 1;
    bitmap.m_rect = CRect(10, 10, 210, 110);
    bitmap.m_nEffect = 36213;
    document.m_path = first;
    bitmap.FillFromMergeField(document, FALSE);
    EXPECT_EQ(bitmap.GetPicture(), Stripes());
    EXPECT_EQ(bitmap.m_bOwnFile, 0);
    EXPECT_EQ(bitmap.m_nEffect, 36213);
    EXPECT_EQ(bitmap.m_rect, CRect(10, 10, 210, 110));
    EXPECT_STREQ(bitmap.m_strFileName.GetString(), first.GetString());
    EXPECT_EQ(document.m_updated.size(), 1u);

    // A record whose file is missing, not a file, or no picture prints no
    // picture, never the one before.
    for (const CString& path : {CString((dir / "missing.bmp").string().c_str()),
                                CString((dir / "folder.bmp").string().c_str()), damaged, CString()})
    {
        document.m_path = first;
        bitmap.FillFromMergeField(document, FALSE);
        document.m_path = path;
        bitmap.FillFromMergeField(document, FALSE);
        EXPECT_TRUE(bitmap.GetPicture().empty()) << path.GetString();
        EXPECT_STREQ(bitmap.m_strFileName.GetString(), path.GetString());
    }

    // Showing field names names the field and leaves the picture.
    document.m_path = first;
    bitmap.FillFromMergeField(document, FALSE);
    bitmap.FillFromMergeField(document, TRUE);
    EXPECT_STREQ(bitmap.m_strFileName.GetString(), "Photo");
    EXPECT_EQ(bitmap.GetPicture(), Stripes());

    // An unbound picture keeps its own file.
    CBitmapObj own;
    own.m_strFileName = "mine.bmp";
    own.FillFromMergeField(document, FALSE);
    EXPECT_STREQ(own.m_strFileName.GetString(), "mine.bmp");
    EXPECT_EQ(own.m_bOwnFile, 1);
    std::filesystem::remove_all(dir);
}

TEST(PictureObjects, EmptiedAndBoundStates)
{
    CClipartObj clipart;
    clipart.m_rect = CRect(50, 40, 10, 0);
    clipart.m_strFileName = "Clip,ANIMAL,3";
    CMontageObj montage;
    CPictObj picture;
    RECT out{};
    EXPECT_EQ(clipart.QueryState(5, 0, &out), 1);
    EXPECT_EQ(CRect(out), CRect(10, 0, 50, 40));
    EXPECT_EQ(clipart.QueryState(23), 0);
    EXPECT_EQ(clipart.QueryState(31), 1025);
    clipart.m_nMergeField = 1;
    EXPECT_EQ(clipart.QueryState(31), 0);

    // A catalogue symbol takes no pasted data; without data it is emptied.
    std::vector<BYTE> bytes = Stripes();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_FALSE(clipart.ReplaceData(&file, 8, nullptr));
    EXPECT_STREQ(clipart.m_strFileName.GetString(), "Clip,ANIMAL,3");
    EXPECT_TRUE(clipart.ReplaceData(nullptr, 0, nullptr));
    EXPECT_TRUE(clipart.m_strFileName.IsEmpty());
    EXPECT_EQ(clipart.QueryState(23), 2);

    for (CTlObj* object : std::initializer_list<CTlObj*>{&montage, &picture})
    {
        EXPECT_EQ(object->QueryState(22), 85);
        EXPECT_EQ(object->QueryState(31), 1025);
        EXPECT_EQ(object->QueryState(23), 0);
        object->m_bChanged = 1;
        EXPECT_EQ(object->QueryState(23), 2);
    }
}

TEST(PictureObjects, SettingsTravelWithAttributes)
{
    CPictObj picture;
    picture.m_nCategory = 3;
    picture.m_values = {2, 5, 0, 0};
    CPictObj copy;
    copy.CopyAttributes(&picture, tlattr::kAll);
    EXPECT_EQ(copy.m_nCategory, 3);
    EXPECT_EQ(copy.m_values, picture.m_values);
    CPictPanel pictPanel;
    picture.StoreToPanel(tlattr::kAll, 0, &pictPanel);
    EXPECT_EQ(pictPanel.m_nCategory, 3);
    EXPECT_EQ(pictPanel.m_values, picture.m_values);
    // Only the whole set moves the settings.
    CPictPanel untouched;
    picture.StoreToPanel(tlattr::kPen, 0, &untouched);
    EXPECT_EQ(untouched.m_nCategory, CPictPanel().m_nCategory);

    CMontageObj montage;
    montage.m_settings.format = 4;
    montage.m_settings.partNumbers[2] = 9;
    CMontageObj other;
    other.CopyAttributes(&montage, tlattr::kAll);
    EXPECT_EQ(other.m_settings.format, 4);
    EXPECT_EQ(other.m_settings.partNumbers[2], 9);
    CMontagePanel montagePanel;
    montage.StoreToPanel(tlattr::kAllPanel, 0, &montagePanel);
    EXPECT_EQ(montagePanel.m_settings.partNumbers[2], 9);
}

TEST(BitmapAttributes, PictureSettingsAndTurning)
{
    CBitmapObj from;
    ShowStripes(from);
    from.m_nEffect = 36214;
    from.m_nBrightness = 70;
    from.m_nContrast = 20;
    from.m_nPhotoIndex = 2;
    from.m_bClipping = 1;
    from.m_nClipShape = 1;
    from.m_bTransparent = 1;
    from.m_crTransparent = kBlue;
    from.m_mono[12] = 99;
    from.m_bOwnFile = 0;
    CBitmapObj to;
    ShowStripes(to);
    ASSERT_EQ(to.GetEffectPicture(), Stripes());
    to.CopyAttributes(&from, tlattr::kAll);
    EXPECT_EQ(to.m_nEffect, 36214);
    EXPECT_EQ(to.m_nBrightness, 70);
    EXPECT_EQ(to.m_nContrast, 20);
    EXPECT_EQ(to.m_nPhotoIndex, 2);
    EXPECT_EQ(to.m_bClipping, 1);
    EXPECT_EQ(to.m_nClipShape, 1);
    EXPECT_EQ(to.m_bTransparent, 1);
    EXPECT_EQ(to.m_crTransparent, kBlue);
    EXPECT_EQ(to.m_mono[12], 99);
    EXPECT_EQ(to.m_bOwnFile, 0);
    EXPECT_NE(to.GetEffectPicture(), Stripes()) << "the new effect is drawn";

    // A metafile is not turned.
    EXPECT_EQ(from.SupportsAttributes(tlattr::kAll), 0x2Au);
    CBitmapObj metafile;
    metafile.SetPicture(ImageBuffer(EnhancedMetafile()));
    EXPECT_EQ(metafile.SupportsAttributes(tlattr::kAll), 0x0Au);
}

// Turning a picture object: a bitmap's pixels turn with it; the picture
// rectangle turns about the object's centre and the crop into the turned
// picture's frame, and a clipped object keeps its window over the same part.
TEST(BitmapTurning, PictureCropAndWindowTurnTogether)
{
    CDib wide;
    wide.Create(4, 2, 24);
    struct Case
    {
        const char* name;
        WORD clipping;
        CRect rect, picture, crop;
        CRect turnedRect, turnedPicture, turnedCrop;
    };
    const Case cases[] = {
        {"whole",
         0,
         {100, 100, 300, 200},
         {100, 100, 300, 200},
         {0, 0, 4, 2},
         {150, 50, 250, 250},
         {150, 50, 250, 250},
         {0, 0, 2, 4}},
        {"middle columns shown",
         1,
         {100, 0, 300, 200},
         {0, 0, 400, 200},
         {1, 0, 3, 2},
         {100, 0, 300, 200},
         {100, -100, 300, 300},
         {0, 1, 2, 3}},
        // The pixels turn clockwise: the left half shown goes to the top,
        // and the window stays on it.
        {"left columns shown",
         1,
         {0, 0, 200, 200},
         {0, 0, 400, 200},
         {0, 0, 2, 2},
         {0, 0, 200, 200},
         {0, 0, 200, 400},
         {0, 0, 2, 2}},
    };
    for (const Case& c : cases)
    {
        CBitmapObj bitmap;
        bitmap.SetPicture(dib::FromDib(wide));
        bitmap.m_bClipping = c.clipping;
        bitmap.m_rect = c.rect;
        bitmap.m_pictureRect = c.picture;
        bitmap.m_cropRect = c.crop;
        EXPECT_FALSE(bitmap.SetRotation(0)) << c.name << ": the angle it has";
        ASSERT_TRUE(bitmap.SetRotation(90)) << c.name;
        EXPECT_EQ(dib::PictureExtent(bitmap.GetPicture()).cx, 2) << c.name;
        EXPECT_EQ(CRect(bitmap.m_rect), c.turnedRect) << c.name;
        EXPECT_EQ(bitmap.m_pictureRect, c.turnedPicture) << c.name;
        EXPECT_EQ(bitmap.m_cropRect, c.turnedCrop) << c.name;
        EXPECT_EQ(bitmap.m_nRotation, 90) << c.name;
    }

    // A metafile's own drawing does not turn, but its rectangles do: a
    // clipped one turned about its window's centre keeps the window on
    // its picture.
    CBitmapObj metafile;
    metafile.SetPicture(testpictures::RedWmf());
    const SIZE extent = dib::PictureExtent(metafile.GetPicture());
    metafile.m_bClipping = 1;
    metafile.m_rect = CRect(0, 0, 200, 200);
    metafile.m_pictureRect = CRect(0, 0, 400, 200);
    metafile.m_cropRect = CRect(0, 0, extent.cx / 2, extent.cy);
    const ImageBuffer before = metafile.GetPicture();
    ASSERT_TRUE(metafile.SetRotation(90));
    EXPECT_EQ(metafile.GetPicture(), before);
    CRect turned(CTlObj::TurnRect(CRect(0, 0, 400, 200), CPoint(100, 100), 90));
    turned.NormalizeRect();
    EXPECT_EQ(metafile.m_pictureRect, turned);
    CRect shown;
    shown.IntersectRect(&metafile.m_rect, &metafile.m_pictureRect);
    EXPECT_EQ(shown, CRect(metafile.m_rect)) << "the window lies on the picture";
    EXPECT_EQ(metafile.m_nRotation, 90);
}

TEST(BitmapReplace, FittedPictureKeepsItsAnchorInTheLoadedFrame)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("corvane-pictedit-fit-" + std::to_string(::getpid()) + ".bmp");
    CDib small;
    small.Create(4, 2, 24);
    const ImageBuffer bytes = dib::FromDib(small);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // 4 x 2 pixels at 360 dots an inch are 8 x 4 label units.
    const struct
    {
        BYTE anchor;
        CRect placed;
    } cases[] = {
        {1, {100, 100, 108, 104}},
        {5, {492, 198, 500, 202}},
        {8, {492, 296, 500, 300}},
        {9, {296, 198, 304, 202}},
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        bitmap.m_rect = CRect(100, 100, 500, 300);
        bitmap.m_savedRect = bitmap.m_rect;
        bitmap.m_nAnchor = c.anchor;
        CString error;
        ASSERT_TRUE(bitmap.ReplaceImageFile(CString(path.string().c_str()), 4, error));
        EXPECT_EQ(bitmap.m_rect, c.placed) << int(c.anchor);
        EXPECT_EQ(bitmap.m_pictureRect, c.placed) << int(c.anchor);
    }
    std::filesystem::remove(path);
}

TEST(BitmapCrop, CropHandlesStandOutInYellow)
{
    CBitmapObj bitmap;
    ShowStripes(bitmap);
    bitmap.m_rect = CRect(100, 100, 300, 300);
    const auto handleFill = [&](int mode)
    {
        CImageDC dc(40, 40, RGB(255, 255, 255));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(400, 400);
        dc.SetViewportExt(40, 40);
        // Handle 1 lies at device (10, 10); its inside is the brush's.
        bitmap.DrawHandles(&dc, mode);
        dc.Flush();
        return dc.GetDevicePixel(10, 10);
    };
    EXPECT_NE(handleFill(CBitmapObj::kCropMode), kYellow) << "not clipped yet";
    bitmap.m_bClipping = 1;
    EXPECT_EQ(handleFill(CBitmapObj::kCropMode), kYellow);
    EXPECT_NE(handleFill(1), kYellow);
    EXPECT_EQ(handleFill(0), RGB(255, 255, 255)) << "no handles outside modes 1 and 2";
}

TEST(PictureObjects, PasteWithoutDataEmptiesAndFitsByProportion)
{
    // Without data montage and picture objects are emptied (drawn as an
    // empty picture); data they do not take.
    CMontageObj montage;
    CPictObj picture;
    std::vector<BYTE> bytes = Stripes();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    for (CTlObj* object : std::initializer_list<CTlObj*>{&montage, &picture})
    {
        EXPECT_FALSE(object->ReplaceData(&file, 8, nullptr));
        EXPECT_EQ(object->m_bChanged, 0);
        EXPECT_TRUE(object->ReplaceData(nullptr, 0, nullptr));
        EXPECT_EQ(object->QueryState(23), 2);
    }

    // An image fits a rectangle by its proportions; mode 2 takes no anchor.
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, 200, 100);
    ASSERT_TRUE(bitmap.FitToRect(CRect(0, 0, 100, 100), 2, 8));
    EXPECT_EQ(bitmap.GetNormalRect().Width(), 100);
    EXPECT_EQ(bitmap.GetNormalRect().Height(), 50);
    CBitmapObj anchored;
    anchored.m_rect = CRect(0, 0, 200, 100);
    ASSERT_TRUE(anchored.FitToRect(CRect(0, 0, 100, 100), 1, 8));
    EXPECT_NE(anchored.GetNormalRect(), bitmap.GetNormalRect());
}
