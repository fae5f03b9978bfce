#include "objects/LabelPreview.h"
#include "gdi/ImageDC.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kWorkspace = RGB(171, 171, 171);

// A page of plain rectangles: each object is drawn as a black box.
class BoxPage : public ILabelPreviewSource
{
public:
    explicit BoxPage(CRect page) : m_page(page) {}
    CTlObj* Add(CRect rect)
    {
        auto* object = new CTlObj(rect);
        m_objects.AddTail(object);
        return object;
    }
    CRect GetPageRect() override { return m_page; }
    void DrawPage(CDC* dc) override
    {
        dc->FillSolidRect(&m_page, RGB(255, 255, 255));
        for (CTlObj* object : m_objects)
            dc->FillSolidRect(&object->m_rect, RGB(0, 0, 0));
    }
    CTlObjList& GetObjects() override { return m_objects; }

private:
    CRect m_page;
    CTlObjList m_objects;
};
} // namespace

TEST(LabelPreview, ScrollsByLinesOfAFifthOfThePageAndStaysInRange)
{
    // A 10 x 5 inch page at 96 dpi is 960 x 480 pixels; the client area is
    // 400 x 200, so the positions run to 560 and 280.
    BoxPage page(CRect(0, 0, 7200, 3600));
    CLabelPreview preview(&page);
    preview.SetClientSize(400, 200);
    const struct
    {
        bool vertical;
        int code, thumb;
        int moved, pos;
    } steps[] = {
        {false, CLabelPreview::kLineDown, 0, 80, 80}, // a fifth of 400
        {false, CLabelPreview::kPageDown, 0, 400, 480},
        {false, CLabelPreview::kPageDown, 0, 80, 560}, // held at max - page + 1
        {false, CLabelPreview::kLineUp, 0, -80, 480},
        {false, CLabelPreview::kTop, 0, -480, 0},
        {false, CLabelPreview::kLineUp, 0, 0, 0},
        {false, CLabelPreview::kBottom, 0, 560, 560},
        {false, CLabelPreview::kThumbTrack, 100, -460, 100},
        {false, CLabelPreview::kThumbPosition, 9999, 460, 560},
        {true, CLabelPreview::kLineDown, 0, 40, 40}, // a fifth of 200
        {true, CLabelPreview::kPageDown, 0, 200, 240},
        {true, CLabelPreview::kPageDown, 0, 40, 280},
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ(preview.Scroll(s.vertical, s.code, s.thumb), s.moved) << s.code;
        EXPECT_EQ(preview.GetScrollBar(s.vertical).pos, s.pos) << s.code;
    }

    // A small window still scrolls 32 pixels a line; the wheel turned away
    // from the user scrolls up, towards the user down.
    preview.SetClientSize(100, 100);
    preview.Scroll(true, CLabelPreview::kTop);
    EXPECT_EQ(preview.Wheel(-120), 32);
    EXPECT_EQ(preview.Wheel(-240), 32);
    EXPECT_EQ(preview.Wheel(120), -32);
}

TEST(LabelPreview, AClickPicksTheObjectsUnderItInTurn)
{
    BoxPage page(CRect(0, 0, 7200, 3600));
    CTlObj* a = page.Add(CRect(0, 0, 1440, 1440));
    CTlObj* b = page.Add(CRect(720, 720, 2160, 2160));
    CLabelPreview preview(&page);
    preview.SetClientSize(400, 200);

    // Pixel 120 at 96 dpi is 900 label units: inside both boxes.
    const struct
    {
        POINT client;
        CTlObj* want;
    } clicks[] = {
        {{120, 120}, a},
        {{120, 120}, b}, // the picked one is passed over while another lies there
        {{120, 120}, a},
        {{10, 10}, a}, // only a lies here: it stays picked
        {{300, 10}, nullptr},
        {{200, 200}, b},
    };
    for (const auto& c : clicks)
    {
        const auto note = preview.LeftButtonDown(c.client);
        EXPECT_EQ(note.code, CLabelPreview::kPicked);
        EXPECT_EQ(note.object, c.want) << c.client.x << "," << c.client.y;
        EXPECT_EQ(note.point.x, c.client.x * 720 / 96);
        EXPECT_EQ(preview.GetPicked(), c.want);
    }
    const auto twice = preview.DoubleClick(POINT{200, 200});
    EXPECT_EQ(twice.code, CLabelPreview::kDoubleClicked);
    EXPECT_EQ(twice.object, b);

    // Scrolled, the same pixel lies further into the page.
    preview.Scroll(false, CLabelPreview::kLineDown); // 80 pixels
    EXPECT_EQ(preview.DeviceToLogical(POINT{40, 0}).x, 900);
    EXPECT_EQ(preview.LogicalToDevice(POINT{1440, 720}, POINT{720, 0}), CRect(16, 0, 112, 96));
}

TEST(LabelPreview, PaintsOnlyTheUpdateRectangleOnAWorkspaceGround)
{
    // A 2 x 1 inch page: 192 x 96 pixels of a 400 x 200 window.
    BoxPage page(CRect(0, 0, 1440, 720));
    page.Add(CRect(960, 480, 1200, 600)); // pixels 128-160 x 64-80
    CLabelPreview preview(&page);
    preview.SetClientSize(400, 200);
    CImageDC window(400, 200, RGB(0, 0, 255));
    preview.Paint(&window, CRect(100, 50, 300, 150), kWorkspace);
    window.Flush();
    const struct
    {
        int x, y;
        COLORREF want;
    } pixels[] = {
        {150, 60, RGB(255, 255, 255)}, // the page
        {140, 70, RGB(0, 0, 0)},       // the object
        {250, 120, kWorkspace},        // beyond the page
        {50, 50, RGB(0, 0, 255)},      // outside the update: untouched
        {150, 160, RGB(0, 0, 255)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(window.GetDevicePixel(p.x, p.y), p.want) << p.x << "," << p.y;
}
