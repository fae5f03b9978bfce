// The cursors a text object's handles ask for, and what each kind of object
// can give for the clipboard.

#include "gdi/Dib.h"
#include "image/DibBuffer.h"
#include "image/testing/TestPictures.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace objectcursors
{
TEST(TextHandleCursors, TheEditedTextShowsACaretAcrossItsLines)
{
    // Handle 10 is the text only while the view edits it (state byte 2);
    // the caret cursor stands across the direction the lines run in.
    struct Case
    {
        int rotation;
        int vertical;
        HandleCursor text;
    } cases[] = {
        {0, 0, HandleCursor::IBeam},           {90, 0, HandleCursor::IBeamVertical},
        {180, 0, HandleCursor::IBeam},         {270, 0, HandleCursor::IBeamVertical},
        {0, 1, HandleCursor::IBeamVertical},   {90, 1, HandleCursor::IBeam},
        {180, 1, HandleCursor::IBeamVertical}, {270, 1, HandleCursor::IBeam},
    };
    for (const Case& c : cases)
    {
        CTextObj text;
        text.m_rect = CRect(0, 0, 400, 200);
        text.m_nRotation = c.rotation;
        text.m_bVertical = c.vertical;
        const std::string at =
            "rotation " + std::to_string(c.rotation) + " vertical " + std::to_string(c.vertical);

        text.SetStateByte(CTextObj::kEditState);
        EXPECT_EQ(text.GetHandleCursor(10), c.text) << at;
        EXPECT_EQ(text.GetHandleCursor(9), HandleCursor::Move) << at;
        EXPECT_EQ(text.GetHandleCursor(1), HandleCursor::SizeNwse) << at;
        EXPECT_EQ(text.GetHandleCursor(5), HandleCursor::SizeWe) << at;
        EXPECT_EQ(text.GetHandleCursor(11), HandleCursor::Program) << at;

        // Not edited: handle 10 is no text, handle 9 still grips the frame.
        text.SetStateByte(0);
        EXPECT_EQ(text.GetHandleCursor(10), HandleCursor::Program) << at;
        EXPECT_EQ(text.GetHandleCursor(9), HandleCursor::Move) << at;
        EXPECT_EQ(text.GetHandleCursor(7), HandleCursor::SizeNs) << at;
    }
}

// A rendered packed bitmap as a picture again, for reading its pixels.
std::unique_ptr<CDib> RenderedPicture(const ClipboardPicture& out)
{
    ImageBuffer file(dib::kFileHeaderSize + out.data.size(), 0);
    std::copy(out.data.begin(), out.data.end(), file.begin() + dib::kFileHeaderSize);
    dib::FillFileHeader(file);
    return dib::ToDib(file);
}

TEST(RenderData, EachKindAnswersWhetherItGivesThatFormat)
{
    constexpr UINT dibFormat = ClipboardPicture::kDib;
    constexpr UINT wmfFormat = ClipboardPicture::kMetafilePict;
    constexpr UINT emfFormat = ClipboardPicture::kEnhMetafile;

    std::vector<std::unique_ptr<CTlObj>> objects;
    auto add = [&objects](CTlObj* object, const CRect& rect) -> CTlObj*
    {
        object->m_rect = rect;
        objects.emplace_back(object);
        return object;
    };
    auto* bitmap = static_cast<CBitmapObj*>(add(new CBitmapObj, CRect(0, 0, 200, 100)));
    bitmap->SetPicture(testpictures::Make(2, 2, 24));
    auto* wmf = static_cast<CBitmapObj*>(add(new CBitmapObj, CRect(0, 0, 200, 100)));
    wmf->SetPicture(testpictures::RedWmf());
    auto* emf = static_cast<CBitmapObj*>(add(new CBitmapObj, CRect(0, 0, 200, 100)));
    emf->SetPicture(testpictures::RedEmf());
    auto* unreadable = static_cast<CBitmapObj*>(add(new CBitmapObj, CRect(0, 0, 200, 100)));
    unreadable->SetBlob({'?', '?', '?', '?', 1, 2, 3});
    auto* clipart = static_cast<CClipartObj*>(add(new CClipartObj, CRect(0, 0, 190, 95)));
    clipart->m_strFileName = ",ANIMAL,3";
    auto* tinyClipart = static_cast<CClipartObj*>(add(new CClipartObj, CRect(0, 0, 3, 95)));
    tinyClipart->m_strFileName = ",ANIMAL,3";

    struct Case
    {
        CTlObj* object;
        const char* name;
        BOOL any, dib, wmf, emf;
    } cases[] = {
        {add(new CTlObj, CRect(0, 0, 100, 100)), "base", FALSE, FALSE, FALSE, FALSE},
        {add(new CRectObj, CRect(0, 0, 100, 100)), "rectangle", FALSE, FALSE, FALSE, FALSE},
        {add(new CTextObj, CRect(0, 0, 100, 100)), "text", TRUE, TRUE, TRUE, TRUE},
        {add(new CBitmapObj, CRect(0, 0, 100, 100)), "empty picture", FALSE, FALSE, FALSE, FALSE},
        {unreadable, "unreadable picture", FALSE, FALSE, FALSE, FALSE},
        {bitmap, "bitmap", TRUE, TRUE, FALSE, FALSE},
        {wmf, "placeable metafile", TRUE, FALSE, TRUE, FALSE},
        {emf, "enhanced metafile", TRUE, FALSE, FALSE, TRUE},
        {clipart, "clip art", TRUE, TRUE, FALSE, FALSE},
        {tinyClipart, "clip art too small for a pixel", FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases)
    {
        // Asked as any object is asked: through the base.
        CTlObj& object = *c.object;
        EXPECT_EQ(object.RenderData(0, 0), c.any) << c.name;
        EXPECT_EQ(object.RenderData(dibFormat, 0), c.dib) << c.name;
        EXPECT_EQ(object.RenderData(wmfFormat, 0), c.wmf) << c.name;
        EXPECT_EQ(object.RenderData(emfFormat, 0), c.emf) << c.name;
    }
}

TEST(RenderData, ClipArtGivesItsSymbolOnWhiteAtFiveNineteenthsOfItsSize)
{
    // A known symbol draws; an unknown category draws nothing, which
    // leaves the white behind it.
    CClipartObj known;
    known.m_rect = CRect(100, 50, 290, 145);
    known.m_strFileName = ",ANIMALMONOCHROME,3";
    CClipartObj unknown;
    unknown.m_rect = known.m_rect;
    unknown.m_strFileName = ",NOSUCHCATEGORY,3";

    ClipboardPicture out;
    ASSERT_TRUE(known.RenderData(out));
    EXPECT_EQ(out.format, ClipboardPicture::kDib);
    std::unique_ptr<CDib> picture = RenderedPicture(out);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 50);  // 190 * 5 / 19
    EXPECT_EQ(picture->GetHeight(), 25); // 95 * 5 / 19, truncated
    EXPECT_NE(picture->GetPixel(25, 3), RGB(255, 255, 255));

    ASSERT_TRUE(unknown.RenderData(out));
    picture = RenderedPicture(out);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPixel(25, 3), RGB(255, 255, 255));
    EXPECT_EQ(picture->GetPixel(0, 0), RGB(255, 255, 255));
}

TEST(RenderData, ClipArtOfAHugeOrDamagedFrameGivesNothing)
{
    const CRect frames[] = {
        CRect(0, 0, 0, 0),
        CRect(-2000000000, -2000000000, 2000000000, 2000000000),
        CRect(0, 0, 2000000000, 19),
    };
    for (const CRect& frame : frames)
    {
        CClipartObj clipart;
        clipart.m_rect = frame;
        ClipboardPicture out;
        EXPECT_FALSE(clipart.RenderData(out)) << frame.right;
        EXPECT_TRUE(out.data.empty());
    }
}
} // namespace objectcursors
