// The picture objects: stored pictures unpacked, replaced from files,
// offered to the clipboard and drawn.

#include "objects/tests/LabelBytes.h"

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "image/PictureCodec.h"
#include "image/PictureImport.h"
#include "image/testing/TestPictures.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr COLORREF kPictureWhite = RGB(255, 255, 255);
constexpr COLORREF kPictureRed = RGB(255, 0, 0);
constexpr COLORREF kPictureBlue = RGB(0, 0, 255);
constexpr COLORREF kPlaceholder = RGB(232, 232, 232);

// A 2 x 2 bitmap file: red on the left, blue on the right.
ImageBuffer RedBlue()
{
    CDib dib;
    dib.Create(2, 2, 24);
    for (int y = 0; y < 2; ++y)
    {
        dib.SetPixel(0, y, kPictureRed);
        dib.SetPixel(1, y, kPictureBlue);
    }
    return dib::FromDib(dib);
}

std::vector<BYTE> Encoded(ImageFormat format)
{
    CDib dib;
    dib.Create(4, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            dib.SetPixel(x, y, x < 2 ? kPictureRed : kPictureBlue);
    std::vector<BYTE> bytes;
    CString error;
    CImageFile::Encode(dib, format, bytes, error);
    return bytes;
}

std::unique_ptr<CBitmapObj> Reread(CBitmapObj& object)
{
    auto back = ReadObjectBytes(ObjectBytes(object));
    auto* bitmap = dynamic_cast<CBitmapObj*>(back.get());
    EXPECT_NE(bitmap, nullptr);
    back.release();
    return std::unique_ptr<CBitmapObj>(bitmap);
}

class PictureFiles : public ::testing::Test
{
protected:
    fs::path m_dir = fs::temp_directory_path() /
                     ("corvane-pictures-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }
    CString Write(const char* name, const std::vector<BYTE>& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return CString((m_dir / name).string().c_str());
    }
};

struct PictureCanvas
{
    CImageDC dc{40, 40, kPictureWhite};
    COLORREF At(int x, int y)
    {
        dc.Flush();
        return dc.GetDevicePixel(x, y);
    }
};
} // namespace

TEST(BitmapObject, StoredPicturesUnpack)
{
    // A plain 'BM' blob (an older record's, or an imported one) is the
    // picture itself, and is written back packed: only as long as its
    // header says, trailing bytes dropped.
    CBitmapObj plain;
    std::vector<BYTE> trailing = RedBlue();
    trailing.push_back(0xEE);
    plain.SetBlob(trailing);
    EXPECT_EQ(plain.GetPicture(), RedBlue());
    const auto plainBack = Reread(plain);
    ASSERT_TRUE(picturecodec::HasPrefix(plainBack->GetBlob()));
    EXPECT_EQ(plainBack->GetBlob(), picturecodec::Pack(RedBlue()));
    EXPECT_EQ(plainBack->GetPicture(), RedBlue());

    // A JPEG packed by us yields both the file's bytes and a bitmap.
    const std::vector<BYTE> jpeg = Encoded(ImageFormat::Jpeg);
    CBitmapObj photo;
    photo.SetBlob(picturecodec::Pack(jpeg));
    auto back = Reread(photo);
    EXPECT_EQ(back->GetJpegData(), jpeg);
    EXPECT_EQ(dib::PictureExtent(back->GetPicture()).cx, 4);
    // ... turned by the object's angle.
    photo.m_nRotation = 90;
    back = Reread(photo);
    EXPECT_EQ(dib::PictureExtent(back->GetPicture()).cx, 2);

    // Packed by the Windows program: not readable here, kept byte for byte.
    CBitmapObj foreign;
    foreign.SetBlob({'Z', 'L', 'C', 'W', 'S', 'F', '0', '1', 0x78, 0x9C, 3, 0, 0, 0});
    EXPECT_TRUE(foreign.GetPicture().empty());
    EXPECT_TRUE(foreign.IsForeignPacked());
    EXPECT_EQ(Reread(foreign)->GetBlob(), foreign.GetBlob());

    // A damaged bitmap gives no picture, and no crash; it is stored whole.
    CBitmapObj damaged;
    std::vector<BYTE> wide = RedBlue();
    wide[18] = 0x7F; // width far beyond the pixels
    wide.push_back(0xEE);
    damaged.SetBlob(wide);
    EXPECT_TRUE(damaged.GetPicture().empty());
    EXPECT_EQ(Reread(damaged)->GetBlob(), picturecodec::Pack(wide));
}

// A stored picture is decoded once, and again only when another is stored,
// even one of the same size.
TEST(BitmapObject, APictureIsDecodedOncePerStoredPicture)
{
    CBitmapObj bitmap;
    bitmap.SetBlob(RedBlue());
    const ImageBuffer& first = bitmap.GetPicture();
    const BYTE* decoded = first.data();
    EXPECT_EQ(bitmap.GetPicture().data(), decoded);
    EXPECT_EQ(bitmap.GetPicture(), RedBlue());
    std::vector<BYTE> other = RedBlue();
    other[other.size() - 1] ^= 0xFF;
    bitmap.SetBlob(other);
    EXPECT_EQ(bitmap.GetPicture(), other);
}

TEST_F(PictureFiles, ReplaceImageFileReplacesOrChangesNothing)
{
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, 100, 50);
    bitmap.m_strFileName = "old.bmp";
    bitmap.SetPicture(RedBlue());
    const std::vector<BYTE> oldBlob = bitmap.GetBlob();
    CString error;

    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
    } refused[] = {
        {"not-a-picture.png", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated.bmp",
         []
         {
             ImageBuffer b = RedBlue();
             b.resize(40);
             return b;
         }()},
        {"deep.bmp",
         []
         {
             ImageBuffer b = RedBlue();
             b[28] = 32;
             return b;
         }()},
        {"picture.tif", RedBlue()},
    };
    for (const auto& r : refused)
    {
        EXPECT_FALSE(bitmap.ReplaceImageFile(Write(r.name, r.bytes), 0, error)) << r.name;
        EXPECT_FALSE(error.IsEmpty()) << r.name;
        EXPECT_EQ(bitmap.GetBlob(), oldBlob) << r.name;
        EXPECT_STREQ(bitmap.m_strFileName.GetString(), "old.bmp") << r.name;
        EXPECT_EQ(bitmap.GetPicture(), RedBlue()) << r.name;
    }

    // Mode 1 keeps the effect of a colour picture; mode 0 resets it.
    bitmap.m_nEffect = 36215;
    bitmap.m_nBrightness = 70;
    const CString png = Write("new.png", Encoded(ImageFormat::Png));
    ASSERT_TRUE(bitmap.ReplaceImageFile(png, 1, error)) << error.GetString();
    EXPECT_EQ(bitmap.m_nEffect, 36215);
    EXPECT_EQ(bitmap.m_nBrightness, 70);
    EXPECT_STREQ(bitmap.m_strFileName.GetString(), png.GetString());
    EXPECT_EQ(bitmap.m_cropRect, CRect(0, 0, 4, 2));
    EXPECT_TRUE(picturecodec::IsOurs(bitmap.GetBlob()));
    ASSERT_TRUE(bitmap.ReplaceImageFile(png, 0, error));
    EXPECT_EQ(bitmap.m_nEffect, 36211);
    EXPECT_EQ(bitmap.m_nBrightness, 50);

    // A JPEG file is kept as its own bytes; mode 4 fits the object to it.
    const std::vector<BYTE> jpeg = Encoded(ImageFormat::Jpeg);
    ASSERT_TRUE(bitmap.ReplaceImageFile(Write("new.JPG", jpeg), 4, error));
    EXPECT_EQ(bitmap.GetJpegData(), jpeg);
    EXPECT_EQ(bitmap.m_rect, CRect(0, 0, 8, 4)); // 360 dots an inch
    auto back = Reread(bitmap);
    EXPECT_EQ(back->GetJpegData(), jpeg);

    // A name beyond ASCII, as the program keeps it in its code page, finds
    // its file.
    Write("Flasche-\xC3\xA4.jpg", jpeg);
    const CString umlaut = CString::FromUtf8((m_dir / "Flasche-\xC3\xA4.jpg").string());
    ASSERT_TRUE(bitmap.ReplaceImageFile(umlaut, 0, error)) << error.GetString();
    EXPECT_EQ(bitmap.m_strFileName, umlaut);
    EXPECT_EQ(bitmap.GetJpegData(), jpeg);

    // Clip art is its own object: it takes no picture file.
    CClipartObj clipart;
    clipart.m_strFileName = "x,ANIMAL,3";
    EXPECT_FALSE(clipart.ReplaceImageFile(png, 0, error));
    EXPECT_STREQ(clipart.m_strFileName.GetString(), "x,ANIMAL,3");
}

TEST(BitmapObject, CloneKeepsTheFrameOfAReplacingPicture)
{
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, 200, 100);
    bitmap.SetPicture(RedBlue());
    bitmap.m_pictureRect = bitmap.m_rect;
    bitmap.m_cropRect = CRect(0, 0, 2, 2);
    auto loaded = Reread(bitmap);
    ASSERT_EQ(loaded->m_savedRect, CRect(0, 0, 200, 100));
    // Moved and resized after loading: the frame stays where it was read.
    loaded->SetRect(CRect(50, 50, 90, 70));
    loaded->m_cropRect = CRect(1, 0, 2, 2);
    loaded->m_nEffect = 36213;

    std::unique_ptr<CTlObj> cloned(loaded->Clone());
    auto* copy = dynamic_cast<CBitmapObj*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_savedRect, CRect(0, 0, 200, 100));
    EXPECT_EQ(copy->m_rect, CRect(50, 50, 90, 70));
    EXPECT_EQ(copy->m_pictureRect, loaded->m_pictureRect);
    EXPECT_EQ(copy->m_cropRect, CRect(1, 0, 2, 2));
    EXPECT_EQ(copy->m_nEffect, 36213);
    EXPECT_EQ(copy->GetPicture(), RedBlue());
}

TEST_F(PictureFiles, DeviceBitmapBecomesThePicture)
{
    // An object that came from a JPEG file, clipped to part of it.
    const std::vector<BYTE> jpeg = Encoded(ImageFormat::Jpeg);
    CBitmapObj bitmap;
    CString error;
    ASSERT_TRUE(bitmap.ReplaceImageFile(Write("photo.jpg", jpeg), 0, error));
    bitmap.m_bClipping = 1;
    bitmap.m_cropRect = CRect(1, 0, 3, 2);
    const std::vector<BYTE> before = bitmap.GetBlob();

    // A bitmap without a picture is refused, the object unchanged, and
    // its handle gone all the same.
    CBitmap nothing;
    EXPECT_FALSE(bitmap.SetFromBitmap(nothing, CRect(0, 0, 10, 10)));
    EXPECT_EQ(bitmap.GetBlob(), before);
    EXPECT_EQ(bitmap.m_bClipping, 1);

    const std::unique_ptr<CDib> rendered = dib::ToDib(RedBlue());
    ASSERT_NE(rendered, nullptr);
    CBitmap device;
    ASSERT_TRUE(device.CreateFromDib(*rendered, false));
    ASSERT_TRUE(bitmap.SetFromBitmap(device, CRect(100, 200, 300, 400)));
    EXPECT_EQ(device.GetSafeHandle(), nullptr);
    EXPECT_EQ(bitmap.m_rect, CRect(100, 200, 300, 400));
    EXPECT_EQ(bitmap.m_pictureRect, CRect(100, 200, 300, 400));
    EXPECT_EQ(bitmap.m_cropRect, CRect(0, 0, 2, 2));
    EXPECT_EQ(bitmap.m_bClipping, 0);
    EXPECT_EQ(bitmap.GetPicture(), RedBlue());
    // The old JPEG is not stored in place of the rendered picture.
    EXPECT_TRUE(bitmap.GetJpegData().empty());
    EXPECT_EQ(Reread(bitmap)->GetPicture(), RedBlue());
}

TEST_F(PictureFiles, SavePictureWritesWholeFilesOrNone)
{
    CBitmapObj bitmap;
    bitmap.SetPicture(RedBlue());
    CString error;

    // Whatever the name ends in, the bitmap file is written as it is held:
    // a PNG, JPEG or GIF name re-encodes nothing.
    for (const char* name : {"saved.bmp", "saved.dat", "saved.png", "saved.JPEG", "saved.gif"})
    {
        const CString path((m_dir / name).string().c_str());
        ASSERT_TRUE(bitmap.SavePicture(path, error)) << name << ": " << error.GetString();
        ImageBuffer written;
        ASSERT_TRUE(pictureimport::ReadWholeFile(path, written));
        EXPECT_EQ(written, RedBlue()) << name;
    }

    // Failures leave an earlier file whole, and no stray file behind.
    const CString good((m_dir / "saved.bmp").string().c_str());
    CBitmapObj metafile;
    metafile.SetPicture(testpictures::RedWmf());
    CBitmapObj empty;
    fs::create_directory(m_dir / "folder.bmp");
    error.Empty();
    EXPECT_FALSE(metafile.SavePicture(good, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(empty.SavePicture(good, error));
    EXPECT_FALSE(bitmap.SavePicture(CString((m_dir / "folder.bmp").string().c_str()), error));
    EXPECT_FALSE(
        bitmap.SavePicture(CString((m_dir / "missing" / "x.bmp").string().c_str()), error));
    ImageBuffer kept;
    ASSERT_TRUE(pictureimport::ReadWholeFile(good, kept));
    EXPECT_EQ(kept, RedBlue());
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.bmp"));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 5u); // the five saved above
}

TEST(BitmapObject, RenderDataReportsWhatItOffers)
{
    CBitmapObj none;
    ClipboardPicture out;
    EXPECT_FALSE(none.RenderData(out));
    CBitmapObj unknown;
    unknown.SetBlob({'?', '?', '?', '?', 1, 2, 3});
    EXPECT_FALSE(unknown.RenderData(out));

    CBitmapObj bitmap;
    bitmap.SetPicture(RedBlue());
    ASSERT_TRUE(bitmap.RenderData(out));
    EXPECT_EQ(out.format, ClipboardPicture::kDib);
    EXPECT_EQ(out.data.size(), RedBlue().size() - 14);
}

TEST(BitmapObject, DrawsItsPictureWithEffectsClippingAndTransparency)
{
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, 40, 40);
    bitmap.m_pictureRect = bitmap.m_rect;
    bitmap.SetPicture(RedBlue());
    {
        PictureCanvas canvas;
        bitmap.Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(5, 20), kPictureRed);
        EXPECT_EQ(canvas.At(35, 20), kPictureBlue);
    }
    {
        // The negative of red is cyan.
        bitmap.m_nEffect = 36215;
        PictureCanvas canvas;
        bitmap.Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(5, 20), RGB(10, 255, 255));
        bitmap.m_nEffect = 36211;
        bitmap.DropEffectCache();
    }
    {
        // Blue keyed out: the background stays.
        bitmap.m_bTransparent = 1;
        bitmap.m_crTransparent = kPictureBlue;
        PictureCanvas canvas;
        canvas.dc.FillSolidRect(20, 0, 20, 40, RGB(0, 200, 0));
        bitmap.Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(5, 20), kPictureRed);
        EXPECT_EQ(canvas.At(35, 20), RGB(0, 200, 0));
        bitmap.m_bTransparent = 0;
    }
    {
        // Clipped to an ellipse: the corners are not drawn.
        bitmap.m_bClipping = 1;
        bitmap.m_nClipShape = 1;
        bitmap.m_cropRect = CRect(0, 0, 2, 2);
        PictureCanvas canvas;
        bitmap.Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(1, 1), kPictureWhite);
        EXPECT_EQ(canvas.At(8, 20), kPictureRed);
        // Cropped to the right column only.
        bitmap.m_nClipShape = 0;
        bitmap.m_cropRect = CRect(1, 0, 2, 2);
        PictureCanvas right;
        bitmap.Draw(&right.dc, 0);
        EXPECT_EQ(right.At(5, 20), kPictureBlue);
    }
}

TEST(PictureObjects, ShowPlaceholdersForWhatIsNotHere)
{
    CBitmapObj foreign;
    foreign.m_rect = CRect(0, 0, 40, 40);
    foreign.SetBlob({'Z', 'L', 'C', 'W', 'S', 'F', '0', '1', 1, 2, 3});
    CMontageObj montage;
    montage.m_rect = foreign.m_rect;
    montage.m_bChanged = 1; // an emptied montage
    CPictObj picture;
    picture.m_rect = foreign.m_rect;
    picture.m_bChanged = 1; // a picture being changed shows no symbols
    for (CTlObj* object : std::initializer_list<CTlObj*>{&foreign, &montage, &picture})
    {
        PictureCanvas canvas;
        object->Draw(&canvas.dc, 0);
        EXPECT_EQ(canvas.At(20, 10), kPlaceholder) << object->GetRuntimeClass()->m_lpszClassName;
    }

    // A montage without its face fonts draws only its frame.
    CMontageObj faceless;
    faceless.m_rect = foreign.m_rect;
    PictureCanvas bare;
    faceless.Draw(&bare.dc, 0);
    EXPECT_EQ(bare.At(20, 10), kPictureWhite);

    // A category the catalogue does not have draws nothing.
    CClipartObj unknown;
    unknown.m_rect = foreign.m_rect;
    unknown.m_strFileName = "Clip,NOSUCH,3";
    PictureCanvas canvas;
    unknown.Draw(&canvas.dc, 0);
    EXPECT_EQ(canvas.At(20, 10), kPictureWhite);
}

namespace
{
constexpr COLORREF kSymbolRed = RGB(200, 0, 0);

// Two label units to a pixel, the label's origin 20 pixels in: symbols
// drawn in label units instead of pixels land in the wrong place.
struct SymbolCanvas
{
    CImageDC dc{300, 200, kPictureWhite};
    SymbolCanvas()
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2, 2);
        dc.SetViewportExt(1, 1);
        dc.SetViewportOrg(20, 20);
    }
    COLORREF At(int x, int y)
    {
        dc.Flush();
        return dc.GetDevicePixel(x, y);
    }
    // The pixels drawn in the symbols' colour.
    std::vector<bool> Ink()
    {
        dc.Flush();
        std::vector<bool> ink;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                ink.push_back(dc.GetDevicePixel(x, y) == kSymbolRed);
        return ink;
    }
};

void MakeUpPicture(CPictObj& picture, int category, int first, int second, const CRect& rect)
{
    picture.m_rect = rect;
    picture.m_nCategory = category;
    picture.m_values = {first, second, 1, 1};
    picture.m_logbrush.lbColor = kSymbolRed;
}
} // namespace

TEST(PictureObjects, OneSymbolIsCentredInTheRectangleInTheObjectsColour)
{
    // Category 5 has one element: a border with a star in its middle.
    CPictObj picture;
    MakeUpPicture(picture, 5, 1, 1, CRect(20, 40, 420, 300));
    SymbolCanvas canvas;
    canvas.dc.SetTextColor(RGB(0, 0, 255));
    const int fillMode = canvas.dc.GetPolyFillMode();
    picture.Draw(&canvas.dc, 0);
    // Label (20, 40)-(420, 300) is pixels (30, 40)-(230, 170).
    EXPECT_EQ(canvas.At(130, 105), kSymbolRed); // the star
    EXPECT_EQ(canvas.At(31, 105), kSymbolRed);  // the border
    EXPECT_EQ(canvas.At(45, 105), kPictureWhite);
    EXPECT_EQ(canvas.At(130, 180), kPictureWhite); // below the object
    EXPECT_EQ(canvas.dc.GetPolyFillMode(), fillMode);

    // On a black-and-white label the symbol takes the context's text colour.
    SymbolCanvas single;
    single.dc.SetTextColor(RGB(0, 0, 255));
    picture.Draw(&single.dc, 0x40);
    EXPECT_EQ(single.At(130, 105), RGB(0, 0, 255));

    // The fill's colours and operation are chosen as for every object's
    // fill: one drawn with another operation than copy fills in the
    // context's background colour there, and the context's colours and
    // operation come back as they were.
    picture.m_nROP = 7;
    SymbolCanvas other;
    other.dc.SetTextColor(RGB(0, 0, 255));
    other.dc.SetBkColor(RGB(0, 255, 0));
    picture.Draw(&other.dc, 0x40);
    EXPECT_EQ(other.At(130, 105), RGB(0, 255, 0));
    EXPECT_EQ(other.dc.GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(other.dc.GetBkColor(), RGB(0, 255, 0));
    EXPECT_EQ(other.dc.GetROP2(), 13);
}

TEST(PictureObjects, TwoSymbolsAreCombinedInTheRectangle)
{
    // Category 0 has two elements; a value of 0 leaves its symbol out.
    const CRect rect(20, 40, 420, 240);
    const auto draw = [&](int first, int second)
    {
        CPictObj picture;
        MakeUpPicture(picture, 0, first, second, rect);
        SymbolCanvas canvas;
        picture.Draw(&canvas.dc, 0);
        return canvas.Ink();
    };
    const std::vector<bool> both = draw(1, 2);
    const std::vector<bool> first = draw(1, 0);
    const std::vector<bool> second = draw(0, 2);
    const std::vector<bool> none = draw(0, 0);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
    ASSERT_GT(std::count(first.begin(), first.end(), true), 0);
    ASSERT_GT(std::count(second.begin(), second.end(), true), 0);
    EXPECT_NE(first, second);
    for (std::size_t i = 0; i < both.size(); ++i)
    {
        if (first[i] || second[i])
        {
            ASSERT_TRUE(both[i]) << "pixel " << i % 300 << ", " << i / 300;
        }
    }
    // Squeezed from a square into the whole rectangle: pixels (30, 40)-(230, 140).
    EXPECT_TRUE(both[90 * 300 + 31]);
    EXPECT_TRUE(both[90 * 300 + 228]);
    EXPECT_FALSE(both[150 * 300 + 130]);
}

// An image object takes any rectangle and any offset as it is and says it
// did, also when nothing changes: the editor's move and size steps count it.
TEST(ImageObject, TakesEveryMoveAndRectangleAndAnswersTrue)
{
    CClipartObj clipart;
    clipart.m_rect = CRect(10, 20, 110, 220);
    EXPECT_TRUE(clipart.MoveBy(0, 0));
    EXPECT_TRUE(clipart.MoveBy(5, -5));
    EXPECT_EQ(clipart.m_rect, CRect(15, 15, 115, 215));
    EXPECT_TRUE(clipart.SetRect(CRect(15, 15, 115, 215)));
    // Taken as it is, not normalised.
    EXPECT_TRUE(clipart.SetRect(CRect(300, 200, 100, 50)));
    EXPECT_EQ(clipart.m_rect, CRect(300, 200, 100, 50));
}
